#include "app/NoteProgram.h"
#include "platform/Platform.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZelkorNoteBook"));
    zk::NoteProgram program(zk::systemPlatform(), QCoreApplication::applicationDirPath());
    if (!program.start(QCoreApplication::arguments().mid(1)))
        return 0;
    QObject::connect(&program, &zk::NoteProgram::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return QApplication::exec();
}
