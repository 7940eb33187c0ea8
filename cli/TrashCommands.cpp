#include "cli/Commands.h"
#include "store/DiaryStore.h"
#include "store/LibraryWorkspace.h"
#include "store/NoteTrash.h"

#include <map>
#include <memory>

namespace zk::cli {

namespace {

// The stores trashed branches came from, each read once, to tell records of cut-short moves apart.
class TrashStores {
public:
    explicit TrashStores(const AppPaths& paths) : paths_(paths) {}

    Result<Notebook*> open(const TrashedBranch& branch) {
        const QString key = branch.kind == 2 ? QStringLiteral("diary") : branch.notebookId;
        auto found = stores_.find(key);
        if (found == stores_.end()) {
            std::unique_ptr<Notebook> store;
            Status opened;
            if (branch.kind == 2) {
                auto diary = std::make_unique<DiaryStore>();
                opened = diary->open(paths_.diaryPath());
                store = std::move(diary);
            } else {
                store = std::make_unique<Notebook>();
                opened = store->open(paths_.storeFile(branch.notebookId), branch.notebookId);
            }
            if (!opened) {
                return opened.error();
            }
            found = stores_.emplace(key, std::move(store)).first;
        }
        return found->second.get();
    }

private:
    AppPaths paths_;
    std::map<QString, std::unique_ptr<Notebook>> stores_;
};

int listTrash(Session& session, const NoteTrash& trash) {
    TrashStores stores(session.paths());
    QList<Error> problems;
    const QList<TrashedBranch> branches = trash.list(
        [&stores](const TrashedBranch& branch) -> Result<Notebook*> { return stores.open(branch); },
        &problems);
    for (const TrashedBranch& branch : branches) {
        session.console().out(
            QStringLiteral("%1\t%2\t%3\t%4")
                .arg(branch.topId)
                .arg(branch.deleted.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                .arg(branch.noteIds().size())
                .arg(branch.caption()));
    }
    for (const Error& problem : std::as_const(problems)) {
        session.console().warning(problem);
    }
    return kExitOk;
}

int restoreFromTrash(Session& session, const NoteTrash& trash, const QString& topId) {
    const Result<TrashedBranch> branch = trash.read(topId);
    if (!branch) {
        return reportFailure(session.console(),
                             Error{QStringLiteral("No branch with the top note %1 is in the trash (%2)")
                                       .arg(topId, branch.error().message),
                                   branch.error().path});
    }
    LibraryWorkspace workspace(session.paths());
    const Status opened =
        branch->kind == 2 ? workspace.openDiary() : workspace.openNotebookById(branch->notebookId);
    if (!opened) {
        return reportFailure(
            session.console(),
            Error{QStringLiteral("The branch cannot go back: %1").arg(opened.error().message),
                  opened.error().path});
    }
    const LibraryWorkspace::Store which =
        branch->kind == 2 ? LibraryWorkspace::Store::Diary : LibraryWorkspace::Store::Notes;
    const Result<TrashedBranch> restored = trash.restore(topId, workspace.store(which));
    if (!restored) {
        return reportFailure(session.console(), restored.error());
    }
    return kExitOk;
}

} // namespace

int runTrash(Session& session, const Arguments& args) {
    const QString action = args.operands.value(0, QStringLiteral("list"));
    const bool restoring = action == QLatin1String("restore");
    if (args.operands.size() > (restoring ? 2 : 1) || (restoring && args.operands.size() != 2) ||
        (!restoring && action != QLatin1String("list") && action != QLatin1String("empty")) || args.top ||
        args.raw || args.all || args.diary || !args.under.isEmpty() || !args.version.isEmpty()) {
        return reportUsageFailure(session.console(),
                                  QStringLiteral("trash takes list, restore NOTE_ID or empty."));
    }
    const NoteTrash trash(session.paths().dataDir());
    if (restoring) {
        return restoreFromTrash(session, trash, args.operands.at(1));
    }
    if (action == QLatin1String("empty")) {
        const TrashRemoval removal = trash.empty();
        for (const QString& id : removal.noteIds) {
            session.console().out(id);
        }
        for (const Error& left : removal.leftBehind) {
            session.console().error(left);
        }
        return removal.leftBehind.isEmpty() ? kExitOk : kExitFailed;
    }
    return listTrash(session, trash);
}

} // namespace zk::cli
