#pragma once

#include "common/FileDialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

namespace zk::test {

// File dialogs answered from a queue filled beforehand, in the way ScriptedDialogs answers questions: each
// dialog takes the next answer of its kind, a dialog with none left is cancelled and counted, and the
// filters offered are kept.
class ScriptedFileDialogs : public FileDialogs {
public:
    void chooseToOpen(const QStringList& paths) { opened_.push_back(paths); }
    void chooseToSave(const QString& path, int filter = 0) { saved_.push_back({path, filter}); }

    QStringList openFiles(const QString& title, const QStringList& filters) override;
    SaveChoice saveFile(const QString& title, const QString& fileName, const QStringList& filters) override;

    // The filters of the last dialog shown.
    const QStringList& lastFilters() const { return lastFilters_; }
    int unansweredCount() const { return unanswered_; }

private:
    std::deque<QStringList> opened_;
    std::deque<SaveChoice> saved_;
    QStringList lastFilters_;
    int unanswered_ = 0;
};

} // namespace zk::test
