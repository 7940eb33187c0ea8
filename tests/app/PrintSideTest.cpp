#include "MainWindowFixture.h"
#include "app/ActionNames.h"
#include "app/EditorSide.h"
#include "app/MainWindow.h"
#include "app/PictureSide.h"
#include "common/AppPaths.h"
#include "common/SettingsFile.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "editor/window/PageMarginsDialog.h"
#include "editor/window/PictureCommands.h"
#include "editor/window/PictureViewer.h"
#include "store/LibraryWorkspace.h"
#include "store/Lifecycle.h"
#include "store/Notebook.h"
#include "ui/looks/BackgroundCommands.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontComboBox>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimer>

using namespace zk;

// The picture and print commands in a main window of its own program folder.
class PrintSideTest : public test::MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pictureAndPrintCommandsNeedAnEditor();
    void textSetUpShowsTheNewFontInTheToolBar();
    void aViewerPictureBecomesTheBackgroundOfTheTreeAndItsNotes();

private:
    // Starts the window with one note open in an editor.
    bool startWithNote();
    // Adds a note and opens it from the note tree.
    bool openNote(const QString& caption);

    NoteEditorWindow* editor_ = nullptr;
};

void PrintSideTest::init() {
    QVERIFY(prepareFolder());
}

void PrintSideTest::cleanup() {
    editor_ = nullptr;
    tearDown();
}

bool PrintSideTest::startWithNote() {
    return startWindow() && showWindow(QSize(1000, 700)) && openNote(QStringLiteral("Harbour"));
}

bool PrintSideTest::openNote(const QString& caption) {
    const Result<QString> id = window_->library().lifecycle().addNote(1, caption, QModelIndex(), false);
    if (!id)
        return false;
    window_->notePages().notesView->selectOnly(window_->library().notes().tree().findById(id.value()));
    window_->treeCommands().openFocusedNote();
    editor_ = window_->editorSide().area().activeEditor();
    return editor_ != nullptr;
}

// The formatting tool bar shows the style at the caret, also once the text set-up has changed its font, and
// in a note opened afterwards with that font as the default.
void PrintSideTest::textSetUpShowsTheNewFontInTheToolBar() {
    QVERIFY(startWithNote());
    QTest::keyClicks(editor_->editor(), QStringLiteral("Left early; the ferry was late."));
    const auto* fontBox = window_->findChild<QComboBox*>(QStringLiteral("cb_Font"));
    const auto* sizeBox = window_->findChild<QComboBox*>(QStringLiteral("cb_FontSize"));
    QString chosenFont;
    bool shown = false;
    QTimer::singleShot(0, window_.get(), [&]() -> void {
        auto* dialog = qobject_cast<PageMarginsDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        shown = true;
        QFontComboBox* fonts = dialog->fontBox();
        for (int i = 0; i < fonts->count() && chosenFont.isEmpty(); ++i) {
            if (fonts->itemText(i) != fontBox->currentText() && fontBox->findText(fonts->itemText(i)) >= 0)
                chosenFont = fonts->itemText(i);
        }
        fonts->setCurrentText(chosenFont);
        dialog->fontSizeBox()->setCurrentText(QStringLiteral("14"));
        dialog->currentBox()->setChecked(true);
        dialog->defaultBox()->setChecked(true);
        dialog->accept();
    });
    window_->action(actions::IPAGESETUP)->trigger();
    QVERIFY(shown);
    QVERIFY(!chosenFont.isEmpty());
    QCOMPARE(fontBox->currentText(), chosenFont);
    QCOMPARE(sizeBox->currentText(), QStringLiteral("14"));

    // A new note starts in the font just made the default.
    QVERIFY(openNote(QStringLiteral("Ferry")));
    QCOMPARE(window_->editorSide().area().activeEditor()->caption(), QStringLiteral("Ferry"));
    QCOMPARE(fontBox->currentText(), chosenFont);
    QCOMPARE(sizeBox->currentText(), QStringLiteral("14"));
}

// "Use as background" in the picture viewer shows the picture behind the note tree and the open notebook's
// notes at once, and keeps it for the next start.
void PrintSideTest::aViewerPictureBecomesTheBackgroundOfTheTreeAndItsNotes() {
    QVERIFY(startWithNote());
    const QString picture = folder_->filePath(QStringLiteral("sea.png"));
    QImage sea(40, 30, QImage::Format_RGB32);
    sea.fill(QColor(200, 230, 250));
    QVERIFY(sea.save(picture));
    PictureCommands& pictures = window_->findChild<PictureSide*>()->commands();
    pictures.insertFiles({picture}, false);
    QTimer::singleShot(0, window_.get(), [&pictures]() -> void {
        QVERIFY(pictures.viewer());
        pictures.viewer()->menuAction(QStringLiteral("SetBJ"))->trigger();
        pictures.viewer()->reject();
    });
    QVERIFY(pictures.openViewerAt(*editor_, 0));

    const QString stored = SettingsFile(window_->paths().settingsPath())
                               .read(QStringLiteral("JM"), QStringLiteral("BJ"))
                               .value();
    QVERIFY2(stored.contains(QStringLiteral("WallList/100User/")), qPrintable(stored));
    const QRgb shown =
        BackgroundCommands::treeBackground(*window_->notePages().notesView).toImage().pixel(0, 0);
    QCOMPARE(QColor(shown), QColor(200, 230, 250));
    const QTextFrameFormat frame = editor_->editor()->document()->rootFrame()->frameFormat();
    QCOMPARE(QColor(frame.background().texture().toImage().pixel(0, 0)), QColor(200, 230, 250));
    QVERIFY(dialogs_.questions().isEmpty());

    // A notebook with a picture of its own keeps the new one as its own, so it shows again when the notebook
    // next opens; the default stays.
    const SettingsFile settings(window_->paths().settingsPath());
    const QString ownKey = QStringLiteral("BJ") + window_->library().openNotebookId();
    QVERIFY(settings.write(QStringLiteral("JM"), ownKey, picture).ok());
    QTimer::singleShot(0, window_.get(), [&pictures]() -> void {
        pictures.viewer()->menuAction(QStringLiteral("SetBJ"))->trigger();
        pictures.viewer()->reject();
    });
    QVERIFY(pictures.openViewerAt(*editor_, 0));
    const QString own = settings.read(QStringLiteral("JM"), ownKey).value();
    QVERIFY2(own.contains(QStringLiteral("WallList/100User/")) && own != stored, qPrintable(own));
    QCOMPARE(settings.read(QStringLiteral("JM"), QStringLiteral("BJ")).value(), stored);
    if (const QString folder = qEnvironmentVariable("ZK_SHOT_DIR"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(window_->grab().save(folder + QStringLiteral("/viewer-background.png")));
    }
}

void PrintSideTest::pictureAndPrintCommandsNeedAnEditor() {
    const SettingsFile settings(folder_->paths().settingsPath());
    for (const char* key : {"PvMML", "PvMMR", "PvMMT", "PvMMB"}) {
        QVERIFY(settings.write(QStringLiteral("SET"), QLatin1String(key), QStringLiteral("25")).ok());
    }
    QVERIFY(settings.write(QStringLiteral("SET"), QStringLiteral("PvTouM"), QStringLiteral("0")).ok());
    QVERIFY(startWindow());
    QVERIFY(showWindow());

    // The printed page margins of the settings are the ones the print commands start from.
    QCOMPARE(window_->state().printMargins, QMargins(25, 25, 25, 25));
    QVERIFY(!window_->state().printBackground);
    for (const ActionName name :
         {actions::IImg2Ku, actions::IImgXLF, actions::IPRINT, actions::IPRINTPREVIEW}) {
        QAction* command = window_->action(name);
        QVERIFY2(command->isEnabled(), qPrintable(command->objectName()));
        command->trigger();
    }
    QVERIFY(window_->action(actions::IPAGESETUP)->isEnabled());
    QVERIFY(dialogs_.questions().isEmpty());
}

QTEST_MAIN(PrintSideTest)
#include "PrintSideTest.moc"
