/*
 * Holds a tree of NodeRecords as owned Node objects and shows it to Qt views as an item model
 * whose indexes carry Node pointers. Each structural change goes through insertNode, removeNodes,
 * moveNodes or clear, which wrap the vector edits in the matching begin/end notices and renumber
 * the cached rows. Drag and drop encodes the topmost selected nodes as row paths tagged with the
 * model's address and decodes them on drop. The drop target is planned with planDrop, and the move
 * is checked and done by the same checkMove and moveNodes as a programmatic move. walkNodes gives
 * the pre-order walk that ordering, searching and counting share.
 */
#include "store/NoteTreeModel.h"

#include "common/TextHelpers.h"
#include "store/NoteLine.h"

#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>
#include <QMimeData>
#include <algorithm>

namespace zk {

// Each node owns its children, and `row` caches its position among its parent's children so that
// an index can be built without a search. The root has no record and is never exposed as an index.
struct NoteTreeModel::Node {
    NodeRecord record;
    Node* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;

    // Must follow every insert or erase in children; otherwise the cached rows, and the indexes
    // built from them, point at the wrong child.
    void renumberFrom(size_t first) {
        for (size_t i = first; i < children.size(); ++i) {
            children[i]->row = static_cast<int>(i);
        }
    }
    // Counts the ancestors minus one, so a top-level node has depth 0 and the root has -1.
    int depth() const {
        int d = -1;
        for (const Node* n = parent; n != nullptr; n = n->parent) {
            ++d;
        }
        return d;
    }
    // Levels below this node: 0 for a leaf.
    int height() const {
        int h = 0;
        for (const auto& child : children) {
            h = std::max(h, child->height() + 1);
        }
        return h;
    }
    // A node counts as within itself, so the move check refuses a drop onto the node itself with
    // the same test.
    bool isWithin(const Node* ancestor) const {
        for (const Node* n = this; n != nullptr; n = n->parent) {
            if (n == ancestor) {
                return true;
            }
        }
        return false;
    }
};

// Visits every node except the root in pre-order. Each stack entry holds an open parent with the
// position of its next child, and the entry is popped once all of that parent's children have been
// visited.
template <class Fn> void NoteTreeModel::walkNodes(Fn&& fn) const {
    // An explicit stack: a deep tree must not exhaust the call stack.
    std::vector<std::pair<const Node*, size_t>> stack{{root_.get(), 0}};
    while (!stack.empty()) {
        auto& [parent, next] = stack.back();
        if (next == parent->children.size()) {
            stack.pop_back();
            continue;
        }
        // The counter advances before a child is pushed, because emplace_back may reallocate the
        // stack and leave the reference to `next` dangling.
        const Node* node = parent->children[next++].get();
        fn(node);
        if (!node->children.empty()) {
            stack.emplace_back(node, 0);
        }
    }
}

// The clock defaults to the current local time; it is read only for the time column of a note
// whose file is missing.
NoteTreeModel::NoteTreeModel(Kind kind, QObject* parent)
    : QAbstractItemModel(parent), kind_(kind), root_(std::make_unique<Node>()),
      clock_(&QDateTime::currentDateTime) {}

NoteTreeModel::~NoteTreeModel() = default;

void NoteTreeModel::setDataDir(const QString& dir) {
    dataDir_ = dir;
}

void NoteTreeModel::setClock(Clock clock) {
    clock_ = std::move(clock);
}

void NoteTreeModel::setColumnShown(Column column, bool shown) {
    // The caption column is always shown, so it is ignored here, as are out-of-range columns and
    // calls that change nothing.
    if (column <= CaptionColumn || column >= ColumnCount || columnShown_[column] == shown) {
        return;
    }
    const int before = columnCount();
    columnShown_[column] = shown;
    const int after = columnCount();
    if (before != after) {
        // The column count of every node changes at once; a reset is the only honest notice.
        beginResetModel();
        endResetModel();
    } else if (rowCount() > 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
    }
}

bool NoteTreeModel::isColumnShown(Column column) const {
    return column >= CaptionColumn && column < ColumnCount && columnShown_[column];
}

// An invalid index stands for the root, so methods that take a parent work at top level when given
// a default index.
NoteTreeModel::Node* NoteTreeModel::nodeOf(const QModelIndex& index) const {
    if (!index.isValid()) {
        return root_.get();
    }
    Q_ASSERT(index.model() == this);
    return static_cast<Node*>(index.internalPointer());
}

// The inverse of nodeOf: both null and the root map to the invalid index.
QModelIndex NoteTreeModel::indexOf(const Node* node, int column) const {
    if (node == nullptr || node == root_.get()) {
        return {};
    }
    return createIndex(node->row, column, const_cast<Node*>(node));
}

QModelIndex NoteTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* p = nodeOf(parent);
    // The column limit follows columnCount, so it is 1 while no optional column is shown.
    if (row < 0 || column < 0 || column >= columnCount() || row >= static_cast<int>(p->children.size())) {
        return {};
    }
    return createIndex(row, column, p->children[static_cast<size_t>(row)].get());
}

QModelIndex NoteTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) {
        return {};
    }
    return indexOf(nodeOf(child)->parent);
}

int NoteTreeModel::rowCount(const QModelIndex& parent) const {
    // Only column-0 cells have children, as Qt tree views expect.
    if (parent.isValid() && parent.column() != 0) {
        return 0;
    }
    return static_cast<int>(nodeOf(parent)->children.size());
}

int NoteTreeModel::columnCount(const QModelIndex&) const {
    // Example: with only the time column shown this returns 4, and views hide the size and
    // position columns themselves.
    const bool any = columnShown_[SizeColumn] || columnShown_[TimeColumn] || columnShown_[PositionColumn];
    return any ? ColumnCount : 1;
}

QString NoteTreeModel::noteFile(const Node* node) const {
    // The id is appended directly, so dataDir_ must end with a slash; id X in folder D/ maps to
    // D/X.SKK.
    return dataDir_ + node->record.id + QStringLiteral(".SKK");
}

QVariant NoteTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const Node* node = nodeOf(index);
    if (role == NoteIdRole) {
        return node->record.id;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return {};
    }
    switch (index.column()) {
    case CaptionColumn:
        return node->record.caption;
    case SizeColumn: {
        if (!columnShown_[SizeColumn]) {
            return {};
        }
        return fileSizeText(noteFile(node));
    }
    case TimeColumn: {
        if (!columnShown_[TimeColumn]) {
            return {};
        }
        const QFileInfo info(noteFile(node));
        // A note without a file shows the clock's current date with a 00:00:00 time.
        if (!info.exists()) {
            return clock_().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
        }
        return info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case PositionColumn:
        // The position is the row counted from 1, so the first child shows 1.
        return columnShown_[PositionColumn] ? QVariant(node->row + 1) : QVariant();
    default:
        return {};
    }
}

bool NoteTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only caption edits from views are taken; rename applies its cleaning and refusals, and
    // treeEdited is emitted only on success.
    if (!index.isValid() || index.column() != CaptionColumn || role != Qt::EditRole) {
        return false;
    }
    if (!rename(index, value.toString())) {
        return false;
    }
    Q_EMIT treeEdited();
    return true;
}

// True for the history root itself and for every node below it; false in a tree without a history
// root.
bool NoteTreeModel::insideHistory(const Node* node) const {
    const QModelIndex rootIndex = historyRoot();
    return rootIndex.isValid() && node->isWithin(nodeOf(rootIndex));
}

Qt::ItemFlags NoteTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        // The invalid index accepts drops, so items can be dropped on empty space.
        return Qt::ItemIsDropEnabled;
    }
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Node* node = nodeOf(index);
    // In a bookmark tree the history root can be neither edited nor dragged; every other node can
    // be renamed in column 0 and dragged.
    const bool isRoot = kind_ == Kind::Bookmarks && index == historyRoot();
    if (index.column() == CaptionColumn && !isRoot) {
        f |= Qt::ItemIsEditable;
    }
    if (!isRoot) {
        f |= Qt::ItemIsDragEnabled;
    }
    // In a bookmark tree, the history root and the nodes below it refuse drops, in step with the
    // refusal in checkNodesMove.
    if (!(kind_ == Kind::Bookmarks && insideHistory(node))) {
        f |= Qt::ItemIsDropEnabled;
    }
    return f;
}

Qt::DropActions NoteTreeModel::supportedDropActions() const {
    return Qt::MoveAction;
}

Qt::DropActions NoteTreeModel::supportedDragActions() const {
    return Qt::MoveAction;
}

QStringList NoteTreeModel::mimeTypes() const {
    return {mimeType()};
}

QMimeData* NoteTreeModel::mimeData(const QModelIndexList& indexes) const {
    // Only topmost nodes are written, in tree order, so a dragged subtree is not listed twice.
    const std::vector<Node*> nodes = sortedTopmost(indexes);
    if (nodes.empty()) {
        return nullptr;
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Rows from the top, not pointers: a stale drag can then never reach a freed node.
    out << quint64(reinterpret_cast<quintptr>(this)) << qint32(nodes.size());
    for (const Node* node : nodes) {
        // The path lists rows from the top level down; for the second child of the first top-level
        // node it is [0, 1].
        QList<qint32> path;
        for (const Node* n = node; n != root_.get(); n = n->parent) {
            path.prepend(n->row);
        }
        out << path;
    }
    auto* mime = new QMimeData;
    mime->setData(mimeType(), bytes);
    return mime;
}

namespace {

// The outcome of planDrop: the anchor node, how the moved nodes attach to it, and whether a place
// was found.
struct DropPlan {
    QModelIndex target;
    NoteTreeModel::Attach attach = NoteTreeModel::Attach::LastChild;
    bool valid = false;
};

// Turns Qt's drop position into an anchor. Row -1 means onto `parent`, a row inside the children
// means before that child, and a row past the end means after the last child. Example: row 3 under
// a parent with 3 children gives After the child at row 2. With no parent, row -1 or an empty top
// level is invalid.
DropPlan planDrop(const NoteTreeModel& model, int row, const QModelIndex& parent) {
    // Views may report any column; the anchor is always the column-0 cell of that row.
    const QModelIndex p = parent.sibling(parent.row(), 0);
    if (row < 0) {
        return {p, NoteTreeModel::Attach::LastChild, p.isValid()};
    }
    const int count = model.rowCount(p);
    if (row < count) {
        return {model.index(row, 0, p), NoteTreeModel::Attach::Before, true};
    }
    if (count > 0) {
        return {model.index(count - 1, 0, p), NoteTreeModel::Attach::After, true};
    }
    return {p, NoteTreeModel::Attach::LastChild, p.isValid()};
}

// Reads the row paths back and resolves them against the current tree. Data from another model, a
// count below 1, a path that resolves to no node or a broken stream each yield an empty list.
QModelIndexList decodeNodes(const NoteTreeModel& model, const QMimeData* data) {
    if (data == nullptr || !data->hasFormat(NoteTreeModel::mimeType())) {
        return {};
    }
    QByteArray bytes = data->data(NoteTreeModel::mimeType());
    QDataStream in(&bytes, QIODevice::ReadOnly);
    quint64 source = 0;
    qint32 count = 0;
    in >> source >> count;
    // The stored address must be this model's, so only moves within one tree are accepted.
    if (source != quint64(reinterpret_cast<quintptr>(&model)) || count <= 0) {
        return {};
    }
    QModelIndexList result;
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QList<qint32> path;
        in >> path;
        QModelIndex at;
        for (qint32 r : path) {
            at = model.index(r, 0, at);
        }
        if (!at.isValid()) {
            return {};
        }
        result.append(at);
    }
    return in.status() == QDataStream::Ok ? result : QModelIndexList();
}

} // namespace

bool NoteTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                    const QModelIndex& parent) const {
    if (action != Qt::MoveAction) {
        return false;
    }
    const DropPlan plan = planDrop(*this, row, parent);
    const QModelIndexList nodes = decodeNodes(*this, data);
    // The same plan and checks as the drop itself, so a view offers only places the move will
    // accept.
    return plan.valid && !nodes.isEmpty() && checkMove(nodes, plan.target, plan.attach).ok();
}

bool NoteTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                 const QModelIndex& parent) {
    if (action != Qt::MoveAction) {
        return false;
    }
    const DropPlan plan = planDrop(*this, row, parent);
    const QModelIndexList nodes = decodeNodes(*this, data);
    if (!plan.valid || nodes.isEmpty() || !moveNodes(nodes, plan.target, plan.attach).ok()) {
        return false;
    }
    Q_EMIT treeEdited();
    // The move is done here; returning false keeps a view from also removing the dragged rows.
    return false;
}

const NodeRecord& NoteTreeModel::record(const QModelIndex& index) const {
    Q_ASSERT(index.isValid());
    return nodeOf(index)->record;
}

// -1 for an invalid index, which matches the root's depth.
int NoteTreeModel::depth(const QModelIndex& index) const {
    return index.isValid() ? nodeOf(index)->depth() : -1;
}

int NoteTreeModel::nodeCount() const {
    int count = 0;
    walkNodes([&count](const Node*) { ++count; });
    return count;
}

QModelIndex NoteTreeModel::insertNode(const QModelIndex& parent, int row, NodeRecord record) {
    Node* p = nodeOf(parent.sibling(parent.row(), 0));
    // The row is clamped into 0..children count, so a negative row inserts first and a too-large
    // row appends.
    const int at = std::clamp(row, 0, static_cast<int>(p->children.size()));
    beginInsertRows(indexOf(p), at, at);
    auto node = std::make_unique<Node>();
    node->record = std::move(record);
    node->parent = p;
    Node* raw = node.get();
    p->children.insert(p->children.begin() + at, std::move(node));
    // Every later sibling shifts down one place and gets its row rewritten.
    p->renumberFrom(static_cast<size_t>(at));
    endInsertRows();
    return indexOf(raw);
}

Result<QModelIndex> NoteTreeModel::appendNode(const QModelIndex& parent, NodeRecord record) {
    const QModelIndex p = parent.sibling(parent.row(), 0);
    // Example: adding below a node of depth kMaxLevel would give depth kMaxLevel + 1 and is
    // refused. The message counts levels from 1, hence kMaxLevel + 1.
    if (depth(p) + 1 > kMaxLevel) {
        return Result<QModelIndex>::fail(
            QStringLiteral("The note \"%1\" cannot be added: the tree would be deeper than %2 levels.")
                .arg(record.caption)
                .arg(kMaxLevel + 1));
    }
    return insertNode(p, rowCount(p), std::move(record));
}

Status NoteTreeModel::rename(const QModelIndex& index, const QString& text) {
    if (!index.isValid()) {
        return Status::fail(QStringLiteral("No note is selected to rename."));
    }
    // The column-0 sibling is compared, so a rename from any column of the history root is
    // refused.
    if (kind_ == Kind::Bookmarks && index.sibling(index.row(), 0) == historyRoot()) {
        return Status::fail(QStringLiteral("The history folder cannot be renamed."));
    }
    // Bookmark titles are kept as typed; note captions are trimmed. Either way a line break would split the
    // stored line, and an empty caption would make a line too short to be read back, losing the node.
    QString cleaned = text;
    cleaned.remove(QLatin1Char('\r'));
    cleaned.remove(QLatin1Char('\n'));
    if (kind_ != Kind::Bookmarks) {
        cleaned = cleaned.trimmed();
    }
    if (cleaned.isEmpty()) {
        return Status::fail(
            QStringLiteral("The caption of \"%1\" cannot be empty.").arg(record(index).caption));
    }
    setCaption(index, cleaned);
    return {};
}

void NoteTreeModel::setCaption(const QModelIndex& index, const QString& caption) {
    Node* node = nodeOf(index);
    node->record.caption = caption;
    const QModelIndex cell = indexOf(node);
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

void NoteTreeModel::removeNodes(const QModelIndexList& indexes) {
    // Descendants go with their ancestor's unique_ptr, so only topmost nodes are erased. Each row
    // is read just before its own removal, after earlier removals have renumbered the siblings.
    for (Node* node : sortedTopmost(indexes)) {
        Node* p = node->parent;
        const int row = node->row;
        beginRemoveRows(indexOf(p), row, row);
        p->children.erase(p->children.begin() + row);
        p->renumberFrom(static_cast<size_t>(row));
        endRemoveRows();
    }
}

void NoteTreeModel::clear() {
    beginResetModel();
    // Clearing the root's children destroys the whole tree within a single reset.
    root_->children.clear();
    endResetModel();
}

// Sorting the pointers lets both membership tests use binary search. The pre-order walk then
// yields the kept nodes in tree order, with duplicates and indexes of other models dropped. A node
// is left out when any of its ancestors below the root was also picked.
std::vector<NoteTreeModel::Node*> NoteTreeModel::sortedTopmost(const QModelIndexList& indexes) const {
    std::vector<Node*> picked;
    for (const QModelIndex& index : indexes) {
        if (index.isValid() && index.model() == this) {
            picked.push_back(nodeOf(index));
        }
    }
    std::sort(picked.begin(), picked.end());
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    std::vector<Node*> result;
    walkNodes([&](const Node* node) {
        if (!std::binary_search(picked.begin(), picked.end(), node)) {
            return;
        }
        // Looking up the ancestors keeps a select-all of a large flat tree linear instead of quadratic.
        bool underPicked = false;
        for (const Node* above = node->parent; above != root_.get() && !underPicked; above = above->parent) {
            underPicked = std::binary_search(picked.begin(), picked.end(), above);
        }
        if (!underPicked) {
            result.push_back(const_cast<Node*>(node));
        }
    });
    return result;
}

QModelIndexList NoteTreeModel::topmostInTreeOrder(const QModelIndexList& indexes) const {
    QModelIndexList result;
    for (const Node* node : sortedTopmost(indexes)) {
        result.append(indexOf(node));
    }
    return result;
}

// Runs every refusal before anything moves, which is what lets moveNodes be all or nothing.
Status NoteTreeModel::checkNodesMove(const std::vector<Node*>& nodes, Node* target, Attach attach) const {
    if (nodes.empty()) {
        return Status::fail(QStringLiteral("Nothing is selected to move."));
    }
    // The root has no parent, so it can be an anchor only for LastChild.
    if (target == root_.get() && attach != Attach::LastChild) {
        return Status::fail(QStringLiteral("There is no place to move the notes to."));
    }
    Node* newParent = attach == Attach::LastChild ? target : target->parent;
    // The test is on the anchor, so placing a bookmark before or after a history node is refused
    // as well as dropping it into one.
    if (kind_ == Kind::Bookmarks && target != root_.get() && insideHistory(target)) {
        return Status::fail(QStringLiteral("Bookmarks cannot be moved into the history."));
    }
    const int newDepth = newParent->depth() + 1;
    for (const Node* node : nodes) {
        if (kind_ == Kind::Bookmarks && indexOf(node) == historyRoot()) {
            return Status::fail(QStringLiteral("The history folder cannot be moved."));
        }
        // This also catches a Before or After anchor that lies inside a moved subtree.
        if (target->isWithin(node)) {
            return Status::fail(QStringLiteral("\"%1\" cannot be moved onto itself or below itself.")
                                    .arg(node->record.caption));
        }
        // The deepest node of a moved subtree ends at newDepth + height. Example: moving a node
        // that has one level of children to the top level gives 0 + 1.
        if (newDepth + node->height() > kMaxLevel) {
            return Status::fail(
                QStringLiteral("\"%1\" cannot be moved there: the tree would be deeper than %2 levels.")
                    .arg(node->record.caption)
                    .arg(kMaxLevel + 1));
        }
    }
    return {};
}

Status NoteTreeModel::checkMove(const QModelIndexList& indexes, const QModelIndex& target,
                                Attach attach) const {
    return checkNodesMove(sortedTopmost(indexes), nodeOf(target.sibling(target.row(), 0)), attach);
}

// `row` is the insertion position in newParent counted before the node leaves, as beginMoveRows
// expects.
void NoteTreeModel::moveOne(Node* node, Node* newParent, int row) {
    Node* oldParent = node->parent;
    const int oldRow = node->row;
    // Within one parent, Qt's beginMoveRows refuses a destination equal to the row or one past it,
    // and neither changes the order, so both return early.
    if (oldParent == newParent && (row == oldRow || row == oldRow + 1)) {
        return;
    }
    beginMoveRows(indexOf(oldParent), oldRow, oldRow, indexOf(newParent), row);
    std::unique_ptr<Node> owned = std::move(oldParent->children[static_cast<size_t>(oldRow)]);
    oldParent->children.erase(oldParent->children.begin() + oldRow);
    oldParent->renumberFrom(static_cast<size_t>(oldRow));
    // Within one parent, taking the node out first shifts later rows up by one; example: moving
    // row 1 to position 4 inserts at 3.
    const int at = (oldParent == newParent && row > oldRow) ? row - 1 : row;
    owned->parent = newParent;
    newParent->children.insert(newParent->children.begin() + at, std::move(owned));
    // Within one parent, renumbering starts at the lower of the vacated and new positions, which
    // covers every row that changed.
    newParent->renumberFrom(static_cast<size_t>(std::min(at, oldParent == newParent ? oldRow : at)));
    endMoveRows();
}

Status NoteTreeModel::moveNodes(const QModelIndexList& indexes, const QModelIndex& target, Attach attach) {
    const std::vector<Node*> nodes = sortedTopmost(indexes);
    Node* anchor = nodeOf(target.sibling(target.row(), 0));
    if (Status checked = checkNodesMove(nodes, anchor, attach); !checked) {
        return checked;
    }
    for (Node* node : nodes) {
        switch (attach) {
        case Attach::LastChild:
            // Each node is appended in turn, so the moved nodes keep their tree order under the
            // anchor.
            moveOne(node, anchor, static_cast<int>(anchor->children.size()));
            break;
        case Attach::Before:
            // Each node lands just above the anchor and below the ones moved before it, so tree
            // order is kept.
            moveOne(node, anchor->parent, anchor->row);
            break;
        case Attach::After:
            moveOne(node, anchor->parent, anchor->row + 1);
            // Each next node goes after the one just moved, so the moved nodes keep their tree order.
            anchor = node;
            break;
        }
    }
    return {};
}

QModelIndex NoteTreeModel::topLevelAncestor(const QModelIndex& index) const {
    if (!index.isValid()) {
        return {};
    }
    const Node* node = nodeOf(index);
    // Climbs until the parent is the root; a top-level node returns its own index.
    while (node->parent != root_.get()) {
        node = node->parent;
    }
    return indexOf(node);
}

QModelIndex NoteTreeModel::findById(const QString& id) const {
    const Node* found = nullptr;
    // The walk goes on after a match, but only the first match in pre-order is kept.
    walkNodes([&](const Node* node) {
        if (found == nullptr && node->record.id == id) {
            found = node;
        }
    });
    return indexOf(found);
}

QModelIndexList NoteTreeModel::preOrder() const {
    QModelIndexList result;
    walkNodes([&](const Node* node) { result.append(indexOf(node)); });
    return result;
}

QModelIndex NoteTreeModel::historyRoot() const {
    // Only the first top-level node is looked at; the root key anywhere else makes no history
    // root.
    if (kind_ != Kind::Bookmarks || root_->children.empty()) {
        return {};
    }
    const Node* first = root_->children.front().get();
    return first->record.id == historyRootKey() ? indexOf(first) : QModelIndex();
}

} // namespace zk
