/*
 * Gives each test machine two helpers over its own program folder: one writes a note body straight
 * through the library's key ring, and one hashes the note files so two machines can be compared.
 * SyncedPair::start builds two machines on one server and fills the first with two notes and their
 * bodies. It sets that library's password and syncs the first machine before the second, so the
 * second joins a library already on the server.
 */
#include "SyncMachine.h"

#include "common/AppPaths.h"
#include "editor/Body.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "store/DataKeyWrap.h"
#include "store/LibraryArchive.h"
#include "tests/support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <gtest/gtest.h>

namespace zk::test {

void SyncMachine::writeBody(const QString& id, const QString& text) const {
    // The index tells how the data key is wrapped; it is unwrapped with "pw" only for a password
    // wrap, so this runs both before and after `passwd` on the machine.
    const LibraryArchive library = LibraryArchive::forProgram(AppPaths(home.dir()));
    const Result<IniDocument> index = library.readIndex();
    ASSERT_TRUE(index.ok());
    const QString wrapped = index->value(QStringLiteral("SET"), QStringLiteral("DK"));
    if (DataKeyWrap::kindOf(wrapped) == DataKeyWrap::Kind::Password) {
        const auto key = DataKeyWrap::unwrapWithPassword(wrapped, QStringLiteral("pw"));
        ASSERT_TRUE(key.ok());
        // The key must be in the library's key store before `keyRing()` is used, or the note file
        // below cannot be encrypted.
        library.dataKeys()->set(key.value());
    }
    Body body;
    BodyParagraph paragraph;
    BodyItem item;
    item.text = text;
    paragraph.items.append(item);
    body.paragraphs.append(paragraph);
    // The file goes into the data folder as `<id>.SKK`, in the form the program itself reads back
    // with `cat`.
    ASSERT_TRUE(NoteFile(home.dataDir() + id + QStringLiteral(".SKK"), id, library.keyRing())
                    .write(BodyFormat::write(body), {})
                    .ok());
}

std::map<QString, QByteArray> SyncMachine::files() const {
    std::map<QString, QByteArray> out;
    for (const QString& name : QDir(home.dataDir()).entryList({QStringLiteral("*.SKK")}, QDir::Files)) {
        // This one fixed name is left out; every other `.SKK` file is hashed.
        if (name == QLatin1String("526914691112923008.SKK")) {
            continue;
        }
        // SHA-256 of the bytes, so two maps are equal only when every compared file is byte for
        // byte the same on both machines.
        out[name] = QCryptographicHash::hash(readBytes(home.dataDir() + name), QCryptographicHash::Sha256);
    }
    return out;
}

void expectOk(const ToolRun& run) {
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
}

void SyncedPair::start(const QString& url) {
    a = std::make_unique<SyncMachine>(QStringLiteral("desk"), url);
    b = std::make_unique<SyncMachine>(QStringLiteral("laptop"), url);
    expectOk(a->run({QStringLiteral("init")}));
    first = a->add(QStringLiteral("alpha caption"));
    second = a->add(QStringLiteral("beta caption"));
    a->writeBody(first, QStringLiteral("alphaword first"));
    a->writeBody(second, QStringLiteral("betaword second"));
    // The password is set before the first sync, because sync refuses a library without one.
    ASSERT_EQ(a->home.run({QStringLiteral("passwd")}, "pw\npw\n").code, 0);
    // Desk syncs first so laptop finds the library on the server and joins it rather than bringing
    // its own.
    expectOk(a->sync());
    expectOk(b->sync());
}

} // namespace zk::test
