/*
 * Runs printing, print preview and page set-up for the active editor window. `pages_` exists only
 * while `showPrintPreview` runs, and the page set-up action's data is set to 1 for exactly that
 * time, so `setUpPage` opened from inside the modal preview edits the print margins of the shown
 * pages, and `printNote` prints those pages instead of freshly formatted ones. Outside a preview,
 * set-up edits the note's own text margins, fonts and line spacing. The constructor fills any
 * missing `show` callback with a modal default, so later code calls them without checking.
 */
#include "editor/window/PrintingCommands.h"

#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "editor/BodyDocument.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "editor/window/PageMarginsDialog.h"
#include "editor/window/PrintPreviewDialog.h"
#include "editor/window/StyleConversion.h"

#include <QAction>
#include <QCheckBox>
#include <QMdiArea>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

namespace zk {

namespace {

// A box left without a value keeps what was there.
int chosen(int value, int kept) {
    // A negative value means the box was left empty: chosen(-1, 12) gives 12, while chosen(0, 12)
    // gives 0, so zero counts as a real choice.
    return value < 0 ? kept : value;
}

// Each side is decided on its own: {-1, 5, -1, -1} against {10, 10, 10, 10} gives {10, 5, 10, 10}.
QMargins chosen(const QMargins& value, const QMargins& kept) {
    return {chosen(value.left(), kept.left()), chosen(value.top(), kept.top()),
            chosen(value.right(), kept.right()), chosen(value.bottom(), kept.bottom())};
}

// The editor's page margins are its root frame's margins, rounded to whole units for the dialog,
// so 9.6 shows as 10.
QMargins editorMargins(const QTextDocument& document) {
    const QTextFrameFormat frame = document.rootFrame()->frameFormat();
    return QMargins(qRound(frame.leftMargin()), qRound(frame.topMargin()), qRound(frame.rightMargin()),
                    qRound(frame.bottomMargin()));
}

// Reading and writing line spacing both go through this, so they touch the same paragraph style:
// the one of the block holding the caret.
int paragraphStyleAt(NoteTextEdit& editor) {
    return paragraphStyleNumber(editor.textCursor().blockFormat(), editor.styles());
}

// The dialog works in whole millimetres, so 12.5 shows as 13; after applyPrintSetup the margins
// keep only that whole value.
QMargins marginsOf(const PrintOptions& options) {
    const QMarginsF& mm = options.margins;
    return QMargins(qRound(mm.left()), qRound(mm.top()), qRound(mm.right()), qRound(mm.bottom()));
}

} // namespace

PrintingCommands::PrintingCommands(PrintingSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)) {
    // Each callback left empty gets a modal default here.
    if (!setup_.showPrinterDialog) {
        setup_.showPrinterDialog = [](QPrinter& printer) -> bool {
            QPrintDialog dialog(&printer);
            dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
            return dialog.exec() == QDialog::Accepted;
        };
    }
    if (!setup_.showPreview) {
        setup_.showPreview = [](PrintPreviewDialog& preview) -> void {
            preview.showMaximized();
            preview.exec();
        };
    }
    if (!setup_.showSetup) {
        setup_.showSetup = [](PageMarginsDialog& dialog) -> bool {
            return dialog.exec() == QDialog::Accepted;
        };
    }
}

PrintingCommands::~PrintingCommands() = default;

// The mode lives in the page set-up action's data; with no such action a preview is never seen as
// open, and an unset data reads as 0.
bool PrintingCommands::previewOpen() const {
    const QAction* pageSetup = setup_.actions.pageSetup;
    return pageSetup && pageSetup->data().toInt() == 1;
}

void PrintingCommands::setPreviewOpen(bool open) {
    if (QAction* pageSetup = setup_.actions.pageSetup) {
        pageSetup->setData(open ? 1 : 0);
    }
}

// Without a dialogs object the message is dropped.
void PrintingCommands::tell(const QString& text) const {
    if (setup_.dialogs) {
        setup_.dialogs->showInfo(text);
    }
}

void PrintingCommands::printNote() {
    NoteEditorWindow* window = setup_.area->activeEditor();
    if (!window) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // The job is named after the note, which is also the file name a print to PDF proposes.
    printer.setDocName(window->caption());
    // Every print starts from one uncollated copy; the printer dialog may change both.
    printer.setCopyCount(1);
    printer.setCollateCopies(false);
    // A cancelled printer dialog prints nothing.
    if (!setup_.showPrinterDialog(printer)) {
        return;
    }
    // From the preview the pages are printed with the margins chosen there; otherwise with the defaults.
    std::unique_ptr<PrintingPages> ownPages;
    // Both checks are needed: the flag can only be 1 while `pages_` is set, but `pages_` alone
    // does not tell that a preview is shown.
    PrintingPages* pages = previewOpen() && pages_ ? pages_.get() : nullptr;
    if (!pages) {
        ownPages = std::make_unique<PrintingPages>(*window->editor()->document());
        ownPages->options() = setup_.printDefaults();
        pages = ownPages.get();
    }
    // An empty note formats to no pages and returns without any message.
    if (pages->format(printer) < 1) {
        return;
    }
    if (!pages->print(printer)) {
        // A print to a file is reported by the file name, otherwise by the printer's name.
        const QString target =
            printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        tell(messageText(setup_.language, "PrintErr", QStringLiteral("笔记“%1”没能打印到 %2。"))
                 .arg(window->caption(), target));
    }
}

void PrintingCommands::showPrintPreview() {
    NoteEditorWindow* window = setup_.area->activeEditor();
    // A second preview is refused while one is shown.
    if (!window || preview_) {
        return;
    }
    pages_ = std::make_unique<PrintingPages>(*window->editor()->document());
    pages_->options() = setup_.printDefaults();
    PrintPreviewDialog preview(*pages_, setup_.actions.print, setup_.actions.pageSetup, setup_.language,
                               window);
    const QAction* command = setup_.actions.printPreview;
    // With a command text "Print Preview" and a note "Shopping" the caption is "Print Preview :
    // Shopping"; without the command it starts with " : ".
    preview.setWindowTitle((command ? command->text() : QString()) + QStringLiteral(" : ") +
                           window->caption());
    // An empty note gives 0 pages, and the preview is then never shown.
    if (preview.preparePages() > 0) {
        preview_ = &preview;
        // Marked open before showing, so set-up and print commands started from inside the modal
        // preview find it; cleared again before `preview_` is dropped.
        setPreviewOpen(true);
        preview.showFirstPage();
        setup_.showPreview(preview);
        setPreviewOpen(false);
        preview_ = nullptr;
    }
    // Reset in both cases, so later commands fall back to the stored defaults.
    pages_.reset();
}

void PrintingCommands::setUpPage() {
    NoteEditorWindow* window = setup_.area->activeEditor();
    const bool print = previewOpen();
    const PageMarginsDialog::Mode mode =
        print ? PageMarginsDialog::Mode::Print : PageMarginsDialog::Mode::Text;
    // While a preview is shown the dialog is its child, so it stays above the modal preview.
    QWidget* parent = preview_ ? static_cast<QWidget*>(preview_) : setup_.area->mdiArea()->window();
    PageMarginsDialog dialog(mode, setup_.fontSizes ? setup_.fontSizes() : QStringList(), setup_.language,
                             parent);
    // Only the text set-up takes the command's title and icon; the print set-up keeps the dialog's
    // own.
    if (const QAction* command = setup_.actions.pageSetup; command && !print) {
        dialog.setWindowTitle(command->text());
        dialog.setWindowIcon(command->icon());
    }
    if (print) {
        printSetup(dialog, window);
    } else {
        textSetup(dialog, window);
    }
    // Cancelling leaves the note, the pages and the stored defaults as they were.
    if (!setup_.showSetup(dialog)) {
        return;
    }
    if (print) {
        applyPrintSetup(dialog, window);
    } else {
        applyTextSetup(dialog, window);
    }
}

void PrintingCommands::printSetup(PageMarginsDialog& dialog, NoteEditorWindow* window) {
    if (!window) {
        return;
    }
    // The open preview's current options are shown, else the stored defaults.
    const PrintOptions options = pages_ ? pages_->options() : setup_.printDefaults();
    PageMarginsDialog::Values values;
    values.margins = marginsOf(options);
    values.current = options.background;
    dialog.setValues(values);
}

void PrintingCommands::applyPrintSetup(const PageMarginsDialog& dialog, NoteEditorWindow* window) {
    if (!window) {
        return;
    }
    const PageMarginsDialog::Values values = dialog.values();
    PrintOptions options = pages_ ? pages_->options() : setup_.printDefaults();
    // Sides left empty keep the margins already in use.
    const QMargins margins = chosen(values.margins, marginsOf(options));
    options.margins = QMarginsF(margins);
    options.background = values.current;
    // Without a preview the choice only reaches the stored defaults, and only when asked to store
    // them.
    if (pages_) {
        pages_->options() = options;
        if (preview_) {
            // The pages are formatted again because new margins can change the page count, then
            // the preview returns to the first page.
            preview_->preparePages();
            preview_->pagesChanged();
        }
    }
    if (values.storeDefault && setup_.storePrintDefaults) {
        setup_.storePrintDefaults(options);
    }
}

void PrintingCommands::textSetup(PageMarginsDialog& dialog, NoteEditorWindow* window) {
    const EditorSettings defaults = setup_.textDefaults();
    PageMarginsDialog::Values values;
    if (window) {
        NoteTextEdit& editor = *window->editor();
        // The character style at the caret gives the font and size shown.
        const TextStyle style =
            editor.styles().text.value(textStyleNumber(editor.textCursor().charFormat(), editor.styles()));
        values.margins = editorMargins(*editor.document());
        values.font = style.fontFamily;
        values.fontSize = style.pointSize;
        values.lineSpacing = editor.styles().paragraph.value(paragraphStyleAt(editor)).lineSpacing;
    } else {
        values.margins = defaults.margins;
        values.font = defaults.defaultFont;
        values.fontSize = defaults.defaultFontSize;
        values.lineSpacing = defaults.lineSpacing;
    }
    dialog.setValues(values);
}

void PrintingCommands::applyTextSetup(const PageMarginsDialog& dialog, NoteEditorWindow* window) {
    const PageMarginsDialog::Values values = dialog.values();
    EditorSettings defaults = setup_.textDefaults();
    // Only with a window and `current` set is the note itself restyled.
    if (window && values.current) {
        NoteTextEdit& editor = *window->editor();
        StyleSheet& sheet = editor.styles();
        // An empty font keeps every style's family.
        if (!values.font.isEmpty()) {
            for (TextStyle& style : sheet.text) {
                style.fontFamily = values.font;
            }
        }
        // The size goes to the normal text style only.
        sheet.text[StyleSheet::kNormal].pointSize = values.fontSize;
        ParagraphStyle& paragraph = sheet.paragraph[paragraphStyleAt(editor)];
        paragraph.lineSpacing = chosen(values.lineSpacing, paragraph.lineSpacing);
        QTextDocument& document = *editor.document();
        applyEditorMargins(document, chosen(values.margins, editorMargins(document)));
        // The whole body takes the changed sheet, and the note is marked modified so the new look
        // gets saved.
        BodyDocument::restyle(document, sheet);
        document.setModified(true);
        if (setup_.refreshToolbar) {
            setup_.refreshToolbar(*window);
        }
    }
    // Storing defaults is independent of restyling the note; the font size is stored only together
    // with a font.
    if (values.storeDefault && setup_.storeTextDefaults) {
        if (!values.font.isEmpty()) {
            defaults.defaultFont = values.font;
            defaults.defaultFontSize = values.fontSize;
        }
        defaults.lineSpacing = chosen(values.lineSpacing, defaults.lineSpacing);
        defaults.margins = chosen(values.margins, defaults.margins);
        setup_.storeTextDefaults(defaults);
    }
}

} // namespace zk
