#include "editor/NoteFile.h"

#include "EditorFixture.h"
#include "editor/PictureKeys.h"
#include "store/ZipArchive.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace zk {
namespace {

const QByteArray kBody =
    QByteArrayLiteral("{\"body\":\"first\",\"text\":\"a paragraph long enough to be compressed\"}\n");

QString entry(const QString& suffix) {
    return test::kNoteId + suffix;
}

// The comment as an outside reader prints it.
QString commentOf(const QString& path) {
    const QStringList lines =
        QString::fromUtf8(test::run(QStringLiteral("unzip"), {QStringLiteral("-z"), path}))
            .split(QLatin1Char('\n'));
    return lines.size() > 1 ? lines.at(1).trimmed() : QString();
}

QString zipinfo(const QString& path, const QString& name) {
    return QString::fromUtf8(test::run(QStringLiteral("zipinfo"), {QStringLiteral("-v"), path, name}));
}

ZipEntryInfo infoOf(const QString& path, const QString& name) {
    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Read);
    return archive ? archive->info(name).value() : ZipEntryInfo{};
}

void setComment(const QString& path, const QString& comment) {
    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Write);
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->setComment(comment));
    ASSERT_TRUE(archive->commit());
}

TEST(NoteFile, HeaderCheckLooksAtTheMarkerAndTheVersion) {
    const struct {
        const char* comment;
        bool passes;
    } cases[] = {
        {"1Aabcd123001xx-5.", true}, {"1Aabcd123000xx", true},
        {"1aabcd123001xx", false},   {"1Babcd123001xx", false},
        {"1Aabcd123002xx", false},   {"1Aabcd123abcxx", false},
        {"1Aabcd123", false},        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NoteFile::headerCheck(QString::fromLatin1(c.comment)), c.passes) << c.comment;
    }
}

TEST(NoteFile, FirstSaveCreatesAnArchiveThatOutsideReadersOpen) {
    test::NoteFolder folder;
    const QString path = folder.noteFile(test::kNoteId);
    test::writeBytes(path, {}); // reserved when the id was made
    const NoteFile file(path, test::kNoteId, folder.keys());
    EXPECT_FALSE(file.hasBody());
    Result<NoteFileContent> empty = file.read();
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->hasBody);

    const StoredPicture picture = storablePicture(test::pictureBytes("jpg"));
    ASSERT_TRUE(file.write(kBody, {{picture.key, picture.bytes}}));
    EXPECT_TRUE(file.hasBody());

    const QString comment = commentOf(path);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Za-z]A[0-9A-Za-z]{4}[0-9]{3}001[0-9]{2}.+$"))
                    .match(comment)
                    .hasMatch())
        << comment.toStdString();
    Result<QString> password = folder.keys().openPassword(comment.mid(14));
    ASSERT_TRUE(password);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-Za-z]{12}[0-9]{1,7}$")).match(password.value()).hasMatch());

    const QString pictureEntry = NoteFile::pictureEntry(test::kNoteId, picture.key);
    const QStringList names =
        QString::fromUtf8(test::run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), path}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(names, (QStringList{entry(QStringLiteral("A1.rtt")), entry(QStringLiteral("$2.txt")),
                                  entry(QStringLiteral("$FJ.txt")), entry(QStringLiteral("$set.txt")),
                                  pictureEntry}));
    const struct {
        QString name;
        const char* attributes;
    } expected[] = {
        {entry(QStringLiteral("A1.rtt")), "\\(20 hex\\):\\s+arc"},
        {entry(QStringLiteral("$2.txt")), "\\(20 hex\\):\\s+arc"},
        {entry(QStringLiteral("$FJ.txt")), "\\(02 hex\\):\\s+hid"},
        {entry(QStringLiteral("$set.txt")), "\\(02 hex\\):\\s+hid"},
        {pictureEntry, "\\(20 hex\\):\\s+arc"},
    };
    for (const auto& e : expected) {
        const QString info = zipinfo(path, e.name);
        EXPECT_TRUE(info.contains(QRegularExpression(QString::fromLatin1(e.attributes))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QLatin1String("encrypted"))) << info.toStdString();
        EXPECT_LE(qAbs(infoOf(path, e.name).modified.secsTo(QDateTime::currentDateTime())), 60);
    }
    // The AES extra field names the real method: AE-2, AES-128, then 0 (stored) for pictures and for the
    // reserved entries of a few bytes, 8 for the body.
    EXPECT_TRUE(zipinfo(path, pictureEntry).contains(QLatin1String("02 00 41 45 01 00 00.")));
    EXPECT_TRUE(
        zipinfo(path, entry(QStringLiteral("$set.txt"))).contains(QLatin1String("02 00 41 45 01 00 00.")));
    EXPECT_TRUE(
        zipinfo(path, entry(QStringLiteral("A1.rtt"))).contains(QLatin1String("02 00 41 45 01 08 00.")));

    // libzip's own tool, with the password read from the comment, gives every entry back.
    const auto cat = [&](int index) {
        int code = -1;
        const QByteArray out = test::run(QStringLiteral("ziptool"),
                                         {path, QStringLiteral("set_password"), password.value(),
                                          QStringLiteral("cat"), QString::number(index)},
                                         &code);
        EXPECT_EQ(code, 0);
        return out;
    };
    EXPECT_EQ(cat(0), kBody);
    EXPECT_EQ(cat(1), QByteArray());
    EXPECT_EQ(cat(3), test::kNoteId.toUtf8());
    EXPECT_EQ(cat(4), picture.bytes);
}

TEST(NoteFile, LaterSavesReplaceTheBodyAndFollowThePictures) {
    test::NoteFolder folder;
    const QString path = folder.noteFile(test::kNoteId);
    const NoteFile file(path, test::kNoteId, folder.keys());
    const StoredPicture red = storablePicture(test::pictureBytes("png"));
    const StoredPicture blue = storablePicture(test::pictureBytes("png", QColor(0, 0, 255)));
    const StoredPicture green = storablePicture(test::pictureBytes("jpg", QColor(0, 255, 0)));
    ASSERT_TRUE(file.write(kBody, {{red.key, red.bytes}, {blue.key, blue.bytes}}));
    const QString comment = commentOf(path);
    const ZipEntryInfo created = infoOf(path, entry(QStringLiteral("$set.txt")));

    // DOS times count in two-second steps.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    const QByteArray second = QByteArrayLiteral("{\"body\":\"second\"}\n");
    // The red picture is still shown but its bytes are not at hand; the blue one is gone; a green one is new.
    const Status saved = file.write(second, {{red.key, QByteArray()}, {green.key, green.bytes}});
    ASSERT_TRUE(saved) << saved.error().text().toStdString();

    EXPECT_EQ(commentOf(path), comment);
    Result<NoteFileContent> content = file.read();
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->problems.isEmpty());
    EXPECT_EQ(content->body, second);
    EXPECT_EQ(content->pictures, (PictureMap{{red.key, red.bytes}, {green.key, green.bytes}}));
    EXPECT_EQ(infoOf(path, entry(QStringLiteral("$set.txt"))).modified, created.modified);
    EXPECT_GT(infoOf(path, entry(QStringLiteral("A1.rtt"))).modified, created.modified);
    EXPECT_EQ(infoOf(path, entry(QStringLiteral("A1.rtt"))).attributes, kAttrArchive);
    EXPECT_TRUE(infoOf(path, entry(QStringLiteral("A1.rtt"))).encrypted);
}

TEST(NoteFile, AFileThatFailsItsChecksIsNeitherReadNorWritten) {
    test::NoteFolder folder;
    const struct {
        const char* what;
        std::function<void(const QString&)> spoil;
        const char* mentions;
    } cases[] = {
        {"lower-case marker", [](const QString& p) { setComment(p, QStringLiteral("1aabcd123001xx1.2.")); },
         "header"},
        {"version 002", [](const QString& p) { setComment(p, QStringLiteral("1Aabcd123002xx1.2.")); },
         "header"},
        {"letters for the version",
         [](const QString& p) { setComment(p, QStringLiteral("1Aabcd123abcxx1.2.")); }, "header"},
        {"no password", [](const QString& p) { setComment(p, QStringLiteral("1Aabcd123001xx")); },
         "password"},
        {"another password",
         [](const QString& p) { setComment(p, QStringLiteral("1Aabcd123001xx12.-7.33.")); }, "password"},
        {"not an archive",
         [](const QString& p) { test::writeBytes(p, QByteArrayLiteral("PK\x03\x04 broken")); },
         "could not be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.noteFile(test::kNoteId);
        QFile::remove(path);
        const NoteFile file(path, test::kNoteId, folder.keys());
        ASSERT_TRUE(file.write(kBody, {}));
        c.spoil(path);
        const QByteArray before = test::readBytes(path);

        Result<NoteFileContent> content = file.read();
        ASSERT_FALSE(content);
        EXPECT_EQ(content.error().path, path);
        EXPECT_TRUE(content.error().message.contains(QLatin1String(c.mentions)))
            << content.error().message.toStdString();
        const Status written = file.write(QByteArrayLiteral("new"), {});
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().path, path);
        EXPECT_EQ(test::readBytes(path), before);
    }
}

TEST(NoteFile, AWordListThatDoesNotFitLeavesTheFileAlone) {
    test::NoteFolder folder;
    test::NoteFolder other(QStringLiteral("other"));
    const QString path = folder.noteFile(test::kNoteId);
    ASSERT_TRUE(NoteFile(path, test::kNoteId, folder.keys()).write(kBody, {}));
    const QByteArray before = test::readBytes(path);
    const NoteFile foreign(path, test::kNoteId, other.keys());
    EXPECT_FALSE(foreign.read());
    EXPECT_FALSE(foreign.write(QByteArrayLiteral("new"), {}));
    EXPECT_EQ(test::readBytes(path), before);
}

TEST(NoteFile, PictureNamesOfOtherFormsAreRefused) {
    test::NoteFolder folder;
    const QString path = folder.noteFile(test::kNoteId);
    const NoteFile file(path, test::kNoteId, folder.keys());
    EXPECT_FALSE(file.write(kBody, {{QStringLiteral("../../escape.png"), QByteArrayLiteral("x")}}));
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
} // namespace zk
