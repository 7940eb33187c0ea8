#pragma once

#include "common/AppPaths.h"
#include "store/Scrambler.h"
#include "store/WordList.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QStringList>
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

// A program folder with a data folder and a word list of `words` (none when empty), whose keys the scrambler
// takes.
class KeyedProgramFolder : public ProgramFolder {
public:
    explicit KeyedProgramFolder(const QStringList& words = sampleWords()) {
        QDir().mkpath(paths().dataDir());
        QDir().mkpath(paths().systemDir() + QStringLiteral("WDList"));
        if (!words.isEmpty()) {
            const Status written = WordList::write(paths().wordListPath(), words, WordList::defaultFileKey());
            if (!written) {
                ADD_FAILURE() << written.error().text().toStdString();
            }
        }
    }

    Scrambler scrambler() const { return Scrambler(WordList(paths().wordListPath())); }
};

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
