// Stands in for the running note program: holds its receiver name, and on "close" writes what it received
// into a file and ends, as the note program quits on the updater's request.
#include "platform/CopyDataChannel.h"
#include "platform/FakePlatform.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    zk::FakePlatform platform;
    platform.runtime = QString::fromLocal8Bit(argv[1]);
    platform.user = QString::number(::getuid());
    const QString marker = QString::fromLocal8Bit(argv[2]);
    zk::CopyDataServer server(QStringLiteral("TZelkorNoteM"), platform);
    if (!server.listen())
        return 1;
    QObject::connect(&server, &zk::CopyDataServer::received, &app, [&](const QString& text) {
        QFile file(marker);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
        file.close();
        QCoreApplication::quit();
    });
    std::puts("ready");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
