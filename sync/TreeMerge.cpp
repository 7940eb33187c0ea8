/*
 * Merges three versions of an indented note tree by node id. Each version is parsed into nodes
 * carrying a parent id plus per-parent child lists. Lines that are not valid, unique note lines
 * are set aside. mergeTrees decides which nodes survive and which record and parent each takes. It
 * then restores or skips ancestors so every kept node has a kept parent and breaks parent loops.
 * Finally it writes the tree depth-first, ordering each parent's children with orderChildren.
 */
#include "sync/TreeMerge.h"

#include "store/NoteLine.h"

#include <map>
#include <vector>

namespace zk::sync {

namespace {

struct Node {
    NodeRecord record;
    QString parent;
};

struct Tree {
    std::map<QString, Node> nodes;
    std::map<QString, QStringList> children; // by parent id, "" the top level
    // Lines that fail to parse, lack an id or repeat an earlier id, in their original order.
    QStringList other;
};

Tree parseTree(const QStringList& lines) {
    Tree tree;
    std::vector<std::pair<int, QString>> stack;
    for (const QString& line : lines) {
        NodeRecord record;
        int level = 0;
        if (parseNoteLine(line, record, level) != NoteLineStatus::Ok || record.id.isEmpty() ||
            tree.nodes.count(record.id) != 0) {
            tree.other.append(line);
            continue;
        }
        // The stack holds the current chain of (level, id); popping entries at this level or
        // deeper leaves the nearest shallower line as parent. For levels 0 A, 1 B, 1 C, 2 D: B and
        // C go under A, D under C; a jump such as 0 A, 3 B still puts B under A.
        while (!stack.empty() && stack.back().first >= level) {
            stack.pop_back();
        }
        const QString parent = stack.empty() ? QString() : stack.back().second;
        tree.nodes[record.id] = Node{record, parent};
        tree.children[parent].append(record.id);
        stack.emplace_back(level, record.id);
    }
    return tree;
}

const Node* find(const Tree& tree, const QString& id) {
    const auto it = tree.nodes.find(id);
    return it == tree.nodes.end() ? nullptr : &it->second;
}

QStringList childrenOf(const Tree& tree, const QString& parent) {
    const auto it = tree.children.find(parent);
    return it == tree.children.end() ? QStringList() : it->second;
}

// The sibling order of `parent`: the side that reordered leads; what only the other side placed there follows
// the sibling it followed on that side.
QStringList orderChildren(const QString& parent, const QSet<QString>& members, const Tree& base,
                          const Tree& local, const Tree& remote) {
    // Any difference in the local child list, including an added or removed child, counts as a
    // reorder; when local matches base, remote's order leads.
    const bool localReordered = childrenOf(local, parent) != childrenOf(base, parent);
    const QStringList primary = childrenOf(localReordered ? local : remote, parent);
    const QStringList secondary = childrenOf(localReordered ? remote : local, parent);
    QStringList order;
    for (const QString& id : primary) {
        if (members.contains(id)) {
            order.append(id);
        }
    }
    for (qsizetype i = 0; i < secondary.size(); ++i) {
        const QString& id = secondary.at(i);
        if (!members.contains(id) || order.contains(id)) {
            continue;
        }
        // Placed right after the nearest earlier secondary sibling already in order, else at the
        // front. Example: local reorders [A, B] to [B, A], remote gives [A, C, B]; primary yields
        // [B, A], C follows A, giving [B, A, C].
        qsizetype at = 0;
        for (qsizetype j = i - 1; j >= 0; --j) {
            const qsizetype previous = order.indexOf(secondary.at(j));
            if (previous >= 0) {
                at = previous + 1;
                break;
            }
        }
        order.insert(at, id);
    }
    // Members neither side lists under this parent, such as nodes lifted here past a dropped
    // ancestor, are appended sorted by id so the result does not depend on set order.
    QStringList rest(members.begin(), members.end());
    rest.sort();
    for (const QString& id : rest) {
        if (!order.contains(id)) {
            order.append(id);
        }
    }
    return order;
}

bool changedOn(const Node* side, const Node* base, const QString& id, const QSet<QString>& files) {
    // Only a changed record or a changed file counts; a move alone does not, so a node only moved
    // on one side and deleted on the other is dropped.
    return side != nullptr && base != nullptr && (!(side->record == base->record) || files.contains(id));
}

} // namespace

QStringList mergeTrees(const QStringList& baseLines, const TreeSide& localSide, const TreeSide& remoteSide) {
    const Tree base = parseTree(baseLines);
    const Tree local = parseTree(localSide.lines);
    const Tree remote = parseTree(remoteSide.lines);

    std::map<QString, Node> merged;
    QSet<QString> all;
    for (const Tree* tree : {&base, &local, &remote}) {
        for (const auto& [id, node] : tree->nodes) {
            all.insert(id);
        }
    }
    // Which nodes stay: a deletion wins over an untouched node only.
    for (const QString& id : all) {
        const Node* b = find(base, id);
        const Node* l = find(local, id);
        const Node* r = find(remote, id);
        if (l == nullptr && r == nullptr) {
            continue;
        }
        // Deleted locally while remote left it untouched: dropped. The next check mirrors this for
        // a remote deletion; a node absent from base exists on one side only and is kept as added.
        if (b != nullptr && l == nullptr && !changedOn(r, b, id, remoteSide.changedFiles)) {
            continue;
        }
        if (b != nullptr && r == nullptr && !changedOn(l, b, id, localSide.changedFiles)) {
            continue;
        }
        Node node;
        if (l != nullptr && r != nullptr) {
            // Record and parent are chosen separately: where local still matches base the remote
            // value wins, otherwise local's, so local wins when both changed it and when both
            // added the same id.
            const bool localKept = b != nullptr && l->record == b->record;
            node.record = localKept ? r->record : l->record;
            node.parent = b != nullptr && l->parent == b->parent ? r->parent : l->parent;
        } else {
            node = l != nullptr ? *l : *r;
        }
        merged[id] = node;
    }
    // A kept node keeps the ancestors it needs: one deleted on one side only comes back, one deleted on both
    // gives way to the nearest ancestor left.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto& [id, node] : merged) {
            QString parent = node.parent;
            // A node present on both sides is always kept, so a missing parent still found on one
            // side was deleted on the other only; it is restored and the pass restarts to check
            // its own ancestors. A parent found in base only was deleted on both, so the walk
            // climbs to its base parent, ending at the top level.
            while (!parent.isEmpty() && merged.count(parent) == 0) {
                const Node* l = find(local, parent);
                const Node* r = find(remote, parent);
                if (l != nullptr || r != nullptr) {
                    merged[parent] = l != nullptr ? *l : *r;
                    grew = true;
                    break;
                }
                const Node* b = find(base, parent);
                parent = b != nullptr ? b->parent : QString();
            }
            if (grew) {
                break;
            }
            node.parent = parent;
        }
    }
    // Two moves from two sides can close a loop: the node goes back under its local parent, else to the top.
    for (auto& [id, node] : merged) {
        // First the local parent if it is kept, then the top level, which closes no loop. Example:
        // local moves A under B, remote moves B under A; A's local parent is B again, so the
        // second attempt puts A at the top, leaving B under A.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QSet<QString> seen{id};
            bool loop = false;
            for (QString at = node.parent; !at.isEmpty(); at = merged[at].parent) {
                // Any repeat on the walk up counts, including a loop above this node rather than
                // through it.
                if (seen.contains(at)) {
                    loop = true;
                    break;
                }
                seen.insert(at);
            }
            if (!loop) {
                break;
            }
            const Node* l = find(local, id);
            node.parent =
                attempt == 0 && l != nullptr && merged.count(l->parent) != 0 ? l->parent : QString();
        }
    }

    std::map<QString, QSet<QString>> members;
    for (const auto& [id, node] : merged) {
        members[node.parent].insert(id);
    }
    // Non-note lines come from local when local changed them, else from remote, and precede every
    // note line.
    QStringList out = local.other == base.other ? remote.other : local.other;
    std::vector<std::pair<QString, int>> stack;
    const auto pushChildren = [&](const QString& parent, int level) {
        const QStringList order = orderChildren(parent, members[parent], base, local, remote);
        // Pushed in reverse so the first sibling pops first, giving a pre-order listing with each
        // node followed by its whole subtree; deeper levels are written at kMaxLevel.
        for (qsizetype i = order.size() - 1; i >= 0; --i) {
            stack.emplace_back(order.at(i), level);
        }
    };
    pushChildren(QString(), 0);
    while (!stack.empty()) {
        const auto [id, level] = stack.back();
        stack.pop_back();
        out.append(noteLine(merged[id].record, std::min(level, kMaxLevel)));
        pushChildren(id, level + 1);
    }
    return out;
}

QSet<QString> idsOfTree(const QStringList& lines) {
    QSet<QString> ids;
    for (const QString& line : lines) {
        NodeRecord record;
        int level = 0;
        if (parseNoteLine(line, record, level) == NoteLineStatus::Ok) {
            ids.insert(record.id);
        }
    }
    return ids;
}

QStringList insertSibling(const QStringList& lines, const QString& afterId, const QString& line) {
    NodeRecord inserted;
    int ignored = 0;
    if (parseNoteLine(line, inserted, ignored) != NoteLineStatus::Ok) {
        return lines;
    }
    QStringList out = lines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        NodeRecord record;
        int level = 0;
        if (parseNoteLine(lines.at(i), record, level) != NoteLineStatus::Ok || record.id != afterId) {
            continue;
        }
        qsizetype end = i + 1;
        // The subtree ends at the next note line at afterId's level or shallower; unparseable
        // lines count as inside it. Only the first line with afterId is used, and the inserted
        // line takes that level. Example: A at 0, B at 1, C at 0; inserting after A lands before C
        // at level 0.
        for (; end < lines.size(); ++end) {
            NodeRecord below;
            int belowLevel = 0;
            if (parseNoteLine(lines.at(end), below, belowLevel) == NoteLineStatus::Ok &&
                belowLevel <= level) {
                break;
            }
        }
        out.insert(end, noteLine(inserted, level));
        return out;
    }
    out.append(noteLine(inserted, 0));
    return out;
}

} // namespace zk::sync
