/*
 * Gives the fuzz targets a file that holds each input, in a temporary folder kept for the whole
 * run, and stops the run with a message on a finding.
 */
#include "FuzzInput.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace zk::fuzz {

QString writeInputFile(const QByteArray& bytes) {
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/input.bin");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        Broken("the input file could not be written");
    }
    return path;
}

void Broken(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

} // namespace zk::fuzz
