#include "CrashBodies.h"

#include "common/AppPaths.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "editor/NoteBody.h"
#include "editor/NoteFile.h"
#include "store/LibraryArchive.h"
#include "store/LibraryPassword.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextDocument>
#include <map>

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

// The library of `home`, unlocked like the note program at its start, and again whenever its archive
// changed: the first password and a re-key give the library a new data key while this process runs.
const LibraryArchive& LibraryOf(const QString& home) {
    struct Unlocked {
        LibraryArchive library;
        QDateTime changed;
        qint64 size = 0;
    };
    static std::map<QString, Unlocked> libraries;
    const QFileInfo archive(AppPaths(home).libraryPath());
    auto found = libraries.find(home);
    if (found != libraries.end() &&
        (found->second.changed != archive.lastModified() || found->second.size != archive.size())) {
        libraries.erase(found);
        found = libraries.end();
    }
    if (found == libraries.end()) {
        found = libraries
                    .emplace(home, Unlocked{LibraryArchive::forProgram(AppPaths(home)),
                                            archive.lastModified(), archive.size()})
                    .first;
        PasswordDialogs dialogs;
        const LanguageText language(QString{});
        // The password may be set or removed between reading the index and taking the key: ask again then.
        for (int attempt = 0; attempt < 50; ++attempt) {
            // What counts is whether the check left the key behind, which the next line asks.
            (void)LibraryPassword(found->second.library, language, dialogs).startupCheck();
            if (found->second.library.dataKeys()->key(false)) {
                break;
            }
        }
    }
    return found->second.library;
}

NoteFile NoteFileOf(const QString& home, const QString& noteId) {
    const AppPaths paths(home);
    return NoteFile(paths.storeFile(noteId), noteId, LibraryOf(home).keyRing());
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
