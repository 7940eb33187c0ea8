/*
 * Checks that every text shown in the program fits inside the widget that draws it. cutTexts walks
 * each shown child of a widget and measures, with that widget's font, the pixels that labels,
 * buttons, fixed combo boxes, placeholders of empty line edits, FadeBanner lines and tab titles
 * need. It lists each text that is wider than its room. cutTitles does the same for the titles of
 * shown dialogs. Each test prepares a folder holding the row's language file. It then either
 * visits the main window's side-panel pages or builds editor and margin dialogs and passes each
 * one through cutIn. A test fails with the joined list of cut texts.
 */
#include "MainWindowFixture.h"
#include "app/ActionNames.h"
#include "app/EditorSide.h"
#include "app/FadeBanner.h"
#include "app/MainWindow.h"
#include "app/SidePanel.h"
#include "common/LanguageText.h"
#include "editor/window/BundleExportDialog.h"
#include "editor/window/EditorArea.h"
#include "editor/window/FindReplaceDialog.h"
#include "editor/window/LinkDialog.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "editor/window/PageMarginsDialog.h"
#include "editor/window/PictureViewer.h"
#include "editor/window/PrintPreviewDialog.h"
#include "editor/window/PrintingPages.h"
#include "store/NodeRecord.h"
#include "ui/ApplyLanguage.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

using namespace zk;

namespace {

// Room the styles take around a text inside its widget, beyond what the size hints already count.
constexpr int kEntryFrame = 8;
// This is the width added to a fixed combo box's text for its arrow. kEntryFrame also serves as
// the margin of a tab title inside its tab rect.
constexpr int kComboArrow = 24;

// \x01 holds each "&&" while single "&" marks are removed. For example, "Save &As && Close"
// becomes "Save As & Close".
QString shownText(QString text) {
    // A mnemonic's "&" is not drawn; "&&" draws one.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// This builds one failure line from the class name, the shown text and the object name, followed
// by the needed and available pixels.
QString describe(const QWidget& widget, const QString& text, int needed, int available) {
    return QStringLiteral("%1 \"%2\" (%3) needs %4 px, has %5")
        .arg(QString::fromLatin1(widget.metaObject()->className()), text, widget.objectName())
        .arg(needed)
        .arg(available);
}

// Every text on a shown widget of `root` that its widget cannot show whole.
QStringList cutTexts(const QWidget& root) {
    QStringList cut;
    // Blank texts are never reported, and a text counts as cut only when it is strictly wider than
    // its room.
    const auto check = [&cut](const QWidget& widget, const QString& text, int needed, int available) {
        if (!text.trimmed().isEmpty() && needed > available)
            cut << describe(widget, text, needed, available);
    };
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        // Widgets hidden relative to root, and widgets one pixel wide or less, are skipped.
        if (!widget->isVisibleTo(&root) || widget->width() <= 1)
            continue;
        // Each widget is measured with its own font, which may differ from root's.
        const QFontMetrics metrics(widget->font());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            // Wrapped labels and rich-text labels are skipped, because their drawn width is not
            // one plain line. A multi-line label is measured by its widest line against the
            // contents width less the margin on both sides.
            if (label->wordWrap() || label->text().isEmpty() || Qt::mightBeRichText(label->text()))
                continue;
            const QString text = shownText(label->text());
            int widest = 0;
            for (const QString& line : text.split(QLatin1Char('\n')))
                widest = qMax(widest, metrics.horizontalAdvance(line));
            check(*label, text, widest, label->contentsRect().width() - 2 * label->margin());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            // Buttons on tool bars are skipped. For other buttons, the size hint, which includes
            // the style's own room, is compared with the width.
            if (!button->text().isEmpty() && !button->parentWidget()->inherits("QToolBar"))
                check(*button, shownText(button->text()), button->sizeHint().width(), button->width());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            // Only non-editable combo boxes are checked, using their current text plus the arrow
            // allowance.
            if (!combo->isEditable())
                check(*combo, combo->currentText(),
                      metrics.horizontalAdvance(combo->currentText()) + kComboArrow, combo->width());
        } else if (const auto* entry = qobject_cast<const QLineEdit*>(widget)) {
            // A placeholder is drawn only while the line edit is empty, so it is checked only
            // then.
            if (entry->text().isEmpty())
                check(*entry, entry->placeholderText(),
                      metrics.horizontalAdvance(entry->placeholderText()) + kEntryFrame, entry->width());
        } else if (const auto* banner = qobject_cast<const FadeBanner*>(widget)) {
            // Each banner line is checked against the banner's width less 4 pixels.
            for (const QString& line : banner->lines())
                check(*banner, line, metrics.horizontalAdvance(line), banner->width() - 4);
        } else if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
            // On west-side and east-side tab bars the text runs along the tab's height, so the
            // height is the room instead of the width.
            const bool upright =
                bar->shape() == QTabBar::RoundedWest || bar->shape() == QTabBar::RoundedEast ||
                bar->shape() == QTabBar::TriangularWest || bar->shape() == QTabBar::TriangularEast;
            for (int tab = 0; tab < bar->count(); ++tab) {
                if (!bar->isTabVisible(tab))
                    continue;
                const QRect room = bar->tabRect(tab);
                // The mnemonic-free title is compared with the tab rect less kEntryFrame. Hidden
                // tabs have been skipped above.
                check(*bar, shownText(bar->tabText(tab)),
                      metrics.horizontalAdvance(shownText(bar->tabText(tab))),
                      (upright ? room.height() : room.width()) - kEntryFrame);
            }
        }
    }
    return cut;
}

// A window's title shows whole when the window leaves room for it beside the frame's buttons.
QStringList cutTitles() {
    // These pixels are kept for the frame's buttons. The title is measured with the application
    // font, not the dialog's font.
    constexpr int kFrameButtons = 120;
    QStringList cut;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        // Only visible dialogs are checked. The main window and other top-level widgets are
        // skipped.
        if (!window->isVisible() || !qobject_cast<const QDialog*>(window))
            continue;
        const int needed = QFontMetrics(QApplication::font()).horizontalAdvance(window->windowTitle());
        if (needed + kFrameButtons > window->width())
            cut << describe(*window, window->windowTitle(), needed + kFrameButtons, window->width());
    }
    return cut;
}

} // namespace

// Opens the main window in each language and shows each page of its side panel; no label, button, tab,
// field hint or dialog title may be wider than its widget. CTest runs it again at 150 % scale.
class LabelFitTest : public test::MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void everyTextFitsItsWidget_data();
    void everyTextFitsItsWidget();
    void marginDialogsFit_data();
    void marginDialogsFit();
    void editorDialogsFit_data();
    void editorDialogsFit();

private:
    // A fresh program folder holding the language file of the row (the folder brings only the English one).
    bool prepareFolderWith(const QString& languageFile);
    // Shows `dialog` as the program shows it and gives what is cut in it, its title included.
    static QStringList cutIn(QDialog& dialog);
};

void LabelFitTest::cleanup() {
    tearDown();
}

void LabelFitTest::everyTextFitsItsWidget_data() {
    QTest::addColumn<QString>("languageFile");
    // There is one row for each language file. The dialog tests reuse these rows.
    QTest::newRow("GB") << QStringLiteral("Language/ZelkorNoteBook_GB.SEK");
    QTest::newRow("BG5") << QStringLiteral("Language/ZelkorNoteBook_BG5.SEK");
    QTest::newRow("EN") << QStringLiteral("Language/ZelkorNoteBook_EN.SEK");
}

void LabelFitTest::everyTextFitsItsWidget() {
    QFETCH(QString, languageFile);
    QVERIFY(prepareFolderWith(languageFile));
    QVERIFY(startWindow(languageFile));
    QVERIFY(showWindow());
    QTabWidget& pages = *window_->clientArea().pages;
    QStringList cut;
    // Each visible page is shown in turn, and processEvents lets its layout settle before
    // measuring. A text cut on several pages is listed only once.
    for (int page = 0; page < pages.count(); ++page) {
        if (!pages.isTabVisible(page))
            continue;
        pages.setCurrentIndex(page);
        QCoreApplication::processEvents();
        for (const QString& text : cutTexts(*window_))
            if (!cut.contains(text))
                cut << text;
    }
    // Titles are checked once, after all pages have been visited.
    cut << cutTitles();
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void LabelFitTest::marginDialogsFit_data() {
    everyTextFitsItsWidget_data();
}

// The text and print set-up dialogs, in each language.
void LabelFitTest::marginDialogsFit() {
    QFETCH(QString, languageFile);
    QVERIFY(prepareFolderWith(languageFile));
    // These dialogs are built directly with a LanguageText read from the folder's file, so the
    // main window is never started.
    const LanguageText language(programDir() + languageFile);
    for (const PageMarginsDialog::Mode mode :
         {PageMarginsDialog::Mode::Text, PageMarginsDialog::Mode::Print}) {
        // Each mode is built with the same two fixed values, and it is shown and checked on its
        // own.
        PageMarginsDialog dialog(mode, {QStringLiteral("10"), QStringLiteral("12")}, &language);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList cut = cutTexts(dialog) + cutTitles();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
}

bool LabelFitTest::prepareFolderWith(const QString& languageFile) {
    // A file already in the folder is kept; only a missing one is copied from the build.
    return prepareFolder() &&
           (QFileInfo::exists(programDir() + languageFile) || folder_->copyFromBuild(languageFile));
}

QStringList LabelFitTest::cutIn(QDialog& dialog) {
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return {QStringLiteral("%1 was not shown").arg(dialog.windowTitle())};
    QStringList cut;
    for (const QString& text : cutTexts(dialog) + cutTitles())
        cut << dialog.objectName() + QStringLiteral(" / ") + text;
    // The dialog is hidden again so that cutTitles, which scans all visible dialogs, does not
    // count it a second time for a later dialog.
    dialog.hide();
    return cut;
}

void LabelFitTest::editorDialogsFit_data() {
    everyTextFitsItsWidget_data();
}

// The dialogs of an editor window as its commands open them: the find box, the three link boxes, the
// picture viewer and the print preview; and the export dialog of the notes page.
void LabelFitTest::editorDialogsFit() {
    QFETCH(QString, languageFile);
    QVERIFY(prepareFolderWith(languageFile));
    QVERIFY(startWindow(languageFile));
    QVERIFY(showWindow());
    const LanguageText& language = window_->language();
    NodeRecord record;
    // A record with fixed ids is opened straight in the editor area, without going through the
    // notes tree.
    record.id = QStringLiteral("100000201201010001");
    record.caption = QStringLiteral("Note");
    record.notebookId = QStringLiteral("400000201201010001");
    EditorArea& area = window_->editorSide().area();
    area.openNoteInEditor(record);
    NoteEditorWindow* editor = area.activeEditor();
    QVERIFY(editor);
    // Mixed Latin and Chinese text gives the print preview something to lay out on pages.
    QTextCursor(editor->editor()->document()).insertText(QStringLiteral("Printed words 打印的字"));
    editor->editor()->selectAll();

    QStringList cut;
    const QAction* find = window_->action(actions::IFIND);
    // The find box is built with the find action's text and icon and with the window's dialogs and
    // language, as the command gives them.
    FindReplaceDialog findBox(*editor, {nullptr, &window_->dialogs(), &language, find->text(), find->icon(), {}});
    cut << cutIn(findBox);
    // Each of the three link modes gets its own dialog, built with the hyperlink action's text.
    for (const LinkMode mode : {LinkMode::List, LinkMode::Anchor, LinkMode::Hyperlink}) {
        LinkDialog linkBox(*editor, mode,
                           {&language, window_->action(actions::IHYPERLINK)->text(), {}, {}, {}});
        cut << cutIn(linkBox);
    }

    // A 320 by 200 PNG is written into memory. The viewer's loader returns it for any name, so the
    // single picture "p1" always loads.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(320, 200, QImage::Format_RGB32).save(&buffer, "PNG");
    PictureViewer viewer(
        {QStringLiteral("p1")}, 0, [&png](const QString&) -> QByteArray { return png; }, &language, editor);
    cut << cutIn(viewer);

    PrintingPages pages(*editor->editor()->document());
    PrintPreviewDialog preview(pages, window_->action(actions::IPRINT), window_->action(actions::IPAGESETUP),
                               &language, editor);
    preview.setWindowTitle(window_->action(actions::IPRINTPREVIEW)->text() + QStringLiteral(" : ") +
                           editor->caption());
    // At least one page must be prepared before the first page is shown and measured.
    QVERIFY(preview.preparePages() > 0);
    preview.showFirstPage();
    cut << cutIn(preview);

    // The "&" marks are removed from the action text so that the dialog gets a plain title.
    BundleExportDialog exportBox(window_->action(actions::DaoChuBJku1)->text().remove(QLatin1Char('&')),
                                 language.text(QStringLiteral("CAP"), QStringLiteral("DCFW1")),
                                 language.text(QStringLiteral("CAP"), QStringLiteral("DCFW2")),
                                 window_.get());
    // The row's language file is applied to the export dialog so that its texts are measured in
    // that language.
    applyLanguage(&exportBox, programDir() + languageFile);
    cut << cutIn(exportBox);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

// QTEST_MAIN builds the application and runs each test slot of LabelFitTest, once for each data
// row.
QTEST_MAIN(LabelFitTest)
#include "LabelFitTest.moc"
