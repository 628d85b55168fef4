#pragma once
// The signals by which the system or a user asks the program to end: SIGTERM (the desktop's
// logout or shutdown, `kill`), SIGINT (Ctrl+C in the terminal it was started from) and SIGHUP
// (that terminal closed). Their default ends the process on the spot, with no goodbye to the
// handsets and the temporary files left behind. While a watcher lives, each of them is told on
// the thread that made it, as endRequested, from its event loop, where the program can end as
// closing its window does.
//
// The signal's handler only writes the signal's number into a pipe (the one thing a handler may
// safely do); the pipe's other end is watched by a socket notifier. Another signal while the
// program ends is told again, and the receiver decides what it means.

#include <QObject>

#include <array>
#include <csignal>

class QSocketNotifier;

class CEndSignals : public QObject {
    Q_OBJECT
public:
    // The signals it takes over from their default.
    static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

    explicit CEndSignals(QObject* parent = nullptr);
    // Gives the signals back to what they did before.
    ~CEndSignals() override;
    CEndSignals(const CEndSignals&) = delete;
    CEndSignals& operator=(const CEndSignals&) = delete;

    // False when the signals could not be taken over (no pipe, or another watcher lives in the
    // process): they then keep their default.
    bool IsWatching() const { return m_notifier != nullptr; }

signals:
    void endRequested(int signalNumber);

private:
    void ReadRequests();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    std::array<struct sigaction, kSignals.size()> m_previous{};
};
