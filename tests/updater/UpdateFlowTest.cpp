#include "UpdaterFixture.h"
#include "app/UpdaterReplacement.h"
#include "common/AppPaths.h"
#include "platform/FakePlatform.h"
#include "store/ZipArchive.h"
#include "updater/AcceptedVersion.h"
#include "updater/PackageBuilder.h"
#include "updater/UpdateSession.h"
#include "updater/UpdateSettings.h"
#include "updater/VersionFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zk {
namespace {

using test::readBytes;
using test::writeBytes;

// Shared by buildPackage and run, so the package is encrypted and read with the same password.
const QString password = UpdateSettings::defaultPackagePassword();

// A program folder at V0.22 with its note program running (a stand-in process holding the receiver name),
// and an update server on 127.0.0.1.
class UpdateFlowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString program = dir.filePath(QStringLiteral("program"));
    QString notePath = program + QStringLiteral("/ZelkorNoteBook");
    QString language = program + QStringLiteral("/Language");
    QString server = dir.filePath(QStringLiteral("server"));
    QString runtime = dir.filePath(QStringLiteral("runtime"));
    QString closeMarker = dir.filePath(QStringLiteral("close-received"));
    FakePlatform platform;
    QProcess standIn;
    std::unique_ptr<test::HttpServer> http;
    test::RecordingView view;

    void SetUp() override {
        test::updaterApp();
        writeBytes(notePath, "#!/bin/sh\necho old\n");
        writeBytes(language + QStringLiteral("/TesmarSoftUp.cmd"), "#!/bin/sh\necho old updater\n");
        writeBytes(language + QStringLiteral("/ZelkorNoteBook_EN.SEK"),
                   "[UP]\nCap=Updater\nUpDon=Update done\nUpAsk=Install this update?\n");
        // An extra file under ZelkorDate, so that folderHash also covers a subfolder the package
        // does not touch.
        writeBytes(program + QStringLiteral("/ZelkorDate/526914691112923008.SKK"), "library");
        QDir().mkpath(language + QStringLiteral("/Upgrade"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // FakePlatform reports this runtime folder, the current uid and the note program's path as
        // the peer, which must agree with what the note process was started with.
        platform.runtime = runtime;
        platform.user = QString::number(::getuid());
        platform.peer = notePath;

        // The contents of the "new" folder become the package: a new note program, plus an updater
        // under Language/Upgrade for the next start to install.
        writeBytes(dir.filePath(QStringLiteral("new/ZelkorNoteBook")), "#!/bin/sh\necho new\n");
        writeBytes(dir.filePath(QStringLiteral("new/Language/Upgrade/TesmarSoftUp.cmd")),
                   "#!/bin/sh\necho new up\n");
        QDir().mkpath(server + QStringLiteral("/Up/ZR/JH"));
        QDir().mkpath(server + QStringLiteral("/pkg"));
        http = std::make_unique<test::HttpServer>(server);
        // running() is false when no port line was read from python3, so the whole test stops
        // here.
        ASSERT_TRUE(http->running());

        standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        standIn.start(QStringLiteral(ZK_NOTE_STAND_IN), {runtime, closeMarker});
        // The note process prints "ready" once it holds its receiver name; sessions started before
        // that could not reach it.
        ASSERT_TRUE(standIn.waitForReadyRead(10000));
        ASSERT_EQ(standIn.readLine().trimmed(), QByteArray("ready"));
    }

    // Kills the note process in case no test closed it, so no process outlives the fixture.
    void TearDown() override {
        standIn.kill();
        standIn.waitForFinished(5000);
    }

    QString versionAddress() const { return http->base() + QStringLiteral("/Up/ZR/JH/UPVer.Htm"); }
    QString versionFile() const { return server + QStringLiteral("/Up/ZR/JH/UPVer.Htm"); }
    QString packageFile() const { return server + QStringLiteral("/pkg/TMUP.SBG"); }

    // Unless sources are given, the only source is the server's TMUP.SBG. The list is padded with
    // empty strings to four entries, and the file expires 30 days from today unless a date is
    // passed.
    void publish(const QString& version, QStringList sources = {},
                 QDate expires = QDate::currentDate().addDays(30)) {
        if (sources.isEmpty())
            sources = {http->base() + QStringLiteral("/pkg/TMUP.SBG")};
        while (sources.size() < 4)
            sources.append(QString());
        VersionFile file;
        file.version = version;
        file.page = http->base() + QStringLiteral("/news.html");
        file.sources = sources;
        file.expires = expires;
        ASSERT_TRUE(file.writeSigned(versionFile(), test::releaseKeys().secretKey));
    }

    // Signs with the release secret key, so a package built here passes the signature check unless
    // a test spoils it afterwards.
    void buildPackage(const QString& version = QStringLiteral("V0.23"), const QString& path = {}) {
        PackageRequest request{dir.filePath(QStringLiteral("new")),
                               path.isEmpty() ? packageFile() : path,
                               version,
                               QStringLiteral("Version 0.23"),
                               password,
                               test::releaseKeys().secretKey};
        ASSERT_TRUE(zk::buildPackage(request));
    }

    // The running version can be overridden, so a test can run a second update on top of a first
    // one.
    UpdateSession::Outcome runOnline(const QString& running = QStringLiteral("V0.22")) {
        const UpdaterArguments args{QStringLiteral("ZelkorNoteBook_EN.SEK"),
                                    versionAddress(),
                                    notePath,
                                    running,
                                    QStringLiteral("TZelkorNoteM"),
                                    QStringLiteral("ZelkorNoteBook V0.22")};
        return run(args);
    }

    // A local run passes "1" in the version-address slot and the package path in the fourth slot,
    // with the last two empty.
    UpdateSession::Outcome runLocal(const QString& packagePath) {
        const UpdaterArguments args{
            QStringLiteral("ZelkorNoteBook_EN.SEK"), QStringLiteral("1"), notePath, packagePath, {}, {}};
        return run(args);
    }

    UpdateSession::Outcome run(const UpdaterArguments& args) {
        UpdaterConfig config;
        config.updaterDir = language;
        config.publicKey = test::releaseKeys().publicKey;
        config.packagePassword = password;
        config.today = QDate::currentDate();
        // 50 close attempts of 200 ms each give the note process up to 10 s to react. settleMs and
        // beepPauseMs are zero, so the run does not pause.
        config.closeWaitMs = 200;
        config.closeAttempts = 50;
        config.settleMs = 0;
        config.beepPauseMs = 0;
        UpdateSession session(config, args, view, platform);
        // A new session for each call, sharing the fixture's view and platform, so the view
        // records every run unless a test resets it.
        return session.run();
    }

    bool standInRunning() {
        // A zero wait lets QProcess notice an exit that has already happened, so state() is up to
        // date.
        standIn.waitForFinished(0);
        return standIn.state() == QProcess::Running;
    }
};

TEST_F(UpdateFlowTest, ClosesTheNoteProgramInstallsAndLeavesTheNewUpdaterForTheNextStart) {
    publish(QStringLiteral("V0.23"));
    buildPackage();

    // On failure, the collected error texts are printed to show why the install did not happen.
    ASSERT_EQ(runOnline(), UpdateSession::Outcome::Installed)
        << view.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(view.errors.isEmpty());
    // The note process writes what it received to closeMarker; "close" shows the session asked it
    // to end before replacing its file.
    EXPECT_EQ(readBytes(closeMarker), QByteArray("close"));
    EXPECT_TRUE(standIn.state() == QProcess::NotRunning || standIn.waitForFinished(5000));
    EXPECT_EQ(readBytes(notePath), QByteArray("#!/bin/sh\necho new\n"));
    EXPECT_EQ(view.captionText, QStringLiteral("Update done"));
    EXPECT_EQ(view.revealed, notePath);
    EXPECT_EQ(view.beeps, 1);
    EXPECT_EQ(view.page, http->base() + QStringLiteral("/news.html"));
    // Installing V0.23 stores 23 as the newest accepted number, which is used later to refuse
    // going back.
    EXPECT_EQ(AcceptedVersion(language + QStringLiteral("/ZelkorSystem/TesmarSoftUp.state")).newest(), 23);
    // The downloaded UPVer.ini and TMUP.SBG are gone. Only the updater from the package waits in
    // Upgrade, because the running updater cannot replace itself.
    EXPECT_EQ(QDir(language + QStringLiteral("/Upgrade")).entryList(QDir::Files),
              QStringList{QStringLiteral("TesmarSoftUp.cmd")});

    // The next start of the note program puts the waiting updater in place.
    ASSERT_TRUE(replaceWaitingUpdater(AppPaths(program)));
    EXPECT_EQ(readBytes(language + QStringLiteral("/TesmarSoftUp.cmd")),
              QByteArray("#!/bin/sh\necho new up\n"));
    // After moving, the waiting copy is removed and the installed one keeps the execute
    // permission.
    EXPECT_FALSE(QFile::exists(language + QStringLiteral("/Upgrade/TesmarSoftUp.cmd")));
    EXPECT_TRUE(QFileInfo(language + QStringLiteral("/TesmarSoftUp.cmd")).isExecutable());
}

TEST_F(UpdateFlowTest, SameVersionEndsSilentlyAndRemovesTheVersionFile) {
    publish(QStringLiteral("V0.22"));
    buildPackage();
    // The folder hash taken before the run shows the run changed no file, name or permission.
    const QByteArray before = test::folderHash(program);
    EXPECT_EQ(runOnline(), UpdateSession::Outcome::Ended);
    EXPECT_FALSE(view.shown);
    EXPECT_TRUE(view.errors.isEmpty());
    EXPECT_FALSE(QFile::exists(language + QStringLiteral("/Upgrade/UPVer.ini")));
    EXPECT_EQ(test::folderHash(program), before);
    // The same version must not close the note program.
    EXPECT_TRUE(standInRunning());
}

TEST_F(UpdateFlowTest, OnlyTheFirstNamedSourceIsUsed) {
    // Lowercase "v0.23" reads as 23. The empty first entry is skipped and the second entry is
    // used, so the missing third entry is never needed.
    publish(QStringLiteral("v0.23"), {QString(), http->base() + QStringLiteral("/pkg/TMUP.SBG"),
                                      http->base() + QStringLiteral("/pkg/missing.SBG")});
    buildPackage();
    EXPECT_EQ(runOnline(), UpdateSession::Outcome::Installed)
        << view.errors.join(QLatin1Char('\n')).toStdString();

    // An unreachable first source is not followed by the second: the description page stays.
    view = {};
    publish(QStringLiteral("V0.24"), {http->base() + QStringLiteral("/pkg/missing.SBG"),
                                      http->base() + QStringLiteral("/pkg/TMUP.SBG")});
    // With the first source missing, the session gives up without trying the working second
    // source. It ends in Waiting, with the window shown on the description page.
    EXPECT_EQ(runOnline(QStringLiteral("V0.23")), UpdateSession::Outcome::Waiting);
    EXPECT_TRUE(view.shown);
}

TEST_F(UpdateFlowTest, RefusesEveryUntrustedUpdateAndChangesNothing) {
    // Adds an entry with the given name to the built package, encrypted with AES-256 under the
    // package password, then signs the package again with the release key. The signature is
    // therefore valid and only the entry's path can cause the refusal.
    const auto spoilPackageEntries = [&](const QString& name) {
        return [this, name] {
            Result<ZipArchive> zip = ZipArchive::open(packageFile(), ZipArchive::Mode::Write);
            ASSERT_TRUE(zip);
            zip->setPassword(password);
            zip->setCipher(ZipCipher::Aes256);
            ASSERT_TRUE(zip->write(name, "#!/bin/sh\necho evil\n", kAttrArchive));
            ASSERT_TRUE(zip->commit());
            ASSERT_TRUE(signature::signFile(packageFile(), test::releaseKeys().secretKey));
        };
    };
    const struct {
        const char* name;
        std::function<void()> spoil;
        const char* message;
    } cases[] = {
        {"tampered package",
         [this] {
             QByteArray bytes = readBytes(packageFile());
             // Flips one bit of the middle byte, after the package was signed, so its signature no
             // longer matches.
             bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x40);
             writeBytes(packageFile(), bytes);
         },
         "does not match its signature"},
        {"tampered version file",
         [this] { writeBytes(versionFile(), readBytes(versionFile()).replace("V0.23", "V0.33")); },
         "does not match its signature"},
        {"unsigned package", [this] { QFile::remove(signature::signaturePathFor(packageFile())); },
         "not signed"},
        {"climbing entry", spoilPackageEntries(QStringLiteral("../outside")), "leaves the program folder"},
        {"climbing entry with backslashes", spoilPackageEntries(QStringLiteral("Language\\..\\..\\outside")),
         "leaves the program folder"},
        {"absolute entry", spoilPackageEntries(QStringLiteral("/tmp/outside")), "leaves the program folder"},
        {"expired version file",
         [this] { publish(QStringLiteral("V0.23"), {}, QDate::currentDate().addDays(-1)); }, "expired"},
        {"rolled-back version",
         [this] {
             // Accepting 30 beforehand puts the announced 23 below the newest accepted number.
             EXPECT_TRUE(
                 AcceptedVersion(language + QStringLiteral("/ZelkorSystem/TesmarSoftUp.state")).accept(30));
         },
         "going back is refused"},
        {"package of another version", [this] { buildPackage(QStringLiteral("V0.21")); },
         "not the announced"},
        {"package signed by a stranger",
         [this] { EXPECT_TRUE(signature::signFile(packageFile(), test::strangerKeys().secretKey)); },
         "does not match its signature"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no accepted version, a fresh version file and a fresh package, so
        // an earlier case cannot affect a later one.
        QFile::remove(language + QStringLiteral("/ZelkorSystem/TesmarSoftUp.state"));
        QDir(language + QStringLiteral("/ZelkorSystem")).removeRecursively();
        publish(QStringLiteral("V0.23"));
        buildPackage();
        c.spoil();
        view = {};
        // The hash is taken after spoiling, so any later change in the program folder is the
        // session's doing.
        const QByteArray before = test::folderHash(program);
        EXPECT_EQ(runOnline(), UpdateSession::Outcome::Ended);
        // Exactly one error is allowed, and it must name the reason given for the case.
        ASSERT_EQ(view.errors.size(), 1);
        EXPECT_TRUE(view.errors[0].contains(QString::fromUtf8(c.message))) << view.errors[0].toStdString();
        EXPECT_EQ(test::folderHash(program), before);
        // "../outside" taken from the program folder would land at dir/outside, as would the
        // backslash form if backslashes were treated as separators.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("outside"))));
        EXPECT_TRUE(standInRunning()) << "the note program was asked to close for an update that was refused";
    }
}

TEST_F(UpdateFlowTest, InsecureServerAddressIsRefused) {
    // Unlike the loopback server used by the other tests, a plain http address on another host is
    // refused.
    const UpdaterArguments args{QStringLiteral("ZelkorNoteBook_EN.SEK"),
                                QStringLiteral("http://example.org/UPVer.Htm"),
                                notePath,
                                QStringLiteral("V0.22"),
                                QStringLiteral("TZelkorNoteM"),
                                QString()};
    EXPECT_EQ(run(args), UpdateSession::Outcome::Ended);
    ASSERT_EQ(view.errors.size(), 1);
    EXPECT_TRUE(view.errors[0].contains(QStringLiteral("only fetched over HTTPS")));
}

TEST_F(UpdateFlowTest, LocalPackageIsShownAndInstalledOnlyAfterYes) {
    const QString dropped = dir.filePath(QStringLiteral("dropped.sbg"));
    buildPackage(QStringLiteral("V0.23"), dropped);
    const QByteArray before = test::folderHash(program);

    // The first pass answers No, so the package text and the question are shown but nothing may
    // change.
    view.answerYes = false;
    EXPECT_EQ(runLocal(dropped), UpdateSession::Outcome::Ended);
    EXPECT_EQ(view.text, QStringLiteral("Version 0.23"));
    ASSERT_EQ(view.questions.size(), 1);
    // The recorded question starts with the UpAsk text from the language file.
    EXPECT_TRUE(view.questions[0].startsWith(QStringLiteral("Install this update?")));
    EXPECT_EQ(test::folderHash(program), before);
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("/xx.txt")));

    view = {};
    view.answerYes = true;
    // The second pass answers Yes with the same package, which is then installed.
    EXPECT_EQ(runLocal(dropped), UpdateSession::Outcome::Installed);
    EXPECT_EQ(readBytes(notePath), QByteArray("#!/bin/sh\necho new\n"));
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("/xx.txt")));
    // The local install leaves the note process running, unlike the online install.
    EXPECT_TRUE(standInRunning());
}

} // namespace
} // namespace zk
