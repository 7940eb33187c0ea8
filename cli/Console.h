#pragma once

#include "common/Result.h"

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

    // The next line of standard input without its line end, or nothing at the end of the input.
    std::optional<QString> readLine();

private:
    QTextStream out_;
    QTextStream err_;
    QTextStream in_;
};

} // namespace zk::cli
