#pragma once

#include "app/SingleInstance.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace zk {

class Platform;
class TZelkorNoteM;

// The life of the note program from its start to its end: the single-instance rule, the waiting updater,
// the language, the main window, how it first shows, and what happens when the window closes or the
// desktop session ends.
class NoteProgram : public QObject {
    Q_OBJECT

public:
    NoteProgram(Platform& platform, QString programDir, QObject* parent = nullptr);
    ~NoteProgram() override;

    // `arguments` without the program path: none, "1" (start in the tray), or a file to take in as a note.
    // Returns false when another copy already runs; this process then has nothing more to do.
    bool start(const QStringList& arguments);

    // The main window, once start() has built it.
    TZelkorNoteM* window() const { return window_.get(); }

Q_SIGNALS:
    // The main window accepted its close; the program ends.
    void finished();

private:
    void showAtStart(const QStringList& arguments);
    void endSession();

    Platform& platform_;
    QString programDir_;
    SingleInstance instance_;
    std::unique_ptr<TZelkorNoteM> window_;
    bool closed_ = false;
};

} // namespace zk
