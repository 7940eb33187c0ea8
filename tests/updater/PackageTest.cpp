/*
 * Tests update packages. The cases cover the entry-name rules of safeRelativePath, building a
 * signed, password-protected package and installing it over an older program folder, and reading
 * the archive with the external unzip tool. They also cover refusing a foreign key or a wrong
 * password, an install that fails part-way, the builder's input checks, and the command-line
 * packaging tool end to end. Fixture tests write a fresh source and target folder each time, and
 * build and open share one password and the test release keys.
 */
#include "UpdaterFixture.h"
#include "store/ZipArchive.h"
#include "updater/PackageBuilder.h"
#include "updater/UpdatePackage.h"
#include "updater/UpdateSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

using test::readBytes;
using test::writeBytes;

// Every package in these tests uses the default password, including those made by the command-line
// tool.
const QString password = UpdateSettings::defaultPackagePassword();

// Backslashes become slashes and doubled slashes collapse. An absolute path, a drive letter, a
// leading ./, any .. component and the empty name all give an empty result, meaning refused.
TEST(PackagePaths, EntryNamesThatLeaveTheFolderAreRefused) {
    const struct {
        const char* name;
        const char* relative;
    } cases[] = {
        {"ZelkorNoteBook", "ZelkorNoteBook"},
        {"Language\\Upgrade\\TesmarSoftUp.cmd", "Language/Upgrade/TesmarSoftUp.cmd"},
        {"Language/", "Language/"},
        {"a//b", "a/b"},
        {"../evil", ""},
        {"Language/../../evil", ""},
        {"..\\evil", ""},
        {"/etc/passwd", ""},
        {"\\evil", ""},
        {"C:/Windows/evil", ""},
        {"./a", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdatePackage::safeRelativePath(QString::fromUtf8(c.name)), QString::fromUtf8(c.relative))
            << c.name;
}

class PackageTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("source"));
    QString target = dir.filePath(QStringLiteral("program"));
    QString package = dir.filePath(QStringLiteral("TMUP.SBG"));

    // The target starts with an old program, a library file the package does not carry, and a
    // stray xx.txt. That lets install be checked for what it replaces, what it keeps and what it
    // removes.
    void SetUp() override {
        writeBytes(source + QStringLiteral("/ZelkorNoteBook"), "#!/bin/sh\necho new\n");
        writeBytes(source + QStringLiteral("/Language/Upgrade/TesmarSoftUp.cmd"),
                   "#!/bin/sh\necho updater\n");
        writeBytes(source + QStringLiteral("/Language/readme.txt"), "新的说明");
        writeBytes(target + QStringLiteral("/ZelkorNoteBook"), "old program");
        writeBytes(target + QStringLiteral("/ZelkorDate/526914691112923008.SKK"), "library");
        writeBytes(target + QStringLiteral("/xx.txt"), "left from an earlier update");
    }

    // Only the version string varies between calls. V0.23 is read back as number 23.
    Status build(const QString& version = QStringLiteral("V0.23")) {
        PackageRequest request{source,   package,
                               version,  QStringLiteral("Version 0.23 fixes things."),
                               password, test::releaseKeys().secretKey};
        return buildPackage(request);
    }

    Result<UpdatePackage> open() {
        return UpdatePackage::open(package, test::releaseKeys().publicKey, password);
    }
};

// Besides copying the new files, install keeps files the package lacks, removes xx.txt and leaves
// no set.ini. The two scripts end up executable while the text file does not, and progress ends at
// 100.
TEST_F(PackageTest, InstallsEveryFileAndRemovesTheControlFiles) {
    ASSERT_TRUE(build());
    Result<UpdatePackage> opened = open();
    ASSERT_TRUE(opened) << opened.error().text().toStdString();
    EXPECT_EQ(opened->number(), 23);
    EXPECT_EQ(opened->description(), QStringLiteral("Version 0.23 fixes things."));

    QList<int> progress;
    ASSERT_TRUE(opened->install(target, [&](int p) { progress.append(p); }));
    EXPECT_EQ(readBytes(target + QStringLiteral("/ZelkorNoteBook")), QByteArray("#!/bin/sh\necho new\n"));
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/ZelkorNoteBook")).isExecutable());
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/Language/Upgrade/TesmarSoftUp.cmd")).isExecutable());
    EXPECT_FALSE(QFileInfo(target + QStringLiteral("/Language/readme.txt")).isExecutable());
    EXPECT_EQ(readBytes(target + QStringLiteral("/Language/readme.txt")), QByteArray("新的说明"));
    EXPECT_EQ(readBytes(target + QStringLiteral("/ZelkorDate/526914691112923008.SKK")),
              QByteArray("library"));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/xx.txt")));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/set.ini")));
    EXPECT_EQ(progress.last(), 100);
    // Hidden entries are listed too, so a leftover control or temporary file would show up.
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Language"), QStringLiteral("ZelkorDate"),
                           QStringLiteral("ZelkorNoteBook")}));
}

// Reads the package with the system unzip tool, so the format is checked by code outside this
// program. The test needs unzip on the PATH.
TEST_F(PackageTest, AnIndependentReaderSeesAes256Entries) {
    ASSERT_TRUE(build());
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z"), QStringLiteral("-v"), package});
    ASSERT_TRUE(unzip.waitForFinished(10000));
    const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(listing.contains(QStringLiteral("Language/Upgrade/TesmarSoftUp.cmd")));
    // The WinZip AES extra field (0x9901): vendor "AE", strength 3 = 256 bits.
    EXPECT_TRUE(listing.contains(QStringLiteral("ID 0x9901")));
    EXPECT_TRUE(listing.contains(QStringLiteral("41 45 03"))) << listing.toStdString();
}

// Two separate refusals: a public key other than the signer's, and a wrong password.
TEST_F(PackageTest, RefusesWrongPasswordAndForeignSignature) {
    ASSERT_TRUE(build());
    EXPECT_FALSE(UpdatePackage::open(package, test::strangerKeys().publicKey, password));
    Result<UpdatePackage> wrong =
        UpdatePackage::open(package, test::releaseKeys().publicKey, QStringLiteral("x"));
    // The password check of WinZip AES is weak; a wrong password shows at the latest when set.ini is read.
    EXPECT_FALSE(wrong);
}

// The hash is taken after open and compared after the failed install. Any partial move or
// deletion, including the removal of xx.txt, would change it.
TEST_F(PackageTest, AFailedMoveLeavesTheProgramFolderAsItWas) {
    writeBytes(source + QStringLiteral("/Language/blocked/file.txt"), "new");
    // A file stands where the package needs a folder, so the last moves cannot happen.
    writeBytes(target + QStringLiteral("/Language/blocked"), "a file, not a folder");
    ASSERT_TRUE(build());
    Result<UpdatePackage> opened = open();
    ASSERT_TRUE(opened);
    const QByteArray before = test::folderHash(target);
    const Status installed = opened->install(target, {});
    ASSERT_FALSE(installed);
    EXPECT_TRUE(installed.error().message.contains(QStringLiteral("left as it was")));
    EXPECT_EQ(test::folderHash(target), before);
}

// A version string such as next is refused. A SET.INI in the source, in capitals, is refused as a
// control file, and the error path names it.
TEST_F(PackageTest, BuilderRefusesAControlFileInTheSourceAndABadVersion) {
    EXPECT_FALSE(build(QStringLiteral("next")));
    writeBytes(source + QStringLiteral("/SET.INI"), "[Package]\nVer=V9.9\n");
    const Status built = build();
    ASSERT_FALSE(built);
    EXPECT_TRUE(built.error().path.endsWith(QStringLiteral("SET.INI")));
}

// Runs the built tool as a separate process with a temporary working folder, using the path given
// by ZK_MKPACKAGE.
TEST(MkPackageTool, MakesKeysAPackageAndAVersionFileTheUpdaterAccepts) {
    QTemporaryDir dir;
    const QString tool = QStringLiteral(ZK_MKPACKAGE);
    const auto run = [&](const QStringList& args) {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(tool, args);
        process.waitForFinished(30000);
        return process.exitCode();
    };
    const QString secret = dir.filePath(QStringLiteral("release.key"));
    const QString pub = dir.filePath(QStringLiteral("release.pub"));
    ASSERT_EQ(run({QStringLiteral("keygen"), secret, pub}), 0);
    // The secret key file must not be readable by group or others. A second keygen onto the
    // existing files must fail rather than overwrite them.
    EXPECT_EQ(QFileInfo(secret).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_NE(run({QStringLiteral("keygen"), secret, pub}), 0);

    test::writeBytes(dir.filePath(QStringLiteral("src/ZelkorNoteBook")), "new");
    test::writeBytes(dir.filePath(QStringLiteral("src/Language/readme.txt")), "new");
    // The public key comes from the file keygen wrote, so the tool's own key pair is tested.
    const QByteArray publicKey = signature::readKeyFile(pub, signature::publicKeySize).value();
    // Entry names are relative to the folder however it is given, so the package installs into the program
    // folder itself and not into a "src" below it.
    for (const QString& folder :
         {dir.filePath(QStringLiteral("src")), QStringLiteral("src"), QStringLiteral("./src/")}) {
        // The previous package is removed each round so that every folder form builds a fresh
        // package.
        const QString sbg = dir.filePath(QStringLiteral("up.sbg"));
        QFile::remove(sbg);
        ASSERT_EQ(run({QStringLiteral("package"), folder, sbg, QStringLiteral("--key"), secret,
                       QStringLiteral("--version"), QStringLiteral("V0.23")}),
                  0)
            << folder.toStdString();
        Result<UpdatePackage> opened = UpdatePackage::open(sbg, publicKey, password);
        ASSERT_TRUE(opened) << opened.error().text().toStdString();
        EXPECT_EQ(opened->version(), QStringLiteral("V0.23"));
        QTemporaryDir target;
        ASSERT_TRUE(opened->install(target.path(), {}));
        EXPECT_EQ(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("Language"), QStringLiteral("ZelkorNoteBook")}))
            << folder.toStdString();
        EXPECT_EQ(test::readBytes(target.filePath(QStringLiteral("Language/readme.txt"))), QByteArray("new"));
    }
}

} // namespace
} // namespace zk
