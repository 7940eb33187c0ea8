#include "store/LibraryRekey.h"

#include "KeyedProgram.h"
#include "editor/NoteFile.h"
#include "store/DataKeyWrap.h"
#include "store/NoteComment.h"
#include "store/ZipArchive.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ZipForge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>

namespace zk::test {

namespace {

std::shared_ptr<DataKeySlot> slotWith(std::shared_ptr<const DataKey> key) {
    auto slot = std::make_shared<DataKeySlot>(DataKeySlot::Loader{});
    slot->set(std::move(key));
    return slot;
}

// What someone holding old copies of a program folder can get out of them with every key the program ships
// and every password the library ever had: data keys, and the archive passwords of the note files.
struct StolenKeys {
    QList<std::shared_ptr<const DataKey>> dataKeys;
    QStringList archivePasswords;

    void takeFrom(const KeyedProgram& copy, const QStringList& passwords) {
        const LibraryArchive library = copy.library();
        const IniDocument index = library.readIndex().value();
        for (const QString& name : {LibraryArchive::dataKeyKey(), LibraryArchive::retiringKeyKey()}) {
            const QString stored = index.value(LibraryArchive::setSection(), name);
            if (auto key = DataKeyWrap::unwrapWithWordList(stored, library.scrambler()); key) {
                dataKeys.append(key.value());
            }
            for (const QString& password : passwords) {
                if (auto key = DataKeyWrap::unwrapWithPassword(stored, password); key) {
                    dataKeys.append(key.value());
                }
            }
        }
        for (const QFileInfo& file :
             QDir(copy.paths().dataDir()).entryInfoList({QStringLiteral("*.SKK")}, QDir::Files)) {
            const QString comment = commentOf(file.filePath());
            if (!isNoteComment(comment)) {
                continue;
            }
            QList<KeyRing> rings{KeyRing(library.scrambler())};
            for (const std::shared_ptr<const DataKey>& key : dataKeys) {
                rings.append(KeyRing(library.scrambler(), slotWith(key)));
            }
            for (const KeyRing& ring : rings) {
                if (const Result<QString> password = ring.openPassword(sealedPartOfNoteComment(comment));
                    password) {
                    archivePasswords.append(password.value());
                }
            }
        }
        archivePasswords.removeDuplicates();
    }

    // Whether anything taken opens the body of note `id` at `path`.
    bool opens(const KeyedProgram& program, const QString& path, const QString& id) const {
        const QString sealed = sealedPartOfNoteComment(commentOf(path));
        const Scrambler scrambler = program.library().scrambler();
        QStringList tried = archivePasswords;
        if (const Result<QString> scrambled = KeyRing(scrambler).openPassword(sealed); scrambled) {
            tried.append(scrambled.value());
        }
        for (const std::shared_ptr<const DataKey>& key : dataKeys) {
            if (const Result<QString> opened = KeyRing(scrambler, slotWith(key)).openPassword(sealed);
                opened) {
                tried.append(opened.value());
            }
        }
        for (const QString& password : tried) {
            Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Read);
            if (!archive) {
                continue;
            }
            archive->setPassword(password);
            if (archive->read(NoteFile::bodyEntry(id))) {
                return true;
            }
        }
        return false;
    }
};

} // namespace

// Copies taken before the first password and before a re-key on a change, attacked with every key the
// program ships and every password the library had: none of them opens a note file as it is after.
TEST(LibraryRekey, OldCopiesOpenNoNoteWrittenAfter) {
    KeyedProgram program;
    QStringList ids = program.makeNotes(program.library(), 4);
    KeyedProgram beforePassword;
    copyTree(program.dir(), beforePassword.dir());

    const LibraryArchive first = program.library();
    ASSERT_TRUE(storePassword(first, QStringLiteral("first")).value());
    EXPECT_EQ(indexValue(first, LibraryArchive::allSealedKey()), QStringLiteral("1"));
    EXPECT_TRUE(indexValue(first, LibraryArchive::retiringKeyKey()).isEmpty());
    ids += program.makeNotes(first, 2);
    ASSERT_TRUE(program.saveText(first, ids.at(0), QStringLiteral("changed under the first password")));
    KeyedProgram beforeRekey;
    copyTree(program.dir(), beforeRekey.dir());

    const LibraryArchive second = program.library();
    ASSERT_TRUE(verifyPassword(second, QStringLiteral("first")).value());
    ASSERT_TRUE(storePassword(second, QStringLiteral("second"), LibraryPassword::Rekey::Always).value());
    ids += program.makeNotes(second, 1);
    ASSERT_TRUE(program.saveText(second, ids.at(1), QStringLiteral("changed after the re-key")));

    StolenKeys stolen;
    const QStringList passwords{QStringLiteral("first"), QStringLiteral("second")};
    stolen.takeFrom(beforePassword, passwords);
    stolen.takeFrom(beforeRekey, passwords);
    // The attack is real: the copies give keys that open their own note files.
    ASSERT_GE(stolen.dataKeys.size(), 2);
    ASSERT_GE(stolen.archivePasswords.size(), 6);
    EXPECT_TRUE(stolen.opens(beforeRekey, beforeRekey.paths().storeFile(ids.at(0)), ids.at(0)));
    for (const QString& id : ids) {
        EXPECT_FALSE(stolen.opens(program, program.paths().storeFile(id), id)) << id.toStdString();
    }

    const LibraryArchive reopened = program.library();
    ASSERT_TRUE(verifyPassword(reopened, QStringLiteral("second")).value());
    EXPECT_TRUE(bodyText(reopened, ids.at(0))->contains(QStringLiteral("changed under the first password")));
    EXPECT_TRUE(bodyText(reopened, ids.at(1))->contains(QStringLiteral("changed after the re-key")));
    EXPECT_TRUE(bodyText(reopened, ids.at(2))->contains(QStringLiteral("secret body 2")));
    EXPECT_TRUE(bodyText(reopened, ids.last())->contains(QStringLiteral("secret body 0")));
}

// A re-key cut right after its index write: a reader still opens every note with the retiring key and writes
// nothing; a save meanwhile is kept; the next writer to unlock finishes it.
TEST(LibraryRekey, CutShortItIsFinishedAtTheNextUnlock) {
    KeyedProgram program;
    const QStringList ids = program.makeNotes(program.library(), 3);
    ASSERT_TRUE(storePassword(program.library(), QStringLiteral("pw")).value());
    {
        const LibraryArchive cut = program.library();
        ASSERT_TRUE(verifyPassword(cut, QStringLiteral("pw")).value());
        IniDocument index = cut.readIndex().value();
        index.setValue(LibraryArchive::setSection(), LibraryArchive::checkValueKey(),
                       LibraryPassword::checkValue(QStringLiteral("pw")).value());
        ASSERT_TRUE(rekey::begin(cut, index, QStringLiteral("pw")));
    }
    EXPECT_FALSE(indexValue(program.library(), LibraryArchive::retiringKeyKey()).isEmpty());
    QList<QByteArray> before;
    for (const QString& id : ids) {
        before.append(readBytes(program.paths().storeFile(id)));
    }

    const LibraryArchive reader = program.library();
    ASSERT_TRUE(verifyPassword(reader, QStringLiteral("pw"), LibraryPassword::Pending::Leave).value());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        EXPECT_TRUE(bodyText(reader, ids.at(i))->contains(QStringLiteral("secret body %1").arg(i)));
        EXPECT_EQ(readBytes(program.paths().storeFile(ids.at(i))), before.at(i));
    }
    ASSERT_TRUE(program.saveText(reader, ids.at(0), QStringLiteral("saved meanwhile")));

    const LibraryArchive writer = program.library();
    ASSERT_TRUE(verifyPassword(writer, QStringLiteral("pw")).value());
    EXPECT_TRUE(indexValue(writer, LibraryArchive::retiringKeyKey()).isEmpty());
    EXPECT_EQ(indexValue(writer, LibraryArchive::allSealedKey()), QStringLiteral("1"));
    const LibraryArchive fresh = program.library();
    ASSERT_TRUE(verifyPassword(fresh, QStringLiteral("pw")).value());
    const KeyRing keys = fresh.keyRing();
    for (const QString& id : ids) {
        EXPECT_TRUE(
            keys.sealedWithCurrentKey(sealedPartOfNoteComment(commentOf(program.paths().storeFile(id)))));
    }
    EXPECT_TRUE(bodyText(fresh, ids.at(0))->contains(QStringLiteral("saved meanwhile")));
    EXPECT_TRUE(bodyText(fresh, ids.at(2))->contains(QStringLiteral("secret body 2")));
}

// A note file that does not read whole is left as it is and named; the retiring key stays so it opens as far
// as it did, the password cannot be removed while it needs that key, and once it is gone the re-key ends.
TEST(LibraryRekey, DamagedNoteIsNamedAndKeepsItsKey) {
    KeyedProgram program;
    const QStringList ids = program.makeNotes(program.library(), 3);
    const QString damaged = program.paths().storeFile(ids.at(1));
    QByteArray bytes = readBytes(damaged);
    const StoredSpan body = storedSpanOf(bytes, NoteFile::bodyEntry(ids.at(1)));
    ASSERT_GT(body.size, 0);
    const qint64 middle = body.offset + body.size / 2;
    bytes[middle] = char(bytes.at(middle) ^ 0x5a);
    writeBytes(damaged, bytes);

    const LibraryArchive library = program.library();
    const LanguageText language(QStringLiteral("/nonexistent"));
    SilentDialogs dialogs;
    // Workers re-seal side by side, so the counts told may skip, but they start at 0, never go back, and end
    // at the total.
    QList<int> told;
    const LibraryPassword password(library, language, dialogs, [&](int done, int total) {
        EXPECT_EQ(total, 3);
        told.append(done);
    });
    ASSERT_TRUE(password.store(QStringLiteral("pw")).value());
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.first(), 0);
    EXPECT_EQ(told.last(), 3);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    ASSERT_EQ(password.notesLeftUnsealed().size(), 1);
    EXPECT_EQ(password.notesLeftUnsealed().first().path, damaged);
    EXPECT_EQ(readBytes(damaged), bytes);
    EXPECT_FALSE(indexValue(library, LibraryArchive::retiringKeyKey()).isEmpty());

    const Result<bool> removed = storePassword(library, QString());
    ASSERT_FALSE(removed);
    EXPECT_TRUE(removed.error().message.contains(QStringLiteral("repair or delete")));
    const LibraryArchive reopened = program.library();
    ASSERT_TRUE(verifyPassword(reopened, QStringLiteral("pw")).value());
    EXPECT_TRUE(bodyText(reopened, ids.at(2))->contains(QStringLiteral("secret body 2")));

    ASSERT_TRUE(QFile::remove(damaged));
    const LibraryArchive repaired = program.library();
    ASSERT_TRUE(verifyPassword(repaired, QStringLiteral("pw")).value());
    EXPECT_TRUE(indexValue(repaired, LibraryArchive::retiringKeyKey()).isEmpty());
    EXPECT_EQ(indexValue(repaired, LibraryArchive::allSealedKey()), QStringLiteral("1"));
}

} // namespace zk::test
