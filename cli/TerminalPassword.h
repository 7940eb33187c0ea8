#pragma once

#include <QByteArray>
#include <optional>

namespace zk::cli {

// Reads a password typed at a terminal without showing it.
class TerminalPassword {
public:
    // Whether `fd` is a terminal whose echo can be switched off.
    static bool isTerminal(int fd);

    // Shows `prompt` on `promptFd`, then reads one line from the terminal `fd` with echo off and ends the
    // line on `promptFd`, since the typed line end was not shown either. The terminal's settings are put back
    // however the read ends: at the line end, at the end of input, or when Ctrl+C, a hang-up or a termination
    // signal ends the program in the middle (signals the program ignores stay ignored). The line comes
    // without its line end; nothing at the end of input before any character, or when `fd` cannot be read.
    static std::optional<QByteArray> readLine(int fd, int promptFd, const QByteArray& prompt);
};

} // namespace zk::cli
