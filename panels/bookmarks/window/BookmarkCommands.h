#pragma once

#include "base/Result.h"
#include "ui/tree/SidePage.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QModelIndex;

namespace zk {

class BookmarkStore;
struct BookmarkLoadReport;
class BookmarkTreeView;
class Dialogs;
class LanguageText;

// The note a new bookmark would remember, with the text its caption is proposed from.
struct BookmarkSource {
    QString noteId;
    QString caption;
};

// What the bookmark commands need from the main window. Every pointer must outlive the commands object.
struct BookmarkSetup {
    std::function<SidePage()> activePage;
    // The id of the open notebook; empty when none is open.
    std::function<QString()> notebookId;
    // The note of the active editor (its selected text, or its caption, as the caption) or else the note last
    // opened from the note tree; an empty id when there is none.
    std::function<BookmarkSource()> currentSource;
    // Selects and opens the note in the note tree of the open notebook without recording it in the history;
    // false when the open notebook has no such note.
    std::function<bool(const QString& notebookId, const QString& noteId)> openNote;
    // Whether the library still has a notebook of that id.
    std::function<bool(const QString& notebookId)> notebookExists;
    // The caption of the bookmark tab, which starts the delete question.
    std::function<QString()> tabCaption;

    // The bookmark store file.
    QString storePath;

    BookmarkTreeView* view = nullptr;
    BookmarkStore* bookmarks = nullptr;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
};

// The handlers of the bookmark page: the bookmark tree over the bookmark store, its open buttons, and the
// commands that add, delete and reload bookmarks. Renaming and dragging go through the tree's model, which
// saves the store; a failed save is reported here.
class BookmarkCommands : public QObject {
    Q_OBJECT

public:
    explicit BookmarkCommands(BookmarkSetup setup, QObject* parent = nullptr);

    // (Re)loads the tree from the bookmark store. An unreadable store is set aside and replaced by an empty
    // one; what happened is said in one message. Returns that message (empty when all was well) without
    // showing it when `quiet`, for the start of the program, which gathers its messages.
    QString reloadBookmarks(bool quiet = false);
    void addBookmark();
    void deleteBookmark();
    void openBookmark(const QModelIndex& index, const QPoint& globalPos = {});

    // The last thing the bookmark page told the user beside a click (an open button that leads nowhere).
    const QString& lastNotice() const { return lastNotice_; }

Q_SIGNALS:
    // A short notice about a click on the bookmark page, for the status bar.
    void noticeShown(const QString& text);

private:
    void showError(const QString& text) const;
    // A failure of the store in the user's language, naming the file; the English detail goes to the log.
    QString failureText(const Error& error) const;
    // What a load of the store has to tell the user, in the user's language; empty when it loaded cleanly.
    QString loadMessage(const BookmarkLoadReport& report, const QString& path) const;
    void notice(const QString& text, const QPoint& globalPos);
    void revealBookmark(const QString& key);

    BookmarkSetup setup_;
    QString lastNotice_;
};

} // namespace zk
