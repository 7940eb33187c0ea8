#pragma once

#include "base/Result.h"
#include "store/NodeRecord.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <functional>
#include <memory>
#include <vector>

namespace zk {

// The tree of a notebook, of the diary or of the bookmarks. Views only show it; every change goes through the
// methods below. Programmatic changes are silent; a rename or drop that comes from a view emits treeEdited()
// once, so the owner saves the store exactly once per user action.
class NoteTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum class Kind { Notes, Diary, Bookmarks };
    enum class Attach { LastChild, Before, After };
    enum Column { CaptionColumn = 0, SizeColumn, TimeColumn, PositionColumn, ColumnCount };
    enum Role { NoteIdRole = Qt::UserRole + 1 };
    using Clock = std::function<QDateTime()>;

    explicit NoteTreeModel(Kind kind, QObject* parent = nullptr);
    ~NoteTreeModel() override;

    Kind kind() const { return kind_; }

    // The size and time columns read the note files of this folder (ends with "/").
    void setDataDir(const QString& dir);
    void setClock(Clock clock);
    // With no optional column shown the tree has the caption column alone; otherwise all four columns exist
    // and views hide the ones not shown.
    void setColumnShown(Column column, bool shown);
    bool isColumnShown(Column column) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    const NodeRecord& record(const QModelIndex& index) const;
    int depth(const QModelIndex& index) const;
    bool isEmpty() const { return rowCount() == 0; }
    int nodeCount() const;

    // Adds a node as the last child of `parent` (top level when invalid). Refused when the node would lie
    // deeper than the note line can record.
    Result<QModelIndex> appendNode(const QModelIndex& parent, NodeRecord record);
    // Adds a node at `row` of `parent` without checks; used when rebuilding a tree from a store.
    QModelIndex insertNode(const QModelIndex& parent, int row, NodeRecord record);
    // Sets the caption without its line breaks; note and diary captions are also trimmed at both ends,
    // bookmark titles are kept as typed. An empty result is refused, because a line without a caption is not
    // read back. The history root is never renamed.
    Status rename(const QModelIndex& index, const QString& text);
    // Removes nodes with their descendants.
    void removeNodes(const QModelIndexList& indexes);
    void clear();

    // Checks a move of `indexes` (with their subtrees) to `target` without changing anything.
    Status checkMove(const QModelIndexList& indexes, const QModelIndex& target, Attach attach) const;
    // Moves the nodes, in tree order, to `target`. All or nothing: when one move is refused nothing moves.
    Status moveNodes(const QModelIndexList& indexes, const QModelIndex& target, Attach attach);

    QModelIndex topLevelAncestor(const QModelIndex& index) const;
    // The first node in tree order whose record id equals `id`.
    QModelIndex findById(const QString& id) const;
    // Every node, parents before children, siblings in order.
    QModelIndexList preOrder() const;
    // Column-0 indexes of `indexes` in tree order, without duplicates and without nodes that lie below
    // another of them (they travel with their ancestor).
    QModelIndexList topmostInTreeOrder(const QModelIndexList& indexes) const;
    // The history root: the first top-level node of the bookmark tree when it carries the root key.
    QModelIndex historyRoot() const;

    static QString historyRootKey() { return QStringLiteral("0000000000000000"); }
    static QString mimeType() { return QStringLiteral("application/x-zelkor-tree-nodes"); }

Q_SIGNALS:
    // A view renamed or moved nodes; the owner saves its store.
    void treeEdited();

private:
    struct Node;
    template <class Fn> void walkNodes(Fn&& fn) const;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node, int column = 0) const;
    bool insideHistory(const Node* node) const;
    Status checkNodesMove(const std::vector<Node*>& nodes, Node* target, Attach attach) const;
    std::vector<Node*> sortedTopmost(const QModelIndexList& indexes) const;
    void moveOne(Node* node, Node* newParent, int row);
    QString noteFile(const Node* node) const;
    void setCaption(const QModelIndex& index, const QString& caption);

    Kind kind_;
    std::unique_ptr<Node> root_;
    QString dataDir_;
    Clock clock_;
    bool columnShown_[ColumnCount] = {true, false, false, false};
};

} // namespace zk
