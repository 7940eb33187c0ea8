/*
 * Keeps a notebook's list container and its tree model in step. Open reads the container and
 * builds the tree from its tree list, and save writes the tree back into that list before saving
 * the file. A rename or drop in the tree saves at once through onTreeEdited, unless setBusy has
 * marked the notebook busy; the save then waits until busy is cleared. A file that failed to read
 * is never written afterwards.
 */
#include "store/Notebook.h"

#include "store/TreeIo.h"

#include <QDir>
#include <QFileInfo>

namespace zk {

namespace {

// A notebook that was never saved since its creation still holds the creation lines in its note index.
bool holdsOnlyCreationLines(const QStringList& lines) {
    // Example: two lines starting with "[st]" count; an empty list, four lines, or a first line
    // that is not "[st]" do not.
    return !lines.isEmpty() && lines.size() <= 3 && lines.first() == QStringLiteral("[st]");
}

} // namespace

Notebook::Notebook(QObject* parent) : Notebook(NoteTreeModel::Kind::Notes, parent) {}

Notebook::Notebook(NoteTreeModel::Kind kind, QObject* parent)
    : QObject(parent), tree_(new NoteTreeModel(kind, this)) {
    connect(tree_, &NoteTreeModel::treeEdited, this, &Notebook::onTreeEdited);
}

Notebook::~Notebook() = default;

Status Notebook::open(const QString& path, const QString& notebookId) {
    tree_->clear();
    // The trailing slash is needed because the model appends note ids directly to this folder.
    tree_->setDataDir(QFileInfo(path).absolutePath() + QLatin1Char('/'));
    path_ = path;
    notebookId_ = notebookId;
    keptLines_.clear();
    warnings_.clear();
    pendingSave_ = false;
    // Every piece of state is reset before reading, so a failed open leaves nothing from the
    // previous file.
    container_ = ListContainer();
    readable_ = true;
    if (!QFileInfo::exists(path)) {
        // A missing file is not an error. With createWhenMissing_ the container starts with lists
        // so that a later save creates the file; otherwise it stays empty and writes are refused.
        if (createWhenMissing_) {
            container_ = ListContainer::withLists();
        }
        return {};
    }
    Result<ListContainer> loaded = ListContainer::load(path);
    if (!loaded) {
        // This flag makes every later write refuse, so the unread file is not replaced.
        readable_ = false;
        return loaded.status();
    }
    container_ = std::move(loaded).value();
    if (holdsOnlyCreationLines(container_.list(kTreeList))) {
        container_.setList(kTreeList, {});
    }
    reloadTree();
    return {};
}

void Notebook::reloadTree() {
    tree_->clear();
    // Lines that loadTree keeps aside are handed back to saveTree on each save.
    TreeLoadReport report = loadTree(container_.list(kTreeList), *tree_, path_);
    keptLines_ = std::move(report.keptLines);
    warnings_ = std::move(report.warnings);
}

QStringList Notebook::indexLines() const {
    return container_.list(kTreeList);
}

void Notebook::setIndexLines(QStringList lines) {
    container_.setList(kTreeList, std::move(lines));
}

Status Notebook::writeContainer() {
    if (!readable_) {
        return Status::fail(QStringLiteral("The file could not be read earlier, so it is not overwritten."),
                            path_);
    }
    if (container_.isEmpty()) {
        return Status::fail(QStringLiteral("The notebook file is missing; nothing can be saved into it."),
                            path_);
    }
    return container_.save(path_);
}

Status Notebook::save() {
    if (busy_) {
        // The save is only noted here; setBusy(false) runs it later.
        pendingSave_ = true;
        return {};
    }
    // Without a readable, filled container the tree is not merged; writeContainer only returns the
    // reason nothing is written.
    if (!readable_ || container_.isEmpty()) {
        return writeContainer();
    }
    const QStringList previous = container_.list(kTreeList);
    container_.setList(kTreeList, saveTree(*tree_, keptLines_));
    Status written = writeContainer();
    if (!written) {
        // The file still holds the previous index; keep the container in step with it.
        container_.setList(kTreeList, previous);
        return written;
    }
    pendingSave_ = false;
    return {};
}

Status Notebook::saveIndexAsIs() {
    return writeContainer();
}

void Notebook::setBusy(bool busy) {
    busy_ = busy;
    if (!busy_ && pendingSave_) {
        // A deferred save has no caller to return to, so its failure goes out as a signal.
        if (Status saved = save(); !saved) {
            Q_EMIT saveFailed(saved.error());
        }
    }
}

void Notebook::onTreeEdited() {
    if (Status saved = save(); !saved) {
        Q_EMIT saveFailed(saved.error());
    }
}

} // namespace zk
