#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zk {

// The export dialog: where the bundle goes, the password that guards it, and which notes it takes. Its texts
// come from the language file by component name; the two scope texts and the title are handed in.
class BundleExportDialog : public QDialog {
    Q_OBJECT

public:
    enum class Scope { Selected = 0, Notebook = 1 };

    BundleExportDialog(const QString& title, const QString& selectedText, const QString& notebookText,
                       QWidget* parent = nullptr);

    QString path() const;
    // As typed; the exporter removes line breaks and trims it.
    QString password() const;
    Scope scope() const;
    // The file name (without extension) the browse dialog proposes: what is exported, not the folder.
    void setProposedName(const QString& name) { proposedName_ = name; }

    QLabel* fileLabel() const { return fileLabel_; }
    QLineEdit* pathEdit() const { return pathEdit_; }
    QLineEdit* passwordEdit() const { return passwordEdit_; }
    QComboBox* scopeBox() const { return scopeBox_; }

private:
    void browse();
    void exportWhenNamed();

    QLabel* fileLabel_;
    QLineEdit* pathEdit_;
    QPushButton* browseButton_;
    QLabel* passwordLabel_;
    QLineEdit* passwordEdit_;
    QLabel* scopeLabel_;
    QComboBox* scopeBox_;
    QPushButton* exportButton_;
    QPushButton* closeButton_;
    QString proposedName_ = QStringLiteral("ZelkorNoteBook");
};

} // namespace zk
