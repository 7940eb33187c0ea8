/*
 * Builds the export dialog's widgets in a three-row grid with Export and Close buttons, and gives
 * its caller the trimmed path, the password as typed and the chosen scope once the dialog is
 * accepted. Browse opens a save-file dialog. That dialog starts from the path field's folder and
 * name, or from the proposed name when the field is empty, and its choice is written back into the
 * field. Export accepts the dialog only when the path field holds more than blanks; Close rejects
 * it.
 */
#include "editor/window/BundleExportDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

namespace zk {

namespace {

// Sets the Qt object name and passes the widget on, so each member is created, named and stored in
// one initializer.
template <class T> T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Kept with its dot. The save dialog's default suffix drops the dot, and the filter label uses an
// upper-case copy.
const QString kExtension = QStringLiteral(".bbg");

} // namespace

BundleExportDialog::BundleExportDialog(const QString& title, const QString& selectedText,
                                       const QString& notebookText, QWidget* parent)
    : QDialog(parent), fileLabel_(named(new QLabel(QStringLiteral("备份文件:"), this), "LabelXZPH")),
      pathEdit_(named(new QLineEdit(this), "EditPH")),
      browseButton_(named(new QPushButton(QStringLiteral("浏览..."), this), "ButtonXZPH")),
      passwordLabel_(named(new QLabel(QStringLiteral("密码:"), this), "LabelDCMM")),
      passwordEdit_(named(new QLineEdit(this), "EditMM")),
      scopeLabel_(named(new QLabel(QStringLiteral("范围:"), this), "LabelDCFW")),
      scopeBox_(named(new QComboBox(this), "ComboBoxDCFW")),
      exportButton_(named(new QPushButton(QStringLiteral("导出"), this), "ButtonDaoChu")),
      closeButton_(named(new QPushButton(QStringLiteral("关闭"), this), "FButtonClose")) {
    setObjectName(QStringLiteral("TFDaoChuKu"));
    setWindowTitle(title);
    passwordEdit_->setEchoMode(QLineEdit::Password);
    // Item order fixes the index that scope() reads: 0 is Selected, 1 is Notebook.
    scopeBox_->addItems({selectedText, notebookText});
    scopeBox_->setCurrentIndex(0);
    pathEdit_->setMinimumWidth(320);

    auto* grid = new QGridLayout(this);
    grid->addWidget(fileLabel_, 0, 0);
    grid->addWidget(pathEdit_, 0, 1);
    grid->addWidget(browseButton_, 0, 2);
    grid->addWidget(passwordLabel_, 1, 0);
    // The password and scope fields span columns 1 and 2, under the path field and the browse
    // button.
    grid->addWidget(passwordEdit_, 1, 1, 1, 2);
    grid->addWidget(scopeLabel_, 2, 0);
    grid->addWidget(scopeBox_, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton_);
    buttons->addWidget(closeButton_);
    grid->addLayout(buttons, 3, 0, 1, 3);

    // As default button it takes Enter in a field, so Enter also goes through exportWhenNamed and
    // its empty-path check.
    exportButton_->setDefault(true);
    connect(browseButton_, &QPushButton::clicked, this, &BundleExportDialog::browse);
    connect(exportButton_, &QPushButton::clicked, this, &BundleExportDialog::exportWhenNamed);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
}

QString BundleExportDialog::path() const {
    return pathEdit_->text().trimmed();
}

QString BundleExportDialog::password() const {
    return passwordEdit_->text();
}

BundleExportDialog::Scope BundleExportDialog::scope() const {
    // Any index other than 1 gives Selected.
    return scopeBox_->currentIndex() == 1 ? Scope::Notebook : Scope::Selected;
}

void BundleExportDialog::browse() {
    // Gives "*.BBG (*.bbg)".
    const QString filter = QStringLiteral("*%1 (*%2)").arg(kExtension.toUpper(), kExtension);
    // Titled after the command, not the field's label, and proposing a file named after what is exported:
    // a folder given alone would be offered as the file name.
    QString folder = QFileInfo(path()).absolutePath();
    // An empty path would resolve to the working folder, so the folder falls back to the desktop,
    // then to home.
    if (path().isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    }
    if (!QFileInfo(folder).isDir()) {
        folder = QDir::homePath();
    }
    // A typed path keeps its base name: "D:/x/week.2.bbg" proposes "week.2".
    QString name = path().isEmpty() ? proposedName_ : QFileInfo(path()).completeBaseName();
    // Characters not allowed in file names become spaces, so "A/B" proposes "A B".
    name.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|\n\r\t])")), QStringLiteral(" "));
    QFileDialog dialog(this, windowTitle(), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // "bbg" without the dot, appended when the chosen name has no suffix.
    dialog.setDefaultSuffix(kExtension.mid(1));
    dialog.selectFile(QDir(folder).filePath(name.trimmed() + kExtension));
    // Cancelling leaves the field unchanged.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        pathEdit_->setText(dialog.selectedFiles().first());
    }
}

void BundleExportDialog::exportWhenNamed() {
    // path() is trimmed, so a field of blanks also keeps the dialog open.
    if (path().isEmpty()) {
        pathEdit_->setFocus();
        return;
    }
    accept();
}

} // namespace zk
