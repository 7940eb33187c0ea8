/*
 * Tests the main window against its designed commands, menus, pages, captions and start and
 * shutdown behaviour. Each slot works on a fresh program folder and a fake platform that records
 * shell and kill calls instead of running anything. Most slots build a window through makeWindow,
 * which fills a MainWindowSetup and calls prepareStart; a few start a whole NoteProgram instead.
 * init runs before every slot and cleanup after it, so slots that need other settings or files
 * write them before the window is made.
 */
#include "app/MainWindow.h"

#include "app/ActionNames.h"
#include "app/ActionTable.h"
#include "app/EditorSide.h"
#include "app/NoteProgram.h"
#include "common/AppPaths.h"
#include "common/AppSettings.h"
#include "common/IniDocument.h"
#include "common/LanguageText.h"
#include "common/SettingsFile.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "platform/CopyDataChannel.h"
#include "platform/FakePlatform.h"
#include "store/WordList.h"
#include "tests/support/ProgramFolder.h"
#include "ui/ApplyLanguage.h"
#include "ui/ScriptedDialogs.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <future>
#include <memory>
#include <thread>

using namespace zk;

namespace {

// Collects the object names of a menu's shown entries in order, skipping separators and hidden
// items. An entry that opens a submenu is named by that submenu's object name, so the menu tables
// below can list submenus next to commands.
QStringList visibleItemNames(const QMenu* menu) {
    QStringList names;
    for (const QAction* item : menu->actions()) {
        if (item->isSeparator() || !item->isVisible())
            continue;
        names << (item->menu() ? item->menu()->objectName() : item->objectName());
    }
    return names;
}

// Splits a space-separated list into names; empty parts are skipped, so a doubled or trailing
// space in a table string adds no empty name.
QStringList words(const char* text) {
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// QTest runs each private slot as one test, calling init before it and cleanup after it; a slot
// ending in _data supplies the rows for the slot of the same name without that ending.
class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everyCommandExistsOnceByName();
    void shortcutsAndEnablingAsDesigned();
    void menusHoldTheirCommandsInOrder();
    void editBoxesKeepTheirKeys();
    void sidePagesAndStatusBarAsDesigned();
    void captionsComeFromTheLanguageFile();
    void titleJoinsProgramNameEditionAndVersion();
    void firstShowRunsTheWeeklyUpdateCheck_data();
    void firstShowRunsTheWeeklyUpdateCheck();
    void captureCommandEndsTheRunningToolAndStartsANewOne();
    void droppedPackageStartsTheUpdaterInLocalMode();
    void closeRequestClosesWithoutSaveQuestions();
    void sessionEndSavesWithoutQuestionsAndKeepsThePreference();
    void secondStartHandsItsFileToTheRunningCopy();
    void startWithOneKeepsTheWindowOutOfSight();
    void editSwitchPictureFollowsItsState();
    void aSettingHidesTheDiaryPage();
    void firstStartOpensAWelcomeNoteInTheUsersLanguage_data();
    void firstStartOpensAWelcomeNoteInTheUsersLanguage();
    void anEmptyTreeSaysHowToAddANote();
    void helpSaysSoWhenNothingCanOpenIt();

private:
    // With the default empty languagePath the window is made without a language file.
    std::unique_ptr<MainWindow> makeWindow(const QString& languagePath = {});

    // Owns the temporary program folder that each window reads its settings, word list and
    // language files from; init makes it again for every slot.
    std::unique_ptr<test::ProgramFolder> folder_;
    // Windows get only a raw pointer to this fake through MainWindowSetup, so every window a slot
    // makes must be gone before cleanup resets it.
    std::unique_ptr<FakePlatform> platform_;
};

void MainWindowTest::init() {
    folder_ = std::make_unique<test::ProgramFolder>();
    QVERIFY(folder_->isValid());
    // The runtime folder must exist before the fake platform is pointed at it on the next lines.
    QVERIFY(QDir().mkpath(folder_->runtimeDir()));
    // The library of the program folder is made with the keys of the word list.
    QVERIFY(folder_->copyFromBuild(QStringLiteral("Language/ZelkorSystem/WDList/WDls.sek")));
    // The background picture is copied into the folder as well.
    QVERIFY(folder_->copyFromBuild(QStringLiteral("Language/Background/bj.jpg")));
    platform_ = std::make_unique<FakePlatform>();
    platform_->runtime = folder_->runtimeDir();
    // Only the welcome test wants the note of a first start.
    QVERIFY(AppSettings::writeFlag(SettingsFile(AppPaths(folder_->path()).settingsPath()),
                                   AppSettings::Flag::WelcomeGiven, true));
}

void MainWindowTest::cleanup() {
    // The fake platform is released before the folder that its runtime path points into is
    // removed.
    platform_.reset();
    folder_.reset();
}

std::unique_ptr<MainWindow> MainWindowTest::makeWindow(const QString& languagePath) {
    MainWindowSetup setup;
    // The program folder is handed over with a trailing separator.
    setup.programDir = folder_->path() + QLatin1Char('/');
    setup.languagePath = languagePath;
    setup.readmeName = QStringLiteral("Readme GB.txt");
    setup.platform = platform_.get();
    auto window = std::make_unique<MainWindow>(setup);
    // prepareStart runs right after construction, so every window a slot gets from here has
    // finished its start preparation.
    window->prepareStart();
    return window;
}

// Checks three rules: no two named actions share an object name, every entry of both designed
// tables is found through action() with its designed caption, and no two named menus share an
// object name.
void MainWindowTest::everyCommandExistsOnceByName() {
    const auto window = makeWindow();
    QSet<QString> seen;
    for (const QAction* action : window->findChildren<QAction*>()) {
        // Actions with an empty object name, such as separators, are left out of the uniqueness
        // check.
        if (action->objectName().isEmpty())
            continue;
        QVERIFY2(!seen.contains(action->objectName()), qPrintable(action->objectName()));
        seen.insert(action->objectName());
    }
    // actionTable and menuItemTable are checked the same way: a missing action fails with the
    // designed name, and a caption is compared as UTF-8 text.
    for (const auto& table : {actionTable(), menuItemTable()}) {
        for (const DesignedAction& designed : table) {
            const QAction* action = window->action(designed.name);
            QVERIFY2(action, qPrintable(designed.name.objectName()));
            QCOMPARE(action->text(), QString::fromUtf8(designed.caption));
        }
    }
    QSet<QString> menus;
    for (const QMenu* menu : window->findChildren<QMenu*>()) {
        if (menu->objectName().isEmpty())
            continue;
        QVERIFY2(!menus.contains(menu->objectName()), qPrintable(menu->objectName()));
        menus.insert(menu->objectName());
    }
}

void MainWindowTest::shortcutsAndEnablingAsDesigned() {
    const auto window = makeWindow();
    using namespace actions;
    // Each row pairs a command with the exact key sequence it must carry; every other shortcut is
    // left unchecked.
    const struct {
        ActionName name;
        QKeySequence keys;
    } shortcuts[] = {
        {ACloseCX, QKeySequence(Qt::ALT | Qt::Key_F4)},
        {AHelp, QKeySequence(Qt::Key_F1)},
        {BJchongMM, QKeySequence(Qt::Key_F2)},
        {BJEdit, QKeySequence(Qt::Key_F5)},
        {BJWindowsM, QKeySequence(Qt::Key_F6)},
        {BJdel, QKeySequence(Qt::Key_Delete)},
        {ISaveDoc, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {IFIND, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {BJLiShi, QKeySequence(Qt::CTRL | Qt::Key_H)},
        {SQnew, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {IPASTEtxt, QKeySequence(Qt::CTRL | Qt::Key_T)},
        {IREDO, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {IDLEeter, QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {IImg2Ku, QKeySequence(Qt::Key_Insert)},
        {IImgXLF, QKeySequence(Qt::CTRL | Qt::Key_Insert)},
    };
    for (const auto& c : shortcuts)
        QCOMPARE(window->action(c.name)->shortcut(), c.keys);

    // Hidden commands have nothing to do and must not look usable.
    for (const ActionName name : {GKshow, BJShowXKu})
        QVERIFY2(!window->action(name)->isEnabled(), qPrintable(name.objectName()));
    // A sample of commands that must be usable straight after start; the failure message names the
    // first one that is not.
    for (const ActionName name : {ACloseCX, TOP,    Windows1, ShowSave, CWPLtit, CWPLWindow, RedMe, BJLisAdd,
                                  BJdel,    setPS,  IBOLD,    IPASTE,   JM2,     SQnew,      SQdel, IPRINT,
                                  AHelp,    AHpage, GKnew,    GKChMM,   GKdel,   GKMax,      Gpx1})
        QVERIFY2(window->action(name)->isEnabled(), qPrintable(name.objectName()));
}

void MainWindowTest::menusHoldTheirCommandsInOrder() {
    const auto window = makeWindow();
    QStringList topLevel;
    // Every menu bar entry is read through its submenu, so the bar is expected to hold only
    // submenu entries.
    for (const QAction* item : window->menuBar()->actions())
        topLevel << item->menu()->objectName();
    QCOMPARE(topLevel, words("File Op Edit Format Ins Setup Window Tool Help"));

    // Each row names a menu by object name and lists its visible entries in order; the last three
    // rows are pop-up menus, which are found by object name like the menu bar's menus.
    const struct {
        const char* menu;
        const char* items;
    } menus[] = {
        {"File", "BJImport DaoChuBJku1 BJSaveAs SyncNow SyncSet IPRINTPREVIEW IPRINT ACloseCX"},
        {"Op", "BJEdit BJWindowsM BJShJi BJHouTui BJQianJing BJShang BJXia NewBJBut BJLisAddSame BJLisAdd "
               "ISaveDoc"},
        {"Edit", "IUNDO IREDO ICOPY ICUT IPASTE IPASTEtxt IDELETE ISELECTALL IFIND BJLiShi"},
        {"Format",
         "IFONT ILineColor ILineColorMov IBOLD IITALIC IUNDERLINE ILEFT ICENTER IRIGHT IJustify IBullet "
         "INumber IINDENT IOUTDENT IUPB IDowB"},
        {"Ins", "IILINE ITable ITabRowAdd ITabRowDel ITabColAdd ITabColDel IImgXLF IImg2Ku IPageBreak "
                "IOutPageBreak IHYPERLINK IUNLINK BJLink BJLinkList"},
        {"Setup", "ShowSave IPAGESETUP setPS Windows1"},
        {"Window", "JM1 JM2 JM3 JM4 JM0 AcerC TOP ABJall AResBJ"},
        {"Tool", "cutJX cutDQWindos cutZM cutClssW cutWeb"},
        {"Help", "AUP RedMe AHelp AHpage"},
        {"PopupMenuTR", "cutJX cutDQWindos cutZM cutClssW cutWeb TOP RedMe AHelp AHpage ACloseCX"},
        {"PopupMenuLis", "BJLisAddSame BJLisAdd BJchongMM BJdel BJup SQnew BJFanSe BJSeAll BJUnSe BJListSize "
                         "BJListTime ABJall "
                         "DaoCuBBK"},
        {"PopupMenuRJ", "BJchongMM BJdel BJup BJListTime BJListSize BJFanSe BJSeAll BJUnSe"},
    };
    // Hidden entries are left out by visibleItemNames, so a row lists only what a user sees.
    for (const auto& m : menus) {
        const auto* menu = window->findChild<QMenu*>(QLatin1String(m.menu));
        QVERIFY2(menu, m.menu);
        QCOMPARE(visibleItemNames(menu), words(m.items));
    }
    // The look items are one radio group with the designed look checked.
    QVERIFY(window->action(actions::JM1)->isChecked());
    // An exclusive group means checking another look item unchecks JM1.
    QVERIFY(window->action(actions::JM1)->actionGroup()->isExclusive());
}

void MainWindowTest::editBoxesKeepTheirKeys() {
    const auto window = makeWindow();
    // Enabled as they will be once their commands work: three share Delete and two share Ctrl+A, yet an
    // edit box keeps both keys.
    int triggered = 0;
    // Six commands are enabled and counted; any trigger would mean the window took the key away
    // from the focused edit box.
    for (const ActionName name : {actions::BJdel, actions::IDELETE, actions::SQdel, actions::BJSeAll,
                                  actions::ISELECTALL, actions::ICOPY}) {
        window->action(name)->setEnabled(true);
        connect(window->action(name), &QAction::triggered, this, [&triggered] { ++triggered; });
    }
    // The window must be active so that the key clicks reach the focused line edit.
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* sizeBox = window->findChild<QComboBox*>(QStringLiteral("cb_FontSize"));
    QLineEdit* edit = sizeBox->lineEdit();
    edit->setFocus();
    edit->setText(QStringLiteral("12"));
    // With the cursor at the start, Delete removes the character after it: "12" becomes "2".
    edit->setCursorPosition(0);

    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QStringLiteral("2"));
    // Ctrl+A selects the whole text of the edit box, here "2", instead of running BJSeAll or
    // ISELECTALL.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->selectedText(), QStringLiteral("2"));
    QCOMPARE(triggered, 0);
}

void MainWindowTest::sidePagesAndStatusBarAsDesigned() {
    const auto window = makeWindow();
    const QTabWidget* pages = window->clientArea().pages;
    QCOMPARE(pages->objectName(), QStringLiteral("PageLis"));
    QStringList names;
    QStringList offered;
    // Collects all eight page names in tab order, and separately those whose tabs are visible;
    // TabSheetGX and TabSheetYY exist but are not offered.
    for (int i = 0; i < pages->count(); ++i) {
        names << pages->widget(i)->objectName();
        if (pages->isTabVisible(i))
            offered << pages->widget(i)->objectName();
    }
    QCOMPARE(
        names,
        words("TabSheetBJ TabSheetRJ TabSheetGX TabSheetSQ TabSheetSS TabSheetYY TabSheetRL TabSheetHS"));
    QCOMPARE(offered, words("TabSheetBJ TabSheetRJ TabSheetSQ TabSheetSS TabSheetRL TabSheetHS"));
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheetBJ"));

    const StatusArea& status = window->statusArea();
    // Minimum widths of the status panels, by panel index, from the first panel to the last.
    const int widths[] = {220, 170, 170, 120, 120, 150};
    for (int i = 0; i < StatusArea::PanelCount; ++i) {
        QCOMPARE(status.panels()[i]->parentWidget(), window->statusBar());
        QCOMPARE(status.panels()[i]->minimumWidth(), widths[i]);
    }
    // The first gauge sits in its own panel and is shown at zero; the second sits in the selection
    // panel and starts hidden.
    QCOMPARE(status.gauge1->parentWidget(), status.gaugePanel);
    QCOMPARE(status.gauge2->parentWidget(), status.selection);
    QCOMPARE(status.gauge1->value(), 0);
    QVERIFY(status.gauge2->isHidden());
    QVERIFY(!status.gauge1->isHidden());
}

void MainWindowTest::captionsComeFromTheLanguageFile() {
    const QString path = test::builtProgramDir() + QStringLiteral("/Language/ZelkorNoteBook_GB.SEK");
    // The test skips instead of failing when the build has no such language file.
    if (!QFile::exists(path))
        QSKIP("The Simplified Chinese language file is not in the program folder yet.");
    const Result<IniDocument> file = IniDocument::load(path);
    QVERIFY(file.ok());
    const IniDocument& texts = file.value();
    const auto window = makeWindow(path);

    int checked = 0;
    // For each key of a section that ends in "->C" and has a non-blank value, the three-character
    // ending is cut off to get an object name, e.g. "AHelp->C" gives "AHelp". textOf returns the
    // shown text for that name, or nullopt when the window has no such object in that section, in
    // which case the key is skipped; otherwise the trimmed value must match and the key is
    // counted.
    const auto compare = [&](const QString& section, const auto& textOf) {
        for (const QString& key : texts.keys(section)) {
            if (!key.endsWith(QLatin1String("->C")) || texts.value(section, key).trimmed().isEmpty())
                continue;
            const QString name = key.chopped(3);
            const std::optional<QString> shown = textOf(name);
            if (!shown)
                continue;
            QVERIFY2(*shown == texts.value(section, key).trimmed(),
                     qPrintable(section + QLatin1Char('/') + key));
            ++checked;
        }
    };
    // Only actions whose language section is "AT" are compared here, so a name that also appears
    // in another section is not checked twice.
    compare(QStringLiteral("AT"), [&](const QString& name) -> std::optional<QString> {
        const QAction* action = window->findChild<QAction*>(name);
        if (!action || languageSectionOf(action) != QLatin1String("AT"))
            return std::nullopt;
        return action->text();
    });
    // A menu directly on the menu bar is compared by its title; any other name must be a
    // non-separator action of the "Menu" section.
    compare(QStringLiteral("Menu"), [&](const QString& name) -> std::optional<QString> {
        if (const auto* menu = window->findChild<QMenu*>(name); menu && menu->parent() == window->menuBar())
            return menu->title();
        const QAction* item = window->findChild<QAction*>(name);
        if (!item || item->isSeparator() || languageSectionOf(item) != QLatin1String("Menu"))
            return std::nullopt;
        return item->text();
    });
    compare(QStringLiteral("TabSheet"), [&](const QString& name) -> std::optional<QString> {
        const QTabWidget* pages = window->clientArea().pages;
        // A name with no matching page gives an index below zero and is skipped.
        const int index = pages->indexOf(window->findChild<QWidget*>(name));
        if (index < 0)
            return std::nullopt;
        return pages->tabText(index);
    });
    // Requiring more than 100 matches makes the test fail when the key format stops matching and
    // every key is skipped.
    QVERIFY2(checked > 100, qPrintable(QString::number(checked)));

    // The window title must start with the caption from the CAP section, and the status greeting
    // must equal the Mess/Styc text.
    const LanguageText language(path);
    const QString cap = language.text(QStringLiteral("CAP"), QStringLiteral("cap"));
    QVERIFY(!cap.isEmpty());
    QVERIFY(window->windowTitle().startsWith(cap));
    QVERIFY(window->windowTitle().endsWith(QStringLiteral(" V0.22")));
    QCOMPARE(window->statusArea().greeting->text(),
             language.text(QStringLiteral("Mess"), QStringLiteral("Styc")));
}

void MainWindowTest::titleJoinsProgramNameEditionAndVersion() {
    const AppPaths paths(folder_->path());
    // Builds a word list of kTitleLine + 5 lines, all "key" except the title line; the line is
    // stored with a leading space, and the expected title has one space between the caption and
    // that line.
    QStringList lines(WordList::kTitleLine + 5, QStringLiteral("key"));
    lines[WordList::kTitleLine] = QStringLiteral(" 2012");
    QVERIFY(QDir().mkpath(paths.systemDir() + QStringLiteral("WDList")));
    // The word list is written with the default file key so that the window can read it back.
    QVERIFY(WordList::write(paths.wordListPath(), lines, WordList::defaultFileKey()).ok());
    const QString language = paths.languageDir() + QStringLiteral("ZelkorNoteBook_EN.SEK");
    QFile file(language);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A minimal language file that holds only the caption the title starts with.
    file.write("[CAP]\ncap = Zelkor (notes)\n");
    file.close();

    const auto window = makeWindow(language);
    QCOMPARE(window->applicationTitle(), QStringLiteral("Zelkor (notes) 2012"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Zelkor (notes) 2012 V0.22"));
}

void MainWindowTest::firstShowRunsTheWeeklyUpdateCheck_data() {
    // A daysAgo of 0 writes no last check at all; a negative value puts the last check in the
    // future, and that case is expected to be due too.
    QTest::addColumn<int>("daysAgo"); // 0: never checked
    QTest::addColumn<bool>("due");
    QTest::newRow("never checked") << 0 << true;
    QTest::newRow("six days ago") << 6 << false;
    QTest::newRow("eight days ahead") << -8 << true;
}

void MainWindowTest::firstShowRunsTheWeeklyUpdateCheck() {
    QFETCH(int, daysAgo);
    QFETCH(bool, due);
    const AppPaths paths(folder_->path());
    // Rows with a last check store it that many days back from now before the window is made.
    if (daysAgo != 0) {
        const QDateTime checked = QDateTime::currentDateTime().addDays(-daysAgo);
        QVERIFY(AppSettings::writeLastUpdateCheck(SettingsFile(paths.settingsPath()), checked).ok());
    }
    // OnTop is stored as 1 so that each row also checks that TOP is restored as checked with the
    // stays-on-top flag.
    QVERIFY(SettingsFile(paths.settingsPath())
                .write(QStringLiteral("SET"), QStringLiteral("OnTop"), QStringLiteral("1")));

    const auto window = makeWindow();
    QSignalSpy updateCheck(window.get(), &MainWindow::updateCheckDue);
    QSignalSpy firstShown(window.get(), &MainWindow::firstShown);
    // Showing, hiding and showing again must emit firstShown only once, and the update check at
    // most once.
    window->show();
    window->hide();
    window->show();
    QCOMPARE(firstShown.count(), 1);
    QCOMPARE(updateCheck.count(), due ? 1 : 0);
    // Counts the recorded shell calls that start the updater script; it must be started exactly
    // when the check is due.
    const auto updaterStarts = std::count_if(platform_->shellCalls.cbegin(), platform_->shellCalls.cend(),
                                             [](const FakePlatform::ShellCall& call) {
                                                 return call.file.endsWith(QLatin1String("TesmarSoftUp.cmd"));
                                             });
    QCOMPARE(updaterStarts, due ? 1 : 0);
    QVERIFY(window->action(actions::TOP)->isChecked());
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
}

void MainWindowTest::captureCommandEndsTheRunningToolAndStartsANewOne() {
    const QString tool = folder_->path() + QStringLiteral("/Language/Capvane2ZR.cmd");
    const auto window = makeWindow();

    // With no capture tool in the folder, the command starts nothing.
    window->action(actions::cutZM)->trigger();
    QVERIFY2(platform_->shellCalls.isEmpty(), "a missing capture tool is never started");

    // An empty file is enough for the tool to count as present.
    QFile file(tool);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    window->action(actions::cutZM)->trigger();
    // The running tool is ended by its file name before the new one is started once with
    // parameters "3".
    QCOMPARE(platform_->killCalls, QStringList{QStringLiteral("Capvane2ZR.cmd")});
    QCOMPARE(platform_->shellCalls.size(), 1);
    // Paths are compared in canonical form because the recorded path may be spelled differently
    // from the one built here.
    QCOMPARE(QFileInfo(platform_->shellCalls.first().file).canonicalFilePath(),
             QFileInfo(tool).canonicalFilePath());
    QCOMPARE(platform_->shellCalls.first().parameters, QStringLiteral("3"));
}

void MainWindowTest::droppedPackageStartsTheUpdaterInLocalMode() {
    const auto window = makeWindow();
    // The package file is never created; only its dropped path is checked.
    const QString package = folder_->filePath(QStringLiteral("TMUP.SBG"));
    const QString note = folder_->filePath(QStringLiteral("a.txt"));
    QFile noteFile(note);
    QVERIFY(noteFile.open(QIODevice::WriteOnly));
    noteFile.write("dropped before the package");
    noteFile.close();
    auto* data = new QMimeData;
    // The plain note is listed before the package, yet only one shell call may follow.
    data->setUrls({QUrl::fromLocalFile(note), QUrl::fromLocalFile(package)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    // The drop is delivered only after the enter event was accepted, as a real drag would do.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    // The events do not own the mime data, so it is freed here after both have been sent.
    delete data;

    QCOMPARE(platform_->shellCalls.size(), 1);
    QVERIFY(platform_->shellCalls.first().file.endsWith(QLatin1String("TesmarSoftUp.cmd")));
    QVERIFY2(platform_->shellCalls.first().parameters.contains(package),
             qPrintable(platform_->shellCalls.first().parameters));
}

void MainWindowTest::closeRequestClosesWithoutSaveQuestions() {
    // A whole program is started so that the copy-data channel is listening on the running window.
    NoteProgram program(*platform_, folder_->path());
    QVERIFY(program.start({}));
    MainWindow* window = program.window();
    QVERIFY(window->isVisible());
    // One blank subwindow gives the close request one editor to save, and ShowSave is checked so
    // that the test can see whether the question is switched off during closing.
    window->clientArea().mdiArea->addSubWindow(new QWidget)->show();
    window->action(actions::ShowSave)->setChecked(true);

    int saves = 0;
    bool askedFirst = true;
    bool explicitSave = false;
    // Records, at the moment of each save request, whether ShowSave was still checked and the flag
    // the request carried.
    connect(window, &MainWindow::saveEditorRequested, this, [&](QMdiSubWindow*, bool asked) {
        ++saves;
        askedFirst = window->action(actions::ShowSave)->isChecked();
        explicitSave = asked;
    });
    QSignalSpy finished(&program, &NoteProgram::finished);

    bool answered = false;
    // The message is sent from another thread because sending waits up to 5000 ms for an answer,
    // which the main thread can only give while QTRY_COMPARE runs its event loop.
    std::thread updater([&] {
        answered = CopyDataChannel::sendCopyData(QStringLiteral("TZelkorNoteM"), QStringLiteral("CLOSE"),
                                                 5000, *platform_);
    });
    QTRY_COMPARE(finished.count(), 1);
    // The thread is joined only after the program has finished, so answered is read after the
    // sender wrote it.
    updater.join();
    QVERIFY(answered);
    // Exactly one save, with the question switched off and the save flag set, and the window is
    // hidden at the end.
    QCOMPARE(saves, 1);
    QVERIFY(!askedFirst);
    QVERIFY(explicitSave);
    QVERIFY(!window->isVisible());
}

void MainWindowTest::sessionEndSavesWithoutQuestionsAndKeepsThePreference() {
    const SettingsFile settings(AppPaths(folder_->path()).settingsPath());
    // ShowSave is stored as 1 so that the test can check that ending the session does not store
    // the switched-off state.
    QVERIFY(settings.write(QStringLiteral("SET"), QStringLiteral("ShowSave"), QStringLiteral("1")));
    const auto window = makeWindow();
    window->show();
    QVERIFY(window->action(actions::ShowSave)->isChecked());
    // Two blank subwindows give endSession two editors to save.
    window->clientArea().mdiArea->addSubWindow(new QWidget)->show();
    window->clientArea().mdiArea->addSubWindow(new QWidget)->show();

    QList<bool> askedFirst;
    connect(window.get(), &MainWindow::saveEditorRequested, this,
            [&](QMdiSubWindow*) { askedFirst << window->action(actions::ShowSave)->isChecked(); });
    window->endSession();
    // One save request per subwindow, each with ShowSave unchecked, and the stored preference is
    // still 1 afterwards.
    QCOMPARE(askedFirst, (QList<bool>{false, false}));
    QCOMPARE(settings.read(QStringLiteral("SET"), QStringLiteral("ShowSave")).value(), QStringLiteral("1"));
}

void MainWindowTest::secondStartHandsItsFileToTheRunningCopy() {
    NoteProgram first(*platform_, folder_->path());
    // The first program becomes the running copy; the later starts find it and hand over instead.
    QVERIFY(first.start({}));
    QSignalSpy handedOver(first.window(), &MainWindow::fileHandedOver);

    const QString file = folder_->filePath(QStringLiteral("Plan.txt"));
    QFile text(file);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.close();

    // Each second start runs on its own thread through std::async; get() waits for its result, and
    // false means it did not start a window of its own.
    const auto startAgain = [this](const QStringList& arguments) {
        return std::async(std::launch::async, [this, arguments] {
            NoteProgram second(*platform_, folder_->path());
            return second.start(arguments);
        });
    };
    // The first QTRY_COMPARE lets the main event loop receive the handed-over file while the
    // second start is still waiting.
    auto withFile = startAgain({file});
    QTRY_COMPARE(handedOver.count(), 1);
    QCOMPARE(handedOver.at(0).at(0).toString(), file);
    QCOMPARE(withFile.get(), false);

    // Neither a missing file nor the close word reaches the running copy. The file handed over once more
    // arrives after anything they might have sent.
    QCOMPARE(startAgain({folder_->filePath(QStringLiteral("missing.txt"))}).get(), false);
    QCOMPARE(startAgain({QStringLiteral("close")}).get(), false);
    // The existing file is handed over again last; the second signal must carry it, and no signal
    // may come from the missing file or from "close".
    QCOMPARE(startAgain({file}).get(), false);
    QTRY_COMPARE(handedOver.count(), 2);
    QCOMPARE(handedOver.at(1).at(0).toString(), file);
    // The "close" argument left the running window visible.
    QVERIFY(first.window()->isVisible());
}

void MainWindowTest::startWithOneKeepsTheWindowOutOfSight() {
    NoteProgram program(*platform_, folder_->path());
    // With argument "1" the window is hidden when a system tray is available, and minimized
    // otherwise.
    QVERIFY(program.start({QStringLiteral("1")}));
    if (QSystemTrayIcon::isSystemTrayAvailable())
        QVERIFY(!program.window()->isVisible());
    else
        QVERIFY(program.window()->isMinimized());

    // The exit command of the tray menu works while the window is out of sight.
    QSignalSpy finished(&program, &NoteProgram::finished);
    program.window()->action(actions::ACloseCX)->trigger();
    // The program finishes right away when the exit command is triggered, with no event loop in
    // between.
    QCOMPARE(finished.count(), 1);
}

void MainWindowTest::editSwitchPictureFollowsItsState() {
    const auto window = makeWindow();
    QAction* editSwitch = window->action(actions::BJEdit);
    // BJEdit starts checked; its 24x24 picture is compared before and after each toggle.
    QVERIFY(editSwitch->isChecked());
    const QImage editable = editSwitch->icon().pixmap(24, 24).toImage();
    editSwitch->trigger();
    QVERIFY(!editSwitch->isChecked());
    const QImage readOnly = editSwitch->icon().pixmap(24, 24).toImage();
    QVERIFY(readOnly != editable);
    editSwitch->trigger();
    // Toggling back must give exactly the picture of the checked state.
    QCOMPARE(editSwitch->icon().pixmap(24, 24).toImage(), editable);
}

void MainWindowTest::aSettingHidesTheDiaryPage() {
    const SettingsFile settings(AppPaths(folder_->path()).settingsPath());
    // The flag is written before the window is made, since the page is hidden while the window is
    // built.
    QVERIFY(AppSettings::writeFlag(settings, AppSettings::Flag::DiaryShown, false));
    const auto window = makeWindow();
    const QTabWidget* pages = window->clientArea().pages;
    QVERIFY(!pages->isTabVisible(pages->indexOf(window->clientArea().diaryPage)));
}

// Each row names a language file, the caption the welcome note must have, and words its text must
// contain.
void MainWindowTest::firstStartOpensAWelcomeNoteInTheUsersLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("words");
    QTest::newRow("GB") << "ZelkorNoteBook_GB.SEK" << QString::fromUtf8("欢迎使用")
                        << QString::fromUtf8("添加笔记");
    QTest::newRow("BG5") << "ZelkorNoteBook_BG5.SEK" << QString::fromUtf8("歡迎使用")
                         << QString::fromUtf8("添加筆記");
    QTest::newRow("EN") << "ZelkorNoteBook_EN.SEK"
                        << "Welcome"
                        << "Adding notes";
}

void MainWindowTest::firstStartOpensAWelcomeNoteInTheUsersLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, caption);
    QFETCH(QString, words);
    const AppPaths paths(folder_->path());
    // Only the language of this row is copied into the folder, and WelcomeGiven is cleared so that
    // the start counts as a first start.
    QVERIFY(folder_->copyFromBuild(QStringLiteral("Language/") + language));
    QVERIFY(
        AppSettings::writeFlag(SettingsFile(paths.settingsPath()), AppSettings::Flag::WelcomeGiven, false));
    {
        // The first window lives in this block so that it is destroyed before the second start on
        // the same folder.
        const auto window = makeWindow(paths.languageDir() + language);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const NoteTreeView* tree = window->notePages().notesView;
        // The tree holds only the welcome note, and it is the one selected node.
        QCOMPARE(tree->model()->rowCount(), 1);
        const QModelIndex welcome = tree->model()->index(0, 0);
        QCOMPARE(welcome.data().toString(), caption);
        QCOMPARE(tree->selectedNodes(), QModelIndexList{welcome});
        const NoteEditorWindow* editor = window->editorSide().area().activeEditor();
        QVERIFY(editor);
        const QString text = editor->editor()->toPlainText();
        // The welcome text must contain the row's words and both shortcuts; the failure message
        // shows the whole text.
        QVERIFY2(text.contains(words) && text.contains(QStringLiteral("Ctrl+N")) &&
                     text.contains(QStringLiteral("Ctrl+Q")),
                 qPrintable(text));
        // Unchecked before the block ends, so that the window closes the welcome editor without a
        // save question.
        window->action(actions::ShowSave)->setChecked(false);
    }
    const auto again = makeWindow(paths.languageDir() + language);
    again->show();
    QVERIFY(QTest::qWaitForWindowExposed(again.get()));
    // The second start finds the welcome already given and adds no second note.
    QCOMPARE(again->notePages().notesView->model()->rowCount(), 1);
}

void MainWindowTest::anEmptyTreeSaysHowToAddANote() {
    const AppPaths paths(folder_->path());
    // WelcomeGiven stays set from init, so the tree starts empty.
    QVERIFY(folder_->copyFromBuild(QStringLiteral("Language/ZelkorNoteBook_EN.SEK")));
    const auto window = makeWindow(paths.languageDir() + QStringLiteral("ZelkorNoteBook_EN.SEK"));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    NoteTreeView* tree = window->notePages().notesView;
    QCOMPARE(tree->model()->rowCount(), 0);
    QCOMPARE(tree->emptyHint(), QStringLiteral("No notes yet: press Ctrl+N to add one"));
    // The hint is drawn where the notes would be.
    const QImage shown = tree->viewport()->grab().toImage();
    // A pixel near the bottom-right corner is taken as the empty background colour.
    const QColor base = shown.pixelColor(shown.width() - 2, shown.height() - 2);
    int inked = 0;
    // Counts pixels in the top quarter of the viewport that differ from the background; more than
    // 30 means the hint was drawn there.
    for (int y = 0; y < shown.height() / 4; ++y)
        for (int x = 0; x < shown.width(); ++x)
            inked += shown.pixelColor(x, y) != base ? 1 : 0;
    QVERIFY(inked > 30);
}

void MainWindowTest::helpSaysSoWhenNothingCanOpenIt() {
    // Every shell call is told that no program is associated with the file.
    platform_->shellResult = ShellNoAssociation;
    // A local setup with ScriptedDialogs records the message instead of showing a dialog, so the
    // test does not block.
    ScriptedDialogs dialogs;
    MainWindowSetup setup;
    setup.programDir = folder_->path() + QLatin1Char('/');
    setup.readmeName = QStringLiteral("Readme GB.txt");
    setup.platform = platform_.get();
    setup.dialogs = &dialogs;
    MainWindow window(setup);
    window.prepareStart();
    window.action(actions::RedMe)->trigger();
    // Exactly one message names the readme file, and the hints panel of the status bar names it
    // too.
    QCOMPARE(dialogs.questions().size(), 1);
    QVERIFY(dialogs.questions().first().text.contains(QStringLiteral("Readme GB.txt")));
    QVERIFY(window.statusArea().hints->text().contains(QStringLiteral("Readme GB.txt")));
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
