#pragma once

#include <QString>
#include <QStringList>

namespace zk {

// The open and save dialogs. Commands ask through this interface; the window layer shows real dialogs, tests
// answer with paths chosen beforehand. Filters have the form "Name (*.a *.b)".
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // Files chosen to open (several allowed), in the order the dialog gives them; empty when cancelled.
    virtual QStringList openFiles(const QString& title, const QStringList& filters) = 0;

    struct SaveChoice {
        QString path;    // empty when cancelled
        int filter = -1; // index of the filter chosen
    };
    // A file to save to, starting with `fileName`; the dialog asks before an existing file is replaced.
    virtual SaveChoice saveFile(const QString& title, const QString& fileName,
                                const QStringList& filters) = 0;
};

} // namespace zk
