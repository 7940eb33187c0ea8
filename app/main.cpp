/*
 * Starts the note program. It tunes the allocator, creates the Qt application and starts
 * NoteProgram with the arguments after the program name. It then runs the event loop until the
 * program finishes or a termination signal reaches it.
 */
#include "app/NoteProgram.h"
#include "platform/AllocatorTuning.h"
#include "platform/Platform.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

int main(int argc, char* argv[]) {
    zk::tuneAllocatorForNoteFiles();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZelkorNoteBook"));
    try {
        zk::NoteProgram program(zk::systemPlatform(), QCoreApplication::applicationDirPath());
        // A failed start leaves before the event loop, with the exit code the program chose.
        if (!program.start(QCoreApplication::arguments().mid(1)))
            return program.exitCode();
        // Queued, so quit() runs only after the code that emitted finished has returned to the
        // event loop.
        QObject::connect(&program, &zk::NoteProgram::finished, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        zk::TerminationSignals termination;
        // A termination signal becomes a call of terminate() on the program, which decides how to
        // end.
        QObject::connect(&termination, &zk::TerminationSignals::requested, &program,
                         &zk::NoteProgram::terminate);
        return QApplication::exec();
    } catch (const std::exception& error) {
        // Nothing the program does throws on purpose; what arrives here (memory, the C++ library) is shown
        // once instead of ending the program silently.
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(),
                              QString::fromLocal8Bit(error.what()));
        // The exception path exits with code 1 after the message box is closed.
        return 1;
    }
}
