/*
 * A dialog that lists the pictures of one folder as icons without text, sorted by file name, with
 * each item keeping its file's path. The user selects several and confirms with OK, Enter or a
 * double-click; chosenFiles then reads the paths of the selected rows.
 */
#include "editor/window/EmoticonPicker.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace {

constexpr int kIconSide = 48;
constexpr int kColumns = 6;

} // namespace

EmoticonPicker::EmoticonPicker(const QString& title, const QString& folder, const QString& okText,
                               const QString& cancelText, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
    setObjectName(QStringLiteral("EmoticonPicker"));
    setWindowTitle(title);
    list_->setObjectName(QStringLiteral("EmoticonList"));
    list_->setViewMode(QListView::IconMode);
    list_->setMovement(QListView::Static);
    list_->setResizeMode(QListView::Adjust);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setIconSize(QSize(kIconSide, kIconSide));
    list_->setGridSize(QSize(kIconSide + 16, kIconSide + 16));
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.png"), QStringLiteral("*.gif"),
                                              QStringLiteral("*.jpg"), QStringLiteral("*.bmp")},
                                             QDir::Files, QDir::Name)) {
        const QString file = dir.filePath(name);
        // Decoding each file leaves out those that are not pictures or cannot be read, so every
        // item shown has an image.
        const QImage picture = QImageReader(file).read();
        if (picture.isNull()) {
            continue;
        }
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(picture)), QString(), list_);
        // The path is what chosenFiles returns; the tooltip shows the file name without its
        // extension.
        item->setData(Qt::UserRole, file);
        item->setToolTip(QFileInfo(file).completeBaseName());
    }
    // Room for six columns and four rows of 64-pixel cells: 6 × 64 + 24 = 408 by 4 × 64 + 8 = 264
    // pixels.
    list_->setMinimumSize(kColumns * (kIconSide + 16) + 24, 4 * (kIconSide + 16) + 8);
    // An empty folder leaves the list empty, with no current row.
    if (list_->count() > 0) {
        list_->setCurrentRow(0);
    }

    auto* buttons = new QDialogButtonBox(this);
    // Empty texts fall back to built-in button captions.
    buttons->addButton(okText.isEmpty() ? QStringLiteral("确定") : okText, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancelText.isEmpty() ? QStringLiteral("取消") : cancelText,
                       QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating an item (double-click or Enter) accepts the dialog just as OK does.
    connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}

QStringList EmoticonPicker::chosenFiles() const {
    QStringList files;
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->isSelected()) {
            files.append(list_->item(row)->data(Qt::UserRole).toString());
        }
    }
    return files;
}

} // namespace zk
