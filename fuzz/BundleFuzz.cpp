// Export bundles as they arrive from outside: the archive reader, the comment, the entry-name checks, the
// note list and the import behind them, into a notebook of its own. Nothing may land outside the data folder,
// and a failed import must leave the note index as it was.
#include "FuzzInput.h"
#include "store/BundleFormat.h"
#include "store/BundleImport.h"
#include "store/BundleReader.h"
#include "store/DiaryStore.h"
#include "store/Lifecycle.h"
#include "store/ListContainer.h"
#include "store/NoteIds.h"
#include "store/Notebook.h"
#include "store/WordList.h"
#include "store/ZipArchive.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

const QString kNotebookId = QStringLiteral("010110202600000042");

QStringList SampleWords() {
    QStringList lines;
    for (int i = 0; i < 80; ++i) {
        lines.append(QStringLiteral("w%1abcdef").arg(i, 2, 10, QLatin1Char('0')));
    }
    return lines;
}

// Replaces the file at `path` by a bundle whose note list is `lines`, with one note file entry of the same
// bytes for the first line's id.
void WrapInBundle(const QString& path, const QByteArray& lines, const zk::Scrambler& scrambler) {
    zk::bundle::KeyPayload payload;
    payload.archivePassword = QStringLiteral("fuzz1234");
    const zk::Result<QString> comment = zk::bundle::sealComment(scrambler, payload);
    zk::Result<zk::ZipArchive> archive = zk::ZipArchive::open(path, zk::ZipArchive::Mode::Create);
    if (!comment || !archive) {
        zk::fuzz::Broken("the bundle around the input could not be made");
    }
    archive->setPassword(payload.archivePassword);
    archive->setCipher(zk::ZipCipher::Aes128);
    (void)archive->setComment(comment.value());
    (void)archive->write(zk::bundle::indexEntry(), lines, zk::kAttrHidden);
    const QString firstId = QString::fromUtf8(lines).section(QLatin1Char('\n'), 1, 1).left(18);
    if (zk::bundle::isNoteId(firstId)) {
        (void)archive->write(zk::bundle::noteEntry(firstId), lines, zk::kAttrArchive);
    }
    (void)archive->commit();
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
    if (!input.startsWith("PK")) {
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
    const zk::Result<zk::BundleImportReport> imported =
        zk::importBundle(bundle.value(), notes, lifecycle, {}, dataDir, zk::KeyRing(scrambler));
    if (!imported && notes.indexLines() != before) {
        zk::fuzz::Broken("a failed import left lines in the note index");
    }
    if (QDir(sandbox.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) !=
        QStringList{QStringLiteral("data")}) {
        zk::fuzz::Broken("a bundle wrote outside the data folder");
    }
    return 0;
}
