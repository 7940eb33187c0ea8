// Export bundles as they arrive from outside: the archive reader, the comment, the entry-name checks, the
// note list and the import behind them, into a notebook of its own. An input that begins like a ZIP file is
// the bundle itself; any other is the note list of a bundle made here, with a note file for its first note.
// After "!", four bytes (a position, little-endian) and a mask, one byte of that bundle is changed first, so
// the authentication of every entry and of the note file inside is reached. Nothing may land outside the data
// folder, a failed import must leave the note index as it was, and every note file an import wrote must read
// whole: authenticated, nothing in the clear, within the note limits.
#include "FuzzInput.h"
#include "store/BundleFormat.h"
#include "store/BundleImport.h"
#include "store/BundleReader.h"
#include "store/DiaryStore.h"
#include "store/Lifecycle.h"
#include "store/ListContainer.h"
#include "store/NoteFileLimits.h"
#include "store/NoteIds.h"
#include "store/Notebook.h"
#include "store/WordList.h"
#include "store/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

const QString kNotebookId = QStringLiteral("010110202600000042");

QStringList SampleWords() {
    QStringList lines;
    for (int i = 0; i < 80; ++i) {
        lines.append(QStringLiteral("w%1abcdef").arg(i, 2, 10, QLatin1Char('0')));
    }
    return lines;
}

const QString kNotePassword = QStringLiteral("note5678");

// A note file of `id` whose body is `body`, as an export carries it.
QByteArray NoteFileOf(const QString& id, const QByteArray& body, const zk::Scrambler& scrambler) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.SKK"));
    const zk::Result<QString> sealed = zk::KeyRing(scrambler).sealPassword(kNotePassword);
    zk::Result<zk::ZipArchive> archive = zk::ZipArchive::open(path, zk::ZipArchive::Mode::Create);
    if (!sealed || !archive) {
        zk::fuzz::Broken("the note file of the input could not be made");
    }
    archive->setPassword(kNotePassword);
    archive->setCipher(zk::ZipCipher::Aes128);
    (void)archive->setComment(zk::bundle::newHeader() + sealed.value());
    (void)archive->write(id + QStringLiteral("A1.rtt"), body, zk::kAttrArchive);
    (void)archive->write(id + QStringLiteral("$set.txt"), id.toUtf8(), zk::kAttrHidden);
    if (!archive->commit()) {
        zk::fuzz::Broken("the note file of the input could not be written");
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file at `path` by a bundle whose note list is `lines`, with a note file whose body is the same
// bytes for the first line's id, and its password.
void WrapInBundle(const QString& path, const QByteArray& lines, const zk::Scrambler& scrambler) {
    zk::bundle::KeyPayload payload;
    payload.archivePassword = QStringLiteral("fuzz1234");
    const zk::Result<QString> comment = zk::bundle::sealComment(scrambler, payload);
    const QString firstId = QString::fromUtf8(lines).section(QLatin1Char('\n'), 1, 1).left(18);
    const QByteArray noteFile =
        zk::bundle::isNoteId(firstId) ? NoteFileOf(firstId, lines, scrambler) : QByteArray();
    zk::Result<zk::ZipArchive> archive = zk::ZipArchive::open(path, zk::ZipArchive::Mode::Create);
    if (!comment || !archive) {
        zk::fuzz::Broken("the bundle around the input could not be made");
    }
    archive->setPassword(payload.archivePassword);
    archive->setCipher(zk::ZipCipher::Aes128);
    (void)archive->setComment(comment.value());
    (void)archive->write(zk::bundle::indexEntry(), lines, zk::kAttrHidden);
    if (!noteFile.isEmpty()) {
        (void)archive->write(zk::bundle::noteEntry(firstId), noteFile, zk::kAttrArchive);
        (void)archive->write(zk::bundle::keysEntry(), (firstId + QLatin1Char('\t') + kNotePassword).toUtf8(),
                             zk::kAttrHidden);
    }
    (void)archive->commit();
}

// Changes the byte at `position` (taken modulo the size) of the file at `path` by `mask`.
void ChangeByte(const QString& path, quint32 position, char mask) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() == 0) {
        zk::fuzz::Broken("the bundle to change could not be opened");
    }
    QByteArray bytes = file.readAll();
    const qsizetype at = static_cast<qsizetype>(position % static_cast<quint32>(bytes.size()));
    bytes[at] = static_cast<char>(bytes[at] ^ (mask != 0 ? mask : 1));
    file.seek(0);
    file.write(bytes);
}

// Whether the note file of `id` at `path` reads whole with the password its comment seals.
bool ReadsWhole(const QString& path, const QString& id, const zk::KeyRing& keys) {
    zk::Result<zk::ZipArchive> archive = zk::ZipArchive::open(path, zk::ZipArchive::Mode::Read);
    if (!archive) {
        return false;
    }
    const zk::Result<QString> password = keys.openPassword(archive->comment().mid(zk::bundle::kHeaderLength));
    if (!password) {
        return false;
    }
    archive->setPassword(password.value());
    return zk::notefile::verifyEntries(archive.value(), id).ok();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir words;
    static const QString wordList = words.filePath(QStringLiteral("WDls.sek"));
    static const bool written =
        zk::WordList::write(wordList, SampleWords(), zk::WordList::defaultFileKey()).ok();
    if (!written) {
        zk::fuzz::Broken("the word list could not be written");
    }
    const zk::Scrambler scrambler{zk::WordList(wordList)};
    const QByteArray input = zk::fuzz::toBytes(data, size);
    const QString path = zk::fuzz::writeInputFile(input);
    constexpr qsizetype kChangeHeader = 6; // "!", the position, the mask
    if (input.startsWith('!') && input.size() > kChangeHeader) {
        WrapInBundle(path, input.mid(kChangeHeader), scrambler);
        ChangeByte(path, qFromLittleEndian<quint32>(input.constData() + 1), input.at(5));
    } else if (!input.startsWith("PK")) {
        WrapInBundle(path, input, scrambler);
    }
    zk::Result<zk::BundleReader> bundle = zk::BundleReader::open(path, scrambler);
    if (!bundle) {
        return 0;
    }
    if (bundle->needsPassword() && !bundle->unlock(QStringLiteral("fuzz"))) {
        return 0;
    }
    QTemporaryDir sandbox;
    const QString dataDir = sandbox.path() + QStringLiteral("/data/");
    QDir().mkpath(dataDir);
    zk::ListContainer container = zk::ListContainer::withLists();
    for (int list = 0; list < zk::ListContainer::kStandardLists; ++list) {
        container.setList(list, {QStringLiteral("[st]"), QStringLiteral("ph=") + kNotebookId});
    }
    const QString notebookPath = dataDir + kNotebookId + QStringLiteral(".SKK");
    zk::Notebook notes;
    zk::DiaryStore diary;
    zk::IdIssuer ids(dataDir);
    zk::Lifecycle lifecycle(notes, diary, ids, dataDir);
    if (!container.save(notebookPath) || !notes.open(notebookPath, kNotebookId)) {
        zk::fuzz::Broken("the notebook could not be made");
    }
    const QStringList before = notes.indexLines();
    const zk::KeyRing keys(scrambler);
    const zk::Result<zk::BundleImportReport> imported =
        zk::importBundle(bundle.value(), notes, lifecycle, {}, dataDir, keys);
    if (!imported && notes.indexLines() != before) {
        zk::fuzz::Broken("a failed import left lines in the note index");
    }
    if (imported) {
        for (const QString& id : imported->newIds) {
            const QString noteFile = dataDir + zk::bundle::noteEntry(id);
            if (QFileInfo(noteFile).size() > 0 && !ReadsWhole(noteFile, id, keys)) {
                zk::fuzz::Broken("an imported note file does not read whole");
            }
        }
    }
    if (QDir(sandbox.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) !=
        QStringList{QStringLiteral("data")}) {
        zk::fuzz::Broken("a bundle wrote outside the data folder");
    }
    return 0;
}
