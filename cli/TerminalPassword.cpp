#include "cli/TerminalPassword.h"

#include "platform/TerminalInput.h"

namespace zk::cli {

namespace {

// A terminal hands over lines of at most 4095 characters; anything longer is no password.
constexpr qsizetype kLongestLine = 4096;

} // namespace

bool TerminalPassword::isTerminal(int fd) {
    return zk::isTerminal(fd);
}

std::optional<QByteArray> TerminalPassword::readLine(int fd, int promptFd, const QByteArray& prompt) {
    const TerminalEchoOff hidden(fd);
    writeAllTo(promptFd, prompt);
    std::optional<QByteArray> line = readLineFrom(fd, kLongestLine);
    // The typed line end was not shown either.
    writeAllTo(promptFd, QByteArrayLiteral("\n"));
    if (line && line->endsWith('\r')) {
        line->chop(1);
    }
    return line;
}

} // namespace zk::cli
