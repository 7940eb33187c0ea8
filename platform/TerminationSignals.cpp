/*
 * Turns SIGTERM, SIGHUP and SIGINT into the Qt signal requested(number). The handler writes the
 * signal number as one byte into a socket pair, and a QSocketNotifier on the read end emits it
 * from the event loop. The pair and the previous dispositions are process-wide statics, so only
 * the first instance sets them up. A later one gets no notifier, and its destructor does nothing.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zk {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

// A signal handler may only do async-signal-safe work: it writes the signal number into a socket that the
// event loop watches.
int g_writeEnd = -1;
int g_readEnd = -1;
std::array<struct sigaction, kSignals.size()> g_previous{};

void onSignal(int number) {
    // errno is saved and put back so the interrupted code never sees the write's error.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (g_writeEnd != -1)
        return;
    int ends[2];
    // Non-blocking ends keep the handler from stalling on a full socket and let readPending stop
    // once the socket is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return;
    g_readEnd = ends[0];
    g_writeEnd = ends[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
    notifier_ = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    ::close(g_writeEnd);
    ::close(g_readEnd);
    g_writeEnd = -1;
    g_readEnd = -1;
}

void TerminationSignals::readPending() {
    unsigned char byte = 0;
    while (::read(g_readEnd, &byte, 1) == 1)
        Q_EMIT requested(byte);
}

} // namespace zk
