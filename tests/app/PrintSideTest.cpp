#include "TestProgramFolder.h"
#include "app/ZelkorNoteM.h"
#include "common/AppPaths.h"
#include "common/SettingsFile.h"
#include "platform/FakePlatform.h"
#include "ui/ScriptedDialogs.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace zk;

class PrintSideTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pictureAndPrintCommandsNeedAnEditor();
};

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
    TZelkorNoteM window(setup);
    QCOMPARE(window.libraryStart(), LibraryCommands::Start::Opened);
    window.FormCreate();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The printed page margins of the settings are the ones the print commands start from.
    QCOMPARE(window.state().printMargins, QMargins(25, 25, 25, 25));
    QVERIFY(!window.state().printBackground);
    for (const char* name : {"IImg2Ku", "IImgXLF", "IPRINT", "IPRINTPREVIEW"}) {
        QAction* command = window.action(QLatin1String(name));
        QVERIFY2(command->isEnabled(), name);
        command->trigger();
    }
    QVERIFY(window.action(QStringLiteral("IPAGESETUP"))->isEnabled());
    QVERIFY(dialogs.questions().isEmpty());
}

QTEST_MAIN(PrintSideTest)
#include "PrintSideTest.moc"
