#pragma once

#include "base/Result.h"
#include "common/IniDocument.h"
#include "store/ListContainer.h"
#include "store/NoteTreeModel.h"

#include <QDateTime>
#include <QObject>
#include <functional>

namespace zk {

struct BookmarkTarget {
    QString notebookId; // "GK"
    QString noteId;     // "BJ"
    bool isComplete() const { return !notebookId.isEmpty() && !noteId.isEmpty(); }
};

struct BookmarkDeletion {
    QStringList keys;
    QStringList captions;
};

// The bookmark store: the bookmark tree in list 11 (with the history of opened notes under its first
// top-level node) and the target of every bookmark in list 12, an INI text with one section per bookmark key.
// A bookmark node's record uses three of its values: id holds the bookmark key, reserved1 the four-character
// field that follows the level, caption the title.
class BookmarkStore : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    static constexpr int kMaxHistory = 30;
    static constexpr int kTreeList = 11;
    static constexpr int kTargetList = 12;

    explicit BookmarkStore(QObject* parent = nullptr);

    void setClock(Clock clock);
    // The caption a new history root gets (from the language file; "History" when it is empty).
    void setHistoryCaption(const QString& caption);

    // (Re)loads the tree. A missing file is created first with the standard empty lists. An unreadable file
    // gives an error, leaves the tree empty and is never overwritten.
    Status load(const QString& path);
    // Writes the tree into list 11 and the whole store to its file.
    Status saveBookmarks();

    // Adds a bookmark for a note and returns its key. Kind "$" records a history entry (at most 30; the
    // oldest goes); the empty kind adds a user bookmark under `selected` (top level when none, or when
    // `selected` lies in the history). The caption loses its line breaks; an empty one is refused. The store
    // is not saved: call saveBookmarks().
    Result<QString> addBookmark(const QString& caption, const QString& notebookId, const QString& noteId,
                                const QString& kind, const QModelIndex& selected = {});

    BookmarkTarget target(const QString& key) const;
    BookmarkTarget target(const QModelIndex& index) const;

    // What deleting `selection` removes: each selected bookmark and everything below it, never the history
    // root.
    BookmarkDeletion collectDeletion(const QModelIndexList& selection) const;
    // Removes the bookmarks of collectDeletion() with their targets and saves.
    Status removeBookmarks(const QModelIndexList& selection);
    // Renames a bookmark (never the history root) and saves.
    Status renameBookmark(const QModelIndex& index, const QString& caption);

    int historyCount() const;
    // The n-th history entry, from 1, oldest first.
    QModelIndex historyEntry(int n) const;
    // 1-based position of the current history entry.
    int historyPosition() const { return historyPosition_; }
    void setHistoryPosition(int position) { historyPosition_ = position; }

    NoteTreeModel& tree() { return *tree_; }
    const NoteTreeModel& tree() const { return *tree_; }
    const QString& path() const { return path_; }
    const QList<Error>& warnings() const { return warnings_; }

Q_SIGNALS:
    // A save that followed a view's rename or drop failed.
    void saveFailed(const zk::Error& error);

private:
    QString newKey(const IniDocument& targets) const;
    void setTargets(const QByteArray& iniText);

    NoteTreeModel* tree_;
    ListContainer container_;
    QString path_;
    QString historyCaption_;
    QStringList keptLines_;
    QList<Error> warnings_;
    Clock clock_;
    int historyPosition_ = 0;
    bool readable_ = false;
};

} // namespace zk
