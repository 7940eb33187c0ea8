#include "CrashBodies.h"

#include "common/AppPaths.h"
#include "editor/NoteBody.h"
#include "editor/NoteFile.h"
#include "store/KeyRing.h"
#include "store/Scrambler.h"
#include "store/WordList.h"

#include <QTextDocument>

namespace zk::test {

namespace {

NoteFile NoteFileOf(const QString& home, const QString& noteId) {
    const AppPaths paths(home);
    return NoteFile(paths.storeFile(noteId), noteId, KeyRing(Scrambler(WordList::forProgram(paths))));
}

} // namespace

QString CrashBodyText(const QString& noteId, int generation, int round) {
    QString text = QStringLiteral("%1 %2 %3\n").arg(noteId).arg(generation).arg(round);
    for (int line = 0; line < 60; ++line) {
        text += QStringLiteral("第%1行 line %1 of round %2: 笔记内容不能丢失, a saved note is never lost.\n")
                    .arg(line)
                    .arg(round);
    }
    return text;
}

Result<QString> StoredBodyText(const QString& home, const QString& noteId) {
    const NoteFile file = NoteFileOf(home, noteId);
    QTextDocument document;
    const LoadedBody loaded = LoadNoteBody(file, document);
    if (!loaded.problems.isEmpty()) {
        return loaded.problems.first();
    }
    return document.toPlainText();
}

Status SaveBodyText(const QString& home, const QString& noteId, const QString& text) {
    const NoteFile file = NoteFileOf(home, noteId);
    QTextDocument document;
    document.setPlainText(text);
    StyleSheet styles = StyleSheet::standardSheet();
    PictureMap pictures;
    return SaveNoteBody(file, document, styles, pictures);
}

} // namespace zk::test
