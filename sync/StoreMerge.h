#pragma once

#include "base/Result.h"
#include "sync/TreeMerge.h"

#include <QByteArray>
#include <QString>

namespace zk::sync {

// Three-way merge of INI texts by section and key: a key takes the side that changed it, the local one when
// both did; a section deleted on one side goes unless the other side changed it. Local order and comments are
// kept.
QByteArray mergeIni(const QByteArray& base, const QByteArray& local, const QByteArray& remote);

// Three-way merge of two list containers (a notebook file, the diary store, the bookmark store) against their
// base (empty bytes: none). List 11 is a tree merged by id; list 12 of the bookmark store is INI text; any
// other list takes the side that changed it. Errors name `name` when a side does not read.
Result<QByteArray> mergeStores(const QByteArray& base, const QByteArray& local, const QByteArray& remote,
                               const QSet<QString>& localChangedFiles,
                               const QSet<QString>& remoteChangedFiles, bool bookmarks, const QString& name);

} // namespace zk::sync
