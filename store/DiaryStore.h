#pragma once

#include "store/Notebook.h"

namespace zk {

// The diary: the same tree of note lines as a notebook, kept in one fixed store file that is created by its
// first save (until then the standard lists live in memory).
class DiaryStore : public Notebook {
    Q_OBJECT

public:
    explicit DiaryStore(QObject* parent = nullptr);

    Status open(const QString& path);
};

} // namespace zk
