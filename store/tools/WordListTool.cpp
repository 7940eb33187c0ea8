// Writes the scrambled word list of the program folder from its plain source, one line per line.
// Usage: zk_wordlist_tool <source.txt> <WDls.sek> [six-character file key]

#include "store/WordList.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3 || args.size() > 4) {
        std::fputs("usage: zk_wordlist_tool <source.txt> <WDls.sek> [file key]\n", stderr);
        return 2;
    }
    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args.at(1)), qPrintable(source.errorString()));
        return 1;
    }
    QStringList lines = QString::fromUtf8(source.readAll()).split(u'\n');
    // The source ends with a line break, which does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (QString& line : lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    const QByteArray key = args.size() == 4 ? args.at(3).toUtf8() : zk::WordList::defaultFileKey();
    if (const zk::Status written = zk::WordList::write(args.at(2), lines, key); !written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.error().text()));
        return 1;
    }
    return 0;
}
