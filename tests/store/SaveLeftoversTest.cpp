/*
 * Checks which file names count as leftovers of an interrupted save, and that the store's listing
 * and removal functions pick out exactly those names. One test writes a real archive with libzip
 * and lists the folder from the progress callback while zip_close runs, so the name libzip gives
 * its temporary file is checked against isSaveLeftover. The other test creates an empty file for
 * each row of a table of names, then compares the table with the sorted paths saveLeftovers
 * returns and with what removeSaveLeftovers deletes.
 */
#include "store/SaveLeftovers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using namespace zk;

namespace {

// Creates an empty file at path, truncating any existing one; if the file cannot be opened for
// writing, the fatal assertion fails the test and returns from this helper.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// What libzip names the file it writes while it closes an archive is exactly what a kill during a save of a
// note file leaves behind.
TEST(SaveLeftovers, LibzipsTemporaryFileIsOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("526914691112923008.SKK"));
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE, &error);
    ASSERT_NE(archive, nullptr);
    static const char body[] = "a note body";
    // sizeof body counts the terminating zero, so the entry holds 12 bytes; freep 0 leaves the
    // static buffer with the test.
    zip_source_t* source = zip_source_buffer(archive, body, sizeof body, 0);
    ASSERT_GE(zip_file_add(archive, "body", source, 0), 0);
    struct Seen {
        QString dir;
        QStringList names;
    } seen{dir.path(), {}};
    // The callback runs during zip_close, and only its first call lists the folder; the test then
    // expects that list to hold exactly one file.
    zip_register_progress_callback_with_state(
        archive, 0.0,
        [](zip_t*, double, void* state) -> void {
            auto* s = static_cast<Seen*>(state);
            if (s->names.isEmpty())
                s->names = QDir(s->dir).entryList(QDir::Files);
        },
        nullptr, &seen);
    ASSERT_EQ(zip_close(archive), 0);

    ASSERT_EQ(seen.names.size(), 1);
    // The temporary name is the archive's full name followed by a dot and a suffix, the same shape
    // as the leftover rows in the next test.
    EXPECT_TRUE(seen.names.first().startsWith(QStringLiteral("526914691112923008.SKK.")));
    EXPECT_TRUE(isSaveLeftover(seen.names.first())) << seen.names.first().toStdString();
}

TEST(SaveLeftovers, OnlyTemporaryFilesOfStoresAndTheCacheAreRemoved) {
    QTemporaryDir dir;
    // In the true rows, a stem of 18 digits with upper-case .SKK, or ZelkorSearch.cache, is
    // followed by a dot and six letters or digits. Each false row changes one thing: no suffix,
    // another stem, lower case, five or seven characters, a hyphen, or text after the suffix.
    const struct {
        const char* name;
        bool leftover;
    } cases[] = {
        {"526914691112923008.SKK.a1B2c3", true},
        {"120530201214091234.SKK.ZZZZZZ", true},
        {"ZelkorSearch.cache.x0y9Qq", true},
        {"526914691112923008.SKK", false},
        {"ZelkorSearch.cache", false},
        {"ZelkorWriter.lock", false},
        {"holiday.txt.a1B2c3", false},
        {"holiday.SKK.a1B2c3", false},
        {"120530201214091234.skk.a1B2c3", false},
        {"526914691112923008.SKK.a1B2c", false},
        {"526914691112923008.SKK.a1B2c3d", false},
        {"526914691112923008.SKK.a1-2c3", false},
        {"526914691112923008.SKK.a1B2c3.old", false},
    };
    QStringList expected;
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(isSaveLeftover(name), c.leftover) << c.name;
        // Every name is created, leftover or not, so the listing has to filter by name rather than
        // report whatever exists.
        touch(dir.filePath(name));
        if (c.leftover)
            expected.append(dir.filePath(name));
    }
    // saveLeftovers is expected to return full paths in sorted order.
    expected.sort();
    EXPECT_EQ(saveLeftovers(dir.path()), expected);

    // An empty result is expected here; the loop that follows checks that every leftover is gone
    // and every other file is still there.
    EXPECT_TRUE(removeSaveLeftovers(dir.path()).isEmpty());
    for (const auto& c : cases)
        EXPECT_EQ(QFile::exists(dir.filePath(QString::fromLatin1(c.name))), !c.leftover) << c.name;
}

} // namespace
