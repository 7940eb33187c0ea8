#pragma once

#include "common/AppPaths.h"
#include "store/Scrambler.h"
#include "store/WordList.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk::test {

// A word list with distinct keys on the lines the scrambler uses and a title text on line 70.
inline QStringList sampleWords() {
    QStringList lines;
    for (int i = 0; i < 80; ++i) {
        lines.append(QStringLiteral("w%1abcdef").arg(i, 2, 10, QLatin1Char('0')));
    }
    lines[10] = QStringLiteral("Dflt10");
    lines[11] = QStringLiteral("MPSk11");
    lines[23] = QStringLiteral("Lib#23");
    lines[24] = QStringLiteral("Note24");
    lines[29] = QStringLiteral("Bund29");
    lines[70] = QStringLiteral(" title");
    return lines;
}

// An empty program folder in a temporary place, with a data folder and a word list.
class ProgramFolder {
public:
    explicit ProgramFolder(const QStringList& words = sampleWords()) : paths_(dir_.path()) {
        QDir().mkpath(paths_.dataDir());
        QDir().mkpath(paths_.systemDir() + QStringLiteral("WDList"));
        if (!words.isEmpty()) {
            const Status written = WordList::write(paths_.wordListPath(), words, WordList::defaultFileKey());
            if (!written) {
                ADD_FAILURE() << written.error().text().toStdString();
            }
        }
    }

    const AppPaths& paths() const { return paths_; }
    Scrambler scrambler() const { return Scrambler(WordList(paths_.wordListPath())); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    AppPaths paths_;
};

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

// Output of a tool run to the end; the exit code goes to `code`.
inline QString run(const QString& program, const QStringList& args, int* code = nullptr) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished(30000);
    if (code) {
        *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace zk::test
