#pragma once

#include "editor/window/EditorSettings.h"
#include "editor/window/PrintPreviewDialog.h"
#include "editor/window/PrintingPages.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QPrinter;

namespace zk {

class Dialogs;
class EditorArea;
class LanguageText;
class PageMarginsDialog;
class NoteEditorWindow;

// The main window's commands that printing reads and marks; any may be missing.
struct PrintingActions {
    QAction* print = nullptr; // `IPRINT`, offered in the preview
    // `IPAGESETUP`, offered in the preview; its data is the mode: 0 text set-up, 1 print set-up while a
    // preview is open.
    QAction* pageSetup = nullptr;
    QAction* printPreview = nullptr; // `IPRINTPREVIEW`: its text starts the preview's caption
};

// What the printing commands need from the main window. The three `show` callbacks run the modal windows;
// tests replace them to answer without a person.
struct PrintingSetup {
    EditorArea* area = nullptr;
    PrintingActions actions;
    const LanguageText* language = nullptr;
    Dialogs* dialogs = nullptr;
    // The entries of the main window's font size box.
    std::function<QStringList()> fontSizes;
    std::function<PrintOptions()> printDefaults;
    std::function<void(const PrintOptions&)> storePrintDefaults;
    std::function<EditorSettings()> textDefaults;
    std::function<void(const EditorSettings&)> storeTextDefaults;
    // Optional: the formatting tool bar shows the style at the caret again.
    std::function<void(NoteEditorWindow& window)> refreshToolbar;

    // The printer dialog; true when the user confirmed it. Default: QPrintDialog.
    std::function<bool(QPrinter& printer)> showPrinterDialog;
    // Shows the preview modally. Default: exec().
    std::function<void(PrintPreviewDialog& preview)> showPreview;
    // Shows the set-up dialog modally; true when confirmed with OK. Default: exec().
    std::function<bool(PageMarginsDialog& dialog)> showSetup;
};

// Page set-up, printing and the print preview of the active editor window.
class PrintingCommands : public QObject {
    Q_OBJECT

public:
    explicit PrintingCommands(PrintingSetup setup, QObject* parent = nullptr);
    ~PrintingCommands() override;

    void printNote();
    void showPrintPreview();
    void setUpPage();

    // The preview while it is shown, else nullptr.
    PrintPreviewDialog* preview() const { return preview_; }

private:
    bool previewOpen() const;
    void setPreviewOpen(bool open);
    void textSetup(PageMarginsDialog& dialog, NoteEditorWindow* window);
    void applyTextSetup(const PageMarginsDialog& dialog, NoteEditorWindow* window);
    void printSetup(PageMarginsDialog& dialog, NoteEditorWindow* window);
    void applyPrintSetup(const PageMarginsDialog& dialog, NoteEditorWindow* window);
    void tell(const QString& text) const;

    PrintingSetup setup_;
    std::unique_ptr<PrintingPages> pages_;
    QPointer<PrintPreviewDialog> preview_;
};

} // namespace zk
