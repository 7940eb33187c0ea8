#include "cli/Console.h"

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

std::optional<QString> Console::readLine() {
    QString line;
    if (!in_.readLineInto(&line)) {
        return std::nullopt;
    }
    return line;
}

} // namespace zk::cli
