#pragma once

#include "base/Result.h"

#include <QString>
#include <QTextStream>
#include <optional>

namespace zk::cli {

// The tool's three streams. Output is UTF-8 text; every error line names the file it concerns.
class Console {
public:
    Console();

    void out(const QString& line);
    void error(const QString& line);
    void error(const Error& error);
    void warning(const Error& warning);
    // A line about long work under way, on standard error so that output stays what was asked for.
    void progress(const QString& line);

    // The next line of standard input without its line end, or nothing at the end of the input. Every line
    // the tool reads is a password: from a terminal it is typed unseen after `prompt` (on standard error);
    // from a pipe or a file it is read as it stands, without a prompt.
    std::optional<QString> readLine(const QString& prompt = QStringLiteral("Password: "));

    // Whether standard input is a terminal, where a question can be asked.
    static bool interactive();
    // Asks a yes-or-no question at the terminal, the answer shown as typed; true only for "y" or "yes".
    bool confirm(const QString& question);

private:
    QTextStream out_;
    QTextStream err_;
    QTextStream in_;
};

} // namespace zk::cli
