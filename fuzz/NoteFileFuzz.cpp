// Note files as the editor, `zelkor cat` and `zelkor check` read them. An input that begins like a ZIP file
// is read as a note file itself. Any other input becomes the body of a note file written here, in which one
// byte of the body entry's stored bytes (its salt, password verifier, encrypted bytes or authentication
// code), chosen by the input's first three bytes, is changed: such a note must never be read.
#include "FuzzInput.h"
#include "editor/NoteFile.h"
#include "store/KeyRing.h"
#include "store/WordList.h"
#include "tests/support/ZipForge.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

const QString kNoteId = QStringLiteral("123456201202030001");

QStringList SampleWords() {
    QStringList lines;
    for (int i = 0; i < 80; ++i) {
        lines.append(QStringLiteral("w%1abcdef").arg(i, 2, 10, QLatin1Char('0')));
    }
    return lines;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    static const QString wordList = folder.filePath(QStringLiteral("WDls.sek"));
    static const bool written =
        zk::WordList::write(wordList, SampleWords(), zk::WordList::defaultFileKey()).ok();
    if (!written) {
        zk::fuzz::Broken("the word list could not be written");
    }
    const zk::KeyRing keys{zk::Scrambler{zk::WordList(wordList)}};
    const QByteArray input = zk::fuzz::toBytes(data, size);
    if (input.startsWith("PK")) {
        const zk::NoteFile file(zk::fuzz::writeInputFile(input), kNoteId, keys);
        (void)file.read();
        (void)file.verify();
        return 0;
    }
    if (input.size() < 3) {
        return 0;
    }
    const QString path = folder.filePath(kNoteId + QStringLiteral(".SKK"));
    QFile::remove(path);
    const zk::NoteFile file(path, kNoteId, keys);
    if (!file.write(input.mid(3), {})) {
        zk::fuzz::Broken("the note file could not be written");
    }
    QByteArray bytes = ReadAll(path);
    const zk::test::StoredSpan span = zk::test::storedSpanOf(bytes, zk::NoteFile::bodyEntry(kNoteId));
    if (span.offset < 0 || span.size <= 0) {
        zk::fuzz::Broken("the body entry was not found in the note file");
    }
    const qint64 at = span.offset + qFromLittleEndian<quint16>(input.constData()) % span.size;
    bytes[at] = static_cast<char>(bytes[at] ^ (input.at(2) != 0 ? input.at(2) : 1));
    const zk::NoteFile changed(zk::fuzz::writeInputFile(bytes), kNoteId, keys);
    if (changed.read() || changed.verify()) {
        zk::fuzz::Broken("a note file whose body entry was changed was read");
    }
    return 0;
}
