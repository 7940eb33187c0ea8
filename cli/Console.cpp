/*
 * Wraps standard output, standard error and standard input in text streams for the command-line
 * tool. Plain output goes to standard output, while errors, warnings and progress lines go to
 * standard error with the tool's name in front. Each write is flushed at once, so lines on the two
 * streams appear in the order they were made. Input comes one line at a time: typed unseen at a
 * terminal, or read as it stands from a pipe or a file.
 */
#include "cli/Console.h"

#include "cli/TerminalPassword.h"
#include "platform/TerminalInput.h"

#include <cstdio>

namespace zk::cli {

Console::Console() : out_(stdout), err_(stderr), in_(stdin) {}

void Console::out(const QString& line) {
    out_ << line << '\n';
    out_.flush();
}

void Console::error(const QString& line) {
    err_ << "zelkor: " << line << '\n';
    err_.flush();
}

void Console::error(const Error& error) {
    this->error(error.text());
}

void Console::warning(const Error& warning) {
    error(QStringLiteral("warning: ") + warning.text());
}

void Console::progress(const QString& line) {
    err_ << "zelkor: " << line << '\n';
    err_.flush();
}

std::optional<QString> Console::readLine(const QString& prompt) {
    // Lines of a terminal are read straight from it: the stream's buffer must not hold any of them.
    if (TerminalPassword::isTerminal(kStandardInput)) {
        out_.flush();
        err_.flush();
        const std::optional<QByteArray> typed =
            TerminalPassword::readLine(kStandardInput, kStandardError, prompt.toUtf8());
        if (!typed) {
            return std::nullopt;
        }
        return QString::fromUtf8(*typed);
    }
    QString line;
    if (!in_.readLineInto(&line)) {
        return std::nullopt;
    }
    return line;
}

bool Console::interactive() {
    return TerminalPassword::isTerminal(kStandardInput);
}

// The question goes to standard error, and the answer is read through the buffered stream even at
// a terminal, so it is echoed as typed; the end of input counts as no.
bool Console::confirm(const QString& question) {
    err_ << question << " [y/N] ";
    err_.flush();
    QString line;
    if (!in_.readLineInto(&line)) {
        return false;
    }
    const QString answer = line.trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

} // namespace zk::cli
