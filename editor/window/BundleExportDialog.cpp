#include "editor/window/BundleExportDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace zk {

namespace {

template <class T> T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

const QString kExtension = QStringLiteral(".bbg");

} // namespace

BundleExportDialog::BundleExportDialog(const QString& title, const QString& selectedText,
                                       const QString& notebookText, QWidget* parent)
    : QDialog(parent), LabelXZPH(named(new QLabel(QStringLiteral("Backup file:"), this), "LabelXZPH")),
      EditPH(named(new QLineEdit(this), "EditPH")),
      ButtonXZPH(named(new QPushButton(QStringLiteral("Browse..."), this), "ButtonXZPH")),
      LabelDCMM(named(new QLabel(QStringLiteral("Password:"), this), "LabelDCMM")),
      EditMM(named(new QLineEdit(this), "EditMM")),
      LabelDCFW(named(new QLabel(QStringLiteral("Scope:"), this), "LabelDCFW")),
      ComboBoxDCFW(named(new QComboBox(this), "ComboBoxDCFW")),
      ButtonDaoChu(named(new QPushButton(QStringLiteral("Export"), this), "ButtonDaoChu")),
      FButtonClose(named(new QPushButton(QStringLiteral("Close"), this), "FButtonClose")) {
    setObjectName(QStringLiteral("TFDaoChuKu"));
    setWindowTitle(title);
    EditMM->setEchoMode(QLineEdit::Password);
    ComboBoxDCFW->addItems({selectedText, notebookText});
    ComboBoxDCFW->setCurrentIndex(0);
    EditPH->setMinimumWidth(320);

    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelXZPH, 0, 0);
    grid->addWidget(EditPH, 0, 1);
    grid->addWidget(ButtonXZPH, 0, 2);
    grid->addWidget(LabelDCMM, 1, 0);
    grid->addWidget(EditMM, 1, 1, 1, 2);
    grid->addWidget(LabelDCFW, 2, 0);
    grid->addWidget(ComboBoxDCFW, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonDaoChu);
    buttons->addWidget(FButtonClose);
    grid->addLayout(buttons, 3, 0, 1, 3);

    ButtonDaoChu->setDefault(true);
    connect(ButtonXZPH, &QPushButton::clicked, this, &BundleExportDialog::ButtonXZPHClick);
    connect(ButtonDaoChu, &QPushButton::clicked, this, &BundleExportDialog::ButtonDaoChuClick);
    connect(FButtonClose, &QPushButton::clicked, this, &QDialog::reject);
}

QString BundleExportDialog::path() const {
    return EditPH->text().trimmed();
}

QString BundleExportDialog::password() const {
    return EditMM->text();
}

BundleExportDialog::Scope BundleExportDialog::scope() const {
    return ComboBoxDCFW->currentIndex() == 1 ? Scope::Notebook : Scope::Selected;
}

void BundleExportDialog::ButtonXZPHClick() {
    const QString filter = QStringLiteral("*%1 (*%2)").arg(kExtension.toUpper(), kExtension);
    QFileDialog dialog(this, LabelXZPH->text(),
                       QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(kExtension.mid(1));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        EditPH->setText(dialog.selectedFiles().first());
    }
}

void BundleExportDialog::ButtonDaoChuClick() {
    if (path().isEmpty()) {
        EditPH->setFocus();
        return;
    }
    accept();
}

} // namespace zk
