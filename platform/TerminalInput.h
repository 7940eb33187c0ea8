#pragma once

#include <QByteArray>
#include <optional>

namespace zk {

// The descriptors of the standard streams a terminal program reads and prompts on.
constexpr int kStandardInput = 0;
constexpr int kStandardError = 2;

// Whether `fd` is a terminal whose echo can be switched off.
bool isTerminal(int fd);

// Echo of the terminal `fd` is off for the lifetime of this object. It comes back on when the object ends or
// when Ctrl+C, a hang-up or a termination signal ends the program in the middle (signals the program ignores
// stay ignored). Only one may live at a time: the signal handlers keep what they restore in plain statics.
class TerminalEchoOff {
public:
    explicit TerminalEchoOff(int fd);
    ~TerminalEchoOff();
    TerminalEchoOff(const TerminalEchoOff&) = delete;
    TerminalEchoOff& operator=(const TerminalEchoOff&) = delete;

private:
    bool active_ = false;
};

// Reads from `fd` one byte at a time up to a line end, so that nothing after the line is taken from the
// descriptor; at most `longest` bytes are kept. Gives the line without its "\n", or nothing when `fd`
// cannot be read or input ends before any byte.
std::optional<QByteArray> readLineFrom(int fd, qsizetype longest);

// Writes all of `bytes` to `fd`, going on after interruptions; a descriptor that cannot take them is left.
void writeAllTo(int fd, const QByteArray& bytes);

} // namespace zk
