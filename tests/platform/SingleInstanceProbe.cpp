// A stand-in for the note program's start: reports its outcome and, as the first copy, every text it
// receives, one per line, until it receives a close request.
#include "app/SingleInstance.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    zk::SingleInstance instance(zk::systemPlatform());
    QObject::connect(&instance, &zk::SingleInstance::messageReceived, &app, [&out](const QString& text) {
        out << "received:" << text << Qt::endl;
        if (text.compare(QStringLiteral("close"), Qt::CaseInsensitive) == 0)
            QCoreApplication::quit();
    });
    switch (instance.start(QCoreApplication::arguments().mid(1))) {
    case zk::SingleInstance::Outcome::First:
        out << "first" << Qt::endl;
        return QCoreApplication::exec();
    case zk::SingleInstance::Outcome::Forwarded:
        out << "forwarded" << Qt::endl;
        return 0;
    case zk::SingleInstance::Outcome::Ended:
        out << "ended" << Qt::endl;
        return 0;
    }
    return 1;
}
