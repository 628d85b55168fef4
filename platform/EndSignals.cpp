#include "platform/EndSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's writing end while a watcher lives, else -1: all a signal's handler can reach.
std::atomic<int> g_endSignalPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch a lock-free value");

extern "C" void TellEndSignal(int number) {
    const int savedErrno = errno;
    const int pipe = g_endSignalPipe.load(std::memory_order_acquire);
    if (pipe >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        // A full pipe already holds requests enough: the write is dropped, never waited for.
        [[maybe_unused]] const ssize_t written = write(pipe, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

CEndSignals::CEndSignals(QObject* parent) : QObject(parent) {
    if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    int none = -1;
    if (!g_endSignalPipe.compare_exchange_strong(none, m_pipe[1])) {
        // Another watcher has the signals; this one stays idle.
        close(m_pipe[0]);
        close(m_pipe[1]);
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CEndSignals::ReadRequests);
    struct sigaction action {};
    action.sa_handler = TellEndSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the request is answered from the event loop.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &action, &m_previous[i]);
}

CEndSignals::~CEndSignals() {
    if (!m_notifier)
        return;
    for (size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &m_previous[i], nullptr);
    // A handler that started before the signals were given back still finds an open pipe, or -1.
    g_endSignalPipe.store(-1, std::memory_order_release);
    delete m_notifier;
    m_notifier = nullptr;
    close(m_pipe[0]);
    close(m_pipe[1]);
}

void CEndSignals::ReadRequests() {
    unsigned char numbers[64];
    for (;;) {
        const ssize_t n = read(m_pipe[0], numbers, sizeof numbers);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // emptied (EAGAIN)
        for (ssize_t i = 0; i < n; ++i)
            emit endRequested(int(numbers[i]));
    }
}
