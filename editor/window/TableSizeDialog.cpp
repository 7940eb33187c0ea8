/*
 * Builds a form with two spin boxes for rows and columns, bounded by the same limits insertTable
 * clamps to, with OK and Cancel wired to accept and reject. Each text comes from the language's
 * CAP section by key, and falls back to the designed text when there is no language or the key
 * gives nothing. `tableSize` reports columns as width and rows as height.
 */
#include "editor/window/TableSizeDialog.h"

#include "common/LanguageText.h"
#include "editor/Body.h"
#include "editor/window/TableEdits.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

namespace zk {

namespace {

constexpr int kDefaultRows = 3;
constexpr int kDefaultColumns = 3;

} // namespace

TableSizeDialog::TableSizeDialog(const LanguageText* language, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TableSize"));
    const auto text = [language](const char* key, const char* designed) -> QString {
        // A missing language and an empty lookup both fall back to the designed text.
        const QString found =
            language ? language->text(QStringLiteral("CAP"), QLatin1String(key)) : QString();
        return found.isEmpty() ? QString::fromUtf8(designed) : found;
    };
    setWindowTitle(text("TableCap", "插入表格"));
    rows_ = new QSpinBox(this);
    rows_->setObjectName(QStringLiteral("TableRows"));
    // The limits match insertTable's clamp, so what is entered here is never cut down there.
    rows_->setRange(1, kMostInsertedTableRows);
    rows_->setValue(kDefaultRows);
    columns_ = new QSpinBox(this);
    columns_->setObjectName(QStringLiteral("TableColumns"));
    columns_->setRange(1, kMostTableColumns);
    columns_->setValue(kDefaultColumns);
    auto* layout = new QFormLayout(this);
    layout->addRow(text("TableRows", "行数"), rows_);
    layout->addRow(text("TableColumns", "列数"), columns_);
    auto* buttons = new QDialogButtonBox(this);
    // The OK button is the default, so Enter accepts.
    buttons->addButton(text("Ok", "确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(text("Cancel", "取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);
    // The rows box gets focus with its value selected, so typing replaces the default at once.
    rows_->setFocus();
    rows_->selectAll();
}

QSize TableSizeDialog::tableSize() const {
    // QSize takes width first, hence columns before rows.
    return {columns_->value(), rows_->value()};
}

} // namespace zk
