/*
 * Supplies the tests with program folders that use the word list the build ships, and with helpers
 * around a library in such a folder. makeNotes creates the library if needed and stores numbered
 * note bodies; bodyText, commentOf and indexValue read back what was stored. storePassword and
 * verifyPassword drive LibraryPassword with silent dialogs and a language folder that does not
 * exist.
 */
#include "KeyedProgram.h"

#include "common/LanguageText.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "store/NoteIds.h"
#include "store/ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace zk::test {

// Walks files, hidden ones included, in every subfolder; each target path is `to` plus the source
// path after `from`. The target is removed first because QFile::copy does not overwrite. A failed
// copy ends only this function, so the files after it are not copied.
void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(source, target)) << target.toStdString();
    }
}

// paths_ can use folder_.path() because folder_ is declared first and so is built first.
KeyedProgram::KeyedProgram() : paths_(folder_.path()) {
    QDir().mkpath(paths_.dataDir());
    folder_.copyFromBuild(QStringLiteral("Language/ZelkorSystem/WDList/WDls.sek"));
}

// The checked-in files are copied over the fresh folder, replacing any file with the same relative
// path.
std::unique_ptr<KeyedProgram> KeyedProgram::oldLibrary() {
    auto program = std::make_unique<KeyedProgram>();
    copyTree(sourceDir() + QStringLiteral("/tests/editor/data/old-library"), program->dir());
    return program;
}

// Creates a library named "Notes" only when none exists. Ids come from an issuer over the data
// folder, and the bodies read "secret body 0", "secret body 1" and so on in issue order.
QStringList KeyedProgram::makeNotes(const LibraryArchive& library, int count) const {
    IdIssuer ids(paths_.dataDir());
    if (!library.exists()) {
        EXPECT_TRUE(library.create(QStringLiteral("Notes"), ids));
    }
    QStringList made;
    for (int i = 0; i < count; ++i) {
        const QString id = ids.issue(true).value();
        const Status saved = saveText(library, id, QStringLiteral("secret body %1").arg(i));
        EXPECT_TRUE(saved) << saved.error().text().toStdString();
        made.append(id);
    }
    return made;
}

// The body is encoded by BodyFormat and written with the library's key ring to the note's store
// file.
Status KeyedProgram::saveText(const LibraryArchive& library, const QString& id, const QString& text) const {
    return NoteFile(paths_.storeFile(id), id, library.keyRing()).write(BodyFormat::write(bodyText(text)), {});
}

Body KeyedProgram::bodyText(const QString& text) {
    Body body;
    BodyParagraph paragraph;
    BodyItem item;
    item.text = text;
    paragraph.items.append(item);
    body.paragraphs.append(paragraph);
    return body;
}

// An archive that cannot be opened gives an empty string.
QString commentOf(const QString& path) {
    const Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Read);
    return archive ? archive->comment() : QString();
}

Result<QString> bodyText(const LibraryArchive& library, const QString& id) {
    const Result<QByteArray> stored =
        NoteFile(library.paths().storeFile(id), id, library.keyRing()).readBody();
    if (!stored) {
        return stored.error();
    }
    return QString::fromUtf8(stored.value());
}

QString indexValue(const LibraryArchive& library, const QString& key) {
    return library.readIndex().value().value(LibraryArchive::setSection(), key);
}

Result<bool> storePassword(const LibraryArchive& library, const QString& password,
                           LibraryPassword::Rekey rekey) {
    // The language path does not exist and the dialogs answer nothing.
    const LanguageText language(QStringLiteral("/nonexistent"));
    SilentDialogs dialogs;
    return LibraryPassword(library, language, dialogs).store(password, rekey);
}

Result<bool> verifyPassword(const LibraryArchive& library, const QString& password,
                            LibraryPassword::Pending pending) {
    const LanguageText language(QStringLiteral("/nonexistent"));
    SilentDialogs dialogs;
    return LibraryPassword(library, language, dialogs).verify(password, pending);
}

} // namespace zk::test
