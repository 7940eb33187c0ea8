#include "CrashBodies.h"

#include "common/AppPaths.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "editor/NoteBody.h"
#include "editor/NoteFile.h"
#include "store/LibraryArchive.h"
#include "store/LibraryPassword.h"

#include <QTextDocument>

namespace zk::test {

namespace {

// Answers the start-up question with the password the test gives the tools.
class PasswordDialogs : public Dialogs {
public:
    void showInfo(const QString&) override {}
    bool askYesNo(const QString&) override { return false; }
    QString askText(char, const QString&, const QString&) override {
        return qEnvironmentVariable("ZELKOR_PASSWORD");
    }
};

// The library of `home`, unlocked afresh for each save as a writer starting under the library's lock would
// be: a re-key run by another process between two saves gives the library a new data key.
LibraryArchive unlockedLibrary(const QString& home) {
    LibraryArchive library = LibraryArchive::forProgram(AppPaths(home));
    PasswordDialogs dialogs;
    const LanguageText language(QString{});
    // Readers run without the lock: the password may be set or removed between reading the index and taking
    // the key. Ask again then.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // What counts is whether the check left the key behind, which the next line asks.
        (void)LibraryPassword(library, language, dialogs).startupCheck();
        if (library.dataKeys()->key(false)) {
            break;
        }
    }
    return library;
}

NoteFile NoteFileOf(const QString& home, const QString& noteId) {
    const AppPaths paths(home);
    return NoteFile(paths.storeFile(noteId), noteId, unlockedLibrary(home).keyRing());
}

} // namespace

QString crashBodyText(const QString& noteId, int generation, int round) {
    QString text = QStringLiteral("%1 %2 %3\n").arg(noteId).arg(generation).arg(round);
    for (int line = 0; line < 60; ++line) {
        text += QStringLiteral("第%1行 line %1 of round %2: 笔记内容不能丢失, a saved note is never lost.\n")
                    .arg(line)
                    .arg(round);
    }
    return text;
}

Result<QString> storedBodyText(const QString& home, const QString& noteId) {
    const NoteFile file = NoteFileOf(home, noteId);
    QTextDocument document;
    const LoadedBody loaded = loadNoteBody(file, document);
    if (!loaded.problems.isEmpty()) {
        return loaded.problems.first();
    }
    return document.toPlainText();
}

Status saveBodyText(const QString& home, const QString& noteId, const QString& text) {
    const NoteFile file = NoteFileOf(home, noteId);
    QTextDocument document;
    document.setPlainText(text);
    StyleSheet styles = StyleSheet::standardSheet();
    PictureMap pictures;
    return saveNoteBody(file, document, styles, pictures);
}

} // namespace zk::test
