/*
 * Chooses the store a command works in and opens it. The notebook always opens first, and the
 * diary is added with --diary. Each failure is shown as an error and gives false, and the warnings
 * from loading the chosen store are shown.
 */
#include "cli/CommandStore.h"

namespace zk::cli {

LibraryWorkspace::Store commandStore(const Arguments& args) {
    return args.diary ? LibraryWorkspace::Store::Diary : LibraryWorkspace::Store::Notes;
}

bool openCommandStore(Session& session, const Arguments& args, LibraryWorkspace& workspace) {
    const Result<QString> notebook = session.notebookId(args.notebookId);
    if (!notebook) {
        session.console().error(notebook.error());
        return false;
    }
    // The notebook is opened even with --diary; the diary opens in addition to it.
    if (Status opened = workspace.openNotebookById(notebook.value()); !opened) {
        session.console().error(opened.error());
        return false;
    }
    if (args.diary) {
        if (Status opened = workspace.openDiary(); !opened) {
            session.console().error(opened.error());
            return false;
        }
    }
    // Only the warnings of the store in use are shown, so with --diary those of the notebook are
    // not.
    for (const Error& warning : workspace.store(commandStore(args)).warnings()) {
        session.console().warning(warning);
    }
    return true;
}

} // namespace zk::cli
