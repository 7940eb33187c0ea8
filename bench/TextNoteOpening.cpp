/*
 * Builds a long plain-text note in a library and times how the editor opens it against reading the
 * same text from a plain file. makeTextNote writes generated lines to a file in the work folder,
 * then stores that text as a new note through the note-body save path, encrypted with the
 * library's key ring. timeTextNoteOpening uses an editor area inside an MDI area. On every run it
 * shows another note first, then this one, and checks that the whole note arrived. Each series of
 * times is reduced to its median.
 */
#include "TextNoteOpening.h"

#include "common/AppPaths.h"
#include "editor/NoteBody.h"
#include "editor/NoteFile.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "store/LibraryArchive.h"
#include "store/NodeRecord.h"
#include "store/NoteIds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace zk::bench {

namespace {

// Upper median: after sorting it takes index size/2, so five values give the third smallest and
// four values also give the third. An empty list gives -1, the value Row treats as not measured.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// The least a record needs to be opened in the editor: the caption is the id itself, and the type
// code is used as it stands.
NodeRecord recordOf(const QString& id) {
    NodeRecord record;
    record.id = id;
    record.caption = id;
    record.type = QStringLiteral("01");
    return record;
}

} // namespace

Result<TextNote> makeTextNote(const QString& home, const QString& work, int lines) {
    const AppPaths paths(home);
    IdIssuer ids(paths.dataDir());
    const Result<QString> id = ids.issue(true);
    if (!id) {
        return id.error();
    }
    QString text;
    for (int line = 0; line < lines; ++line) {
        text += QStringLiteral("Line %1 of a long log: the ferry left at %2, 渡轮准时出发，海面平静，"
                               "we walked up the old stairs to the market.\n")
                    .arg(line)
                    .arg(line % 1440);
    }
    TextNote note;
    note.noteId = id.value();
    note.lines = lines;
    note.textPath = work + QStringLiteral("/long-note.txt");
    QFile file(note.textPath);
    const QByteArray bytes = text.toUtf8();
    // A failed open and a short write both count as failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return Result<TextNote>::fail(QStringLiteral("The text could not be written."), note.textPath);
    }
    note.textBytes = bytes.size();
    // The text goes through a QTextDocument, so the note is stored the way the editor would save
    // it, with one block per line.
    QTextDocument document;
    document.setPlainText(text);
    StyleSheet styles = StyleSheet::standardSheet();
    PictureMap pictures;
    const NoteFile stored(paths.storeFile(note.noteId), note.noteId,
                          LibraryArchive::forProgram(paths).keyRing());
    if (Status saved = saveNoteBody(stored, document, styles, pictures); !saved) {
        return saved.error();
    }
    return note;
}

Result<TextNoteTimes> timeTextNoteOpening(const QString& home, const TextNote& note, int runs) {
    const AppPaths paths(home);
    const KeyRing keys = LibraryArchive::forProgram(paths).keyRing();
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    EditorSetup setup;
    setup.mdiArea = &area;
    // Captures paths and keys by reference; both are declared before editors, so they outlive it.
    setup.noteFile = [&paths, &keys](const QString& id) -> NoteFile {
        return NoteFile(paths.storeFile(id), id, keys);
    };
    EditorArea editors(setup);
    // A note without a body: the window is there and shows something else before each opening.
    const QString other = QStringLiteral("100000201201010001");
    std::vector<double> opens;
    std::vector<double> reads;
    for (int run = 0; run < runs; ++run) {
        // The other note is shown and its events handled first, so the measured opening reuses a
        // window that already shows something.
        editors.openNoteInEditor(recordOf(other));
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        editors.openNoteInEditor(recordOf(note.noteId));
        // What the window shows first is drawn too.
        QCoreApplication::processEvents();
        opens.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        const NoteEditorWindow* shown = editors.activeEditor();
        // At least `lines` blocks are required, which tolerates an extra empty block after the
        // final newline.
        if (!shown || shown->noteId() != note.noteId ||
            shown->editor()->document()->blockCount() < note.lines) {
            return Result<TextNoteTimes>::fail(QStringLiteral("The long note did not open whole."),
                                               paths.storeFile(note.noteId));
        }

        // The read time covers opening the file, reading it and decoding the UTF-8.
        timer.restart();
        QFile file(note.textPath);
        if (!file.open(QIODevice::ReadOnly)) {
            return Result<TextNoteTimes>::fail(QStringLiteral("The text could not be read."), note.textPath);
        }
        const QString text = QString::fromUtf8(file.readAll());
        reads.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (text.size() < note.lines) {
            return Result<TextNoteTimes>::fail(QStringLiteral("The text was read short."), note.textPath);
        }
    }
    // Only reached when every run passed its checks, so both medians come from runs complete
    // vectors.
    return TextNoteTimes{median(opens), median(reads)};
}

} // namespace zk::bench
