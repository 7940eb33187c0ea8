/*
 * Answers open and save dialogs by taking the front of the matching queue, so answers are used in
 * the order they were queued.
 */
#include "tests/support/ScriptedFileDialogs.h"

namespace zk::test {

QStringList ScriptedFileDialogs::openFiles(const QString&, const QStringList& filters) {
    lastFilters_ = filters;
    // The filters are recorded first either way; with no answer left, the call is counted and
    // returns an empty list, as a cancelled dialog would.
    if (opened_.empty()) {
        ++unanswered_;
        return {};
    }
    const QStringList paths = opened_.front();
    opened_.pop_front();
    return paths;
}

FileDialogs::SaveChoice ScriptedFileDialogs::saveFile(const QString&, const QString&,
                                                      const QStringList& filters) {
    lastFilters_ = filters;
    if (saved_.empty()) {
        ++unanswered_;
        // A cancelled save returns a default-constructed SaveChoice.
        return {};
    }
    const SaveChoice choice = saved_.front();
    saved_.pop_front();
    return choice;
}

} // namespace zk::test
