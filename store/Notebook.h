#pragma once

#include "base/Result.h"
#include "store/ListContainer.h"
#include "store/NoteTreeModel.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace zk {

// A store file that keeps a tree of note lines in list 11 (a notebook file, or the diary store), with the
// tree built from it. Every change is saved whole and atomically; a file that could not be read is never
// written.
class Notebook : public QObject {
    Q_OBJECT

public:
    explicit Notebook(QObject* parent = nullptr);
    ~Notebook() override;

    // Loads the file and builds the tree. A missing file gives an empty tree and a store that holds no lists
    // (nothing can be added to it). An unreadable file gives an error; the tree stays empty and every later
    // save is refused, so the file is left for repair.
    Status open(const QString& path, const QString& notebookId);

    const QString& path() const { return path_; }
    const QString& notebookId() const { return notebookId_; }
    // The store holds lists, so notes can be added.
    bool isLoaded() const { return !container_.isEmpty(); }
    bool isReadable() const { return readable_; }

    NoteTreeModel& tree() { return *tree_; }
    const NoteTreeModel& tree() const { return *tree_; }
    // Problems of the last load that did not stop it, each naming the file and line.
    const QList<Error>& warnings() const { return warnings_; }

    // Writes the tree into the store and the store to its file. While the busy flag is set the save waits and
    // runs when the flag clears.
    Status save();
    // Writes the store with its note index as it stands (lines inserted by an import), without the tree.
    Status saveIndexAsIs();
    // Rebuilds the tree from the note index.
    void reloadTree();

    QStringList indexLines() const;
    void setIndexLines(QStringList lines);

    // Set while a note is being opened; saves wait until it clears.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    bool hasPendingSave() const { return pendingSave_; }

Q_SIGNALS:
    // A save triggered by a view's edit or by the end of a busy spell failed.
    void saveFailed(const zk::Error& error);

protected:
    Notebook(NoteTreeModel::Kind kind, QObject* parent);
    // The diary store starts with the standard lists in memory when its file is missing.
    void setCreateWhenMissing(bool create) { createWhenMissing_ = create; }
    Status writeContainer();

private:
    void onTreeEdited();

    NoteTreeModel* tree_;
    ListContainer container_;
    QString path_;
    QString notebookId_;
    QStringList keptLines_;
    QList<Error> warnings_;
    bool readable_ = true;
    bool busy_ = false;
    bool pendingSave_ = false;
    bool createWhenMissing_ = false;
};

} // namespace zk
