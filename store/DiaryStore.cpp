/*
 * A notebook of kind Diary that creates its store file when missing and always opens with an empty
 * second argument.
 */
#include "store/DiaryStore.h"

namespace zk {

DiaryStore::DiaryStore(QObject* parent) : Notebook(NoteTreeModel::Kind::Diary, parent) {
    setCreateWhenMissing(true);
}

Status DiaryStore::open(const QString& path) {
    return Notebook::open(path, {});
}

} // namespace zk
