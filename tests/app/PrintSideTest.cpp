#include "TestProgramFolder.h"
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
#include "platform/FakePlatform.h"
#include "store/LibraryWorkspace.h"
#include "store/Lifecycle.h"
#include "store/Notebook.h"
#include "ui/ScriptedDialogs.h"
#include "ui/looks/BackgroundCommands.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimer>
#include <memory>

using namespace zk;

class PrintSideTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pictureAndPrintCommandsNeedAnEditor();
    void textSetUpShowsTheNewFontInTheToolBar();
    void aViewerPictureBecomesTheBackgroundOfTheTreeAndItsNotes();
};

namespace {

// A main window of its own program folder with one note open in an editor.
struct OpenNote {
    QTemporaryDir dir;
    FakePlatform platform;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    NoteEditorWindow* editor = nullptr;

    bool start() {
        const QString programDir = dir.path() + QLatin1Char('/');
        platform.runtime = dir.filePath(QStringLiteral("run"));
        if (!test::prepareProgramFolder(programDir, platform.runtime))
            return false;
        window = test::startWindow(programDir, platform, dialogs);
        if (!window)
            return false;
        window->resize(1000, 700);
        window->show();
        window->action(actions::ShowSave)->setChecked(false);
        return open(QStringLiteral("Harbour")) && QTest::qWaitForWindowExposed(window.get());
    }

    // Adds a note and opens it from the note tree.
    bool open(const QString& caption) {
        const Result<QString> id = window->library().lifecycle().addNote(1, caption, QModelIndex(), false);
        if (!id)
            return false;
        window->notePages().notesView->selectOnly(window->library().notes().tree().findById(id.value()));
        window->treeCommands().openFocusedNote();
        editor = window->editorSide().area().activeEditor();
        return editor != nullptr;
    }
};

} // namespace

// The formatting tool bar shows the style at the caret, also once the text set-up has changed its font, and
// in a note opened afterwards with that font as the default.
void PrintSideTest::textSetUpShowsTheNewFontInTheToolBar() {
    OpenNote note;
    QVERIFY(note.start());
    QTest::keyClicks(note.editor->editor(), QStringLiteral("Left early; the ferry was late."));
    const auto* fontBox = note.window->findChild<QComboBox*>(QStringLiteral("cb_Font"));
    const auto* sizeBox = note.window->findChild<QComboBox*>(QStringLiteral("cb_FontSize"));
    QString chosenFont;
    bool shown = false;
    QTimer::singleShot(0, note.window.get(), [&]() -> void {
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
    note.window->action(actions::IPAGESETUP)->trigger();
    QVERIFY(shown);
    QVERIFY(!chosenFont.isEmpty());
    QCOMPARE(fontBox->currentText(), chosenFont);
    QCOMPARE(sizeBox->currentText(), QStringLiteral("14"));

    // A new note starts in the font just made the default.
    QVERIFY(note.open(QStringLiteral("Ferry")));
    QCOMPARE(note.window->editorSide().area().activeEditor()->caption(), QStringLiteral("Ferry"));
    QCOMPARE(fontBox->currentText(), chosenFont);
    QCOMPARE(sizeBox->currentText(), QStringLiteral("14"));
}

// "Use as background" in the picture viewer shows the picture behind the note tree and the open notebook's
// notes at once, and keeps it for the next start.
void PrintSideTest::aViewerPictureBecomesTheBackgroundOfTheTreeAndItsNotes() {
    OpenNote note;
    QVERIFY(note.start());
    const QString picture = note.dir.filePath(QStringLiteral("sea.png"));
    QImage sea(40, 30, QImage::Format_RGB32);
    sea.fill(QColor(200, 230, 250));
    QVERIFY(sea.save(picture));
    PictureCommands& pictures = note.window->findChild<PictureSide*>()->commands();
    pictures.insertFiles({picture}, false);
    QTimer::singleShot(0, note.window.get(), [&pictures]() -> void {
        QVERIFY(pictures.viewer());
        pictures.viewer()->menuAction(QStringLiteral("SetBJ"))->trigger();
        pictures.viewer()->reject();
    });
    QVERIFY(pictures.openViewerAt(*note.editor, 0));

    const QString stored = SettingsFile(note.window->paths().settingsPath())
                               .read(QStringLiteral("JM"), QStringLiteral("BJ"))
                               .value();
    QVERIFY2(stored.contains(QStringLiteral("WallList/100User/")), qPrintable(stored));
    const QRgb shown =
        BackgroundCommands::treeBackground(*note.window->notePages().notesView).toImage().pixel(0, 0);
    QCOMPARE(QColor(shown), QColor(200, 230, 250));
    const QTextFrameFormat frame = note.editor->editor()->document()->rootFrame()->frameFormat();
    QCOMPARE(QColor(frame.background().texture().toImage().pixel(0, 0)), QColor(200, 230, 250));
    QVERIFY(note.dialogs.questions().isEmpty());

    // A notebook with a picture of its own keeps the new one as its own, so it shows again when the notebook
    // next opens; the default stays.
    const SettingsFile settings(note.window->paths().settingsPath());
    const QString ownKey = QStringLiteral("BJ") + note.window->library().openNotebookId();
    QVERIFY(settings.write(QStringLiteral("JM"), ownKey, picture).ok());
    QTimer::singleShot(0, note.window.get(), [&pictures]() -> void {
        pictures.viewer()->menuAction(QStringLiteral("SetBJ"))->trigger();
        pictures.viewer()->reject();
    });
    QVERIFY(pictures.openViewerAt(*note.editor, 0));
    const QString own = settings.read(QStringLiteral("JM"), ownKey).value();
    QVERIFY2(own.contains(QStringLiteral("WallList/100User/")) && own != stored, qPrintable(own));
    QCOMPARE(settings.read(QStringLiteral("JM"), QStringLiteral("BJ")).value(), stored);
    if (const QString folder = qEnvironmentVariable("ZK_SHOT_DIR"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(note.window->grab().save(folder + QStringLiteral("/viewer-background.png")));
    }
}

void PrintSideTest::pictureAndPrintCommandsNeedAnEditor() {
    QTemporaryDir dir;
    const QString programDir = dir.path() + QLatin1Char('/');
    QVERIFY(test::prepareProgramFolder(programDir, dir.filePath(QStringLiteral("run"))));
    const SettingsFile settings(AppPaths(programDir).settingsPath());
    for (const char* key : {"PvMML", "PvMMR", "PvMMT", "PvMMB"}) {
        QVERIFY(settings.write(QStringLiteral("SET"), QLatin1String(key), QStringLiteral("25")).ok());
    }
    QVERIFY(settings.write(QStringLiteral("SET"), QStringLiteral("PvTouM"), QStringLiteral("0")).ok());
    FakePlatform platform;
    platform.runtime = dir.filePath(QStringLiteral("run"));
    ScriptedDialogs dialogs;
    MainWindowSetup setup;
    setup.programDir = programDir;
    setup.languagePath = programDir + QStringLiteral("Language/ZelkorNoteBook_EN.SEK");
    setup.platform = &platform;
    setup.dialogs = &dialogs;
    MainWindow window(setup);
    QCOMPARE(window.libraryStart(), LibraryCommands::Start::Opened);
    window.prepareStart();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The printed page margins of the settings are the ones the print commands start from.
    QCOMPARE(window.state().printMargins, QMargins(25, 25, 25, 25));
    QVERIFY(!window.state().printBackground);
    for (const ActionName name :
         {actions::IImg2Ku, actions::IImgXLF, actions::IPRINT, actions::IPRINTPREVIEW}) {
        QAction* command = window.action(name);
        QVERIFY2(command->isEnabled(), qPrintable(command->objectName()));
        command->trigger();
    }
    QVERIFY(window.action(actions::IPAGESETUP)->isEnabled());
    QVERIFY(dialogs.questions().isEmpty());
}

QTEST_MAIN(PrintSideTest)
#include "PrintSideTest.moc"
