#include "platform/TerminalInput.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

namespace zk {

namespace {

// Signals that end the program while echo is off; each would leave the terminal without echo.
constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the signal handler needs. A handler may only touch plain static data and call async-signal-safe
// functions (tcsetattr, sigaction, raise), so the state lives here rather than in an object.
struct termios g_saved;
volatile sig_atomic_t g_terminal = -1;
std::array<struct sigaction, kEndingSignals.size()> g_previous;
std::array<bool, kEndingSignals.size()> g_handled = {};

extern "C" void restoreEchoAndEnd(int signal) {
    if (g_terminal >= 0) {
        tcsetattr(g_terminal, TCSANOW, &g_saved);
    }
    // The signal is blocked while its handler runs: raised again, it reaches the disposition the program
    // had before (by default: the end of the program) as soon as this handler returns.
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (kEndingSignals[i] == signal) {
            sigaction(signal, &g_previous[i], nullptr);
        }
    }
    raise(signal);
}

sigset_t endingSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kEndingSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

// Signals wait while the terminal and the handlers are put back, so a handler never sees half of it.
void putBack() {
    const sigset_t ending = endingSignalSet();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    tcsetattr(g_terminal, TCSANOW, &g_saved);
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (g_handled[i]) {
            sigaction(kEndingSignals[i], &g_previous[i], nullptr);
            g_handled[i] = false;
        }
    }
    g_terminal = -1;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

} // namespace

bool isTerminal(int fd) {
    struct termios settings;
    return isatty(fd) == 1 && tcgetattr(fd, &settings) == 0;
}

TerminalEchoOff::TerminalEchoOff(int fd) {
    if (tcgetattr(fd, &g_saved) != 0) {
        return;
    }
    g_terminal = fd;
    // The handlers come first, so there is no moment with echo off and nothing to turn it back on.
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
        g_handled[i] = false;
        if (sigaction(kEndingSignals[i], nullptr, &g_previous[i]) != 0 ||
            g_previous[i].sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction handler = {};
        handler.sa_handler = restoreEchoAndEnd;
        sigemptyset(&handler.sa_mask);
        g_handled[i] = sigaction(kEndingSignals[i], &handler, nullptr) == 0;
    }
    struct termios hidden = g_saved;
    hidden.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL);
    active_ = tcsetattr(fd, TCSANOW, &hidden) == 0;
    if (!active_) {
        putBack();
    }
}

TerminalEchoOff::~TerminalEchoOff() {
    if (active_) {
        putBack();
    }
}

std::optional<QByteArray> readLineFrom(int fd, qsizetype longest) {
    QByteArray line;
    bool any = false;
    for (;;) {
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        any = true;
        if (c == '\n') {
            break;
        }
        if (line.size() < longest) {
            line.append(c);
        }
    }
    if (!any) {
        return std::nullopt;
    }
    return line;
}

void writeAllTo(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        done += written;
    }
}

} // namespace zk
