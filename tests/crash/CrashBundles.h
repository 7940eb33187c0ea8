#pragma once

#include "../cli/ZelkorRunner.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <sys/types.h>

namespace zk::test {

// One row of `zelkor tree`.
struct TreeRow {
    QString id;
    int depth = 0;
    QString caption;
};

QList<TreeRow> parseTree(const QString& out);

// One note of the branch the kill loop imports, as its source library holds it.
struct BundledNote {
    int depth = 0; // below the branch's top note
    QString caption;
    QString text; // what `zelkor cat` prints for it
};

// A branch with bodies of several sizes and one note that was never saved, exported once unguarded and once
// guarded by a typed password.
struct CrashBundle {
    QString plainPath;
    QString guardedPath;
    QString password;
    QList<BundledNote> notes;
};

// Builds the branch in `source`, an initialised library, from text files written into `folder`, and exports
// it into `folder`.
CrashBundle makeCrashBundle(const ZelkorHome& source, const QString& folder);

// Follows the imports and exports of the kill loop in the library `home`. Every branch the tree lists must be
// whole, every journaled import must be listed under its kept note, and every imported body must read back
// as it was exported; a note file already read back is read again only once it changed on disk.
class ImportLedger {
public:
    ImportLedger(const CrashBundle& bundle, const ZelkorHome& home, const QProcessEnvironment& env);

    // `journal`: the whole lines the change loop wrote ("import KEPT_ID NEW_ID..." and "export KEPT_ID").
    void expectWhole(const QList<TreeRow>& tree, const QStringList& journal, int kill);
    // The bundle the change loop exports: absent until the first export returned, then always a whole bundle
    // of one kept note and its imported branch.
    void expectExportWhole(const QString& path, const QList<TreeRow>& tree, const QStringList& journal,
                           int kill);

    int branchesSeen() const { return static_cast<int>(branchTops_.size()); }

private:
    struct Fingerprint {
        ino_t inode = 0;
        off_t size = 0;
        qint64 modified = 0;
        bool operator==(const Fingerprint&) const = default;
    };

    void expectBranchAt(const QList<TreeRow>& tree, qsizetype top, int kill);
    void expectBody(const QString& id, const BundledNote& note, int kill);

    const CrashBundle& bundle_;
    const ZelkorHome& home_;
    QProcessEnvironment env_;
    std::map<QString, Fingerprint> readBack_;
    std::set<QString> branchTops_;
};

} // namespace zk::test
