#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace zk::sync {

// What one side did to notes beyond their lines: the notes whose files it changed, so that a note deleted on
// the other side is kept.
struct TreeSide {
    QStringList lines;
    QSet<QString> changedFiles;
};

// Three-way merge by id of a tree of note lines (a note index or a bookmark tree) against the last synced
// base; the rules are in docs/sync.md. Lines that are not note lines (a fresh store's "[st]" lines) are kept
// from the side that changed them and come first.
QStringList mergeTrees(const QStringList& base, const TreeSide& local, const TreeSide& remote);

// The ids of the note lines of `lines`.
QSet<QString> idsOfTree(const QStringList& lines);

// `lines` with `line` inserted as the next sibling of the note `afterId` (after its whole subtree, at its
// level); at the end, at the top level, when no such note is there.
QStringList insertSibling(const QStringList& lines, const QString& afterId, const QString& line);

} // namespace zk::sync
