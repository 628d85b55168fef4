#pragma once
// A clock that tests move by hand; installed while it lives.
//
// A wait for another thread or a receiver asks the clock how long to block between its looks
// (Clock::BlockMs). On a clock whose time stands between the test's moves, a wait that nothing
// ends would look forever: the clock watches its looks, and when they go on at one reading for
// the tests' hang limit of real time it reports the wait (the tests' main fails the running test
// with the report) and from then on lets the clock's time pass with each look, so that the wait
// runs out as its deadline says and the test ends instead of hanging.

#include "platform/Clock.h"
#include "support/HangLimit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Where a test clock reports a wait that nothing ended; set by the tests' main.
inline void (*g_reportOverdueWait)(const std::string& what) = nullptr;

// The looks of the waits at one clock: which reading they stand at, and since when in real time.
class OverdueWaitWatch {
public:
    // Looks further apart than this belong to different waits.
    static constexpr auto kLookGap = std::chrono::milliseconds(250);

    // One look of a wait at the clock's reading; true once the wait is overdue (reported once, and
    // overdue until its looks stop, while its time passes).
    bool Look(uint32_t reading) {
        const auto now = std::chrono::steady_clock::now();
        if (m_looking && (reading == m_reading || m_overdue) && now - m_lastLook <= kLookGap) {
            m_lastLook = now;
            if (!m_overdue && now - m_since >= kHangLimit) {
                m_overdue = true;
                Report(reading);
            }
            return m_overdue;
        }
        m_looking = true;
        m_overdue = false;
        m_reading = reading;
        m_since = m_lastLook = now;
        return false;
    }

private:
    static void Report(uint32_t reading) {
        const std::string what =
            "a wait for another party (a receiver's answer, another thread's work) got no "
            "answer in " +
            std::to_string(kHangLimit.count()) + " s of real time while the test's clock stood at " +
            std::to_string(reading) +
            " ms: nothing ended it (does the wait still turn the event loop?); it now "
            "runs out its time";
        if (g_reportOverdueWait)
            g_reportOverdueWait(what);
        else
            std::fprintf(stderr, "%s\n", what.c_str());
    }

    bool m_looking = false;
    bool m_overdue = false;
    uint32_t m_reading = 0;
    std::chrono::steady_clock::time_point m_since;
    std::chrono::steady_clock::time_point m_lastLook;
};

// A party on other threads that answers what the program sends it (a simulated receiver, whose
// answer the driver's reader thread takes). While one has an answer on its way, a stepping clock
// stands: the program's wait for the answer ends when it arrives, however long a busy machine
// takes to deliver it, and never runs out on the clock meanwhile (a hang is still reported as any
// wait at a standing clock is).
class AnsweringParty {
public:
    virtual bool AnswerOnItsWay() const = 0;

    static bool AnyAnswerOnItsWay() {
        std::lock_guard<std::mutex> lock(Mutex());
        return std::any_of(Parties().begin(), Parties().end(),
                           [](const AnsweringParty* party) { return party->AnswerOnItsWay(); });
    }

protected:
    AnsweringParty() = default;
    ~AnsweringParty() = default;
    AnsweringParty(const AnsweringParty&) = delete;
    AnsweringParty& operator=(const AnsweringParty&) = delete;
    // A party answers from the end of its own constructor to the start of its own destructor.
    void Join() {
        std::lock_guard<std::mutex> lock(Mutex());
        Parties().push_back(this);
    }
    void Leave() {
        std::lock_guard<std::mutex> lock(Mutex());
        Parties().erase(std::remove(Parties().begin(), Parties().end(), this), Parties().end());
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<const AnsweringParty*>& Parties() {
        static std::vector<const AnsweringParty*> parties;
        return parties;
    }
};

// A test clock puts itself in place as the program's clock while it lives. It does so once it is
// whole: the drivers' threads read the clock in place at any moment, and a clock in place before
// its derived class had made its members (and its own functions) was read half made by a link's
// writer (ThreadSanitizer saw it when a test replaced its clock while the writer ran). So the class
// of the clock made puts it in place at the end of its constructor; a class derived from one of
// these, made while no driver runs, may leave it to its base. It is taken out again as the
// destructor of its class begins, for the same reason.
class FakeClock : public Clock {
public:
    FakeClock() { Install(); }
    ~FakeClock() override { Uninstall(); }
    uint32_t TickCount() const override { return ticks + m_overdueMs.load(); }
    QDateTime LocalTime() const override { return localTime; }
    uint32_t BlockMs(uint32_t wantedMs) const override { return WatchedBlock(wantedMs, wantedMs); }

    uint32_t ticks = 1000;
    QDateTime localTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));

protected:
    // For a derived class that puts itself in place once whole (Install).
    struct WhenWhole {};
    explicit FakeClock(WhenWhole) {}
    void Install() {
        if (!m_installed)
            m_installed = std::make_unique<InstalledSlot<Clock>::Installer>(*this);
    }
    void Uninstall() { m_installed.reset(); }

    // A look of a wait that would block blockMs: an overdue wait blocks no more, its time passes.
    // Only the test's own thread is watched: a driver's thread (a link's writer) blocks as it asks.
    uint32_t WatchedBlock(uint32_t wantedMs, uint32_t blockMs) const {
        if (std::this_thread::get_id() != m_testThread)
            return blockMs;
        if (!m_watch.Look(ticks + m_overdueMs.load()))
            return blockMs;
        m_overdueMs += wantedMs;
        return 0;
    }

private:
    // Only the waiting thread looks; the drivers' threads read the time too.
    mutable OverdueWaitWatch m_watch;
    mutable std::atomic<uint32_t> m_overdueMs{0};
    const std::thread::id m_testThread = std::this_thread::get_id();
    // The clock every part asks while this one lives, once it is whole.
    std::unique_ptr<InstalledSlot<Clock>::Installer> m_installed;
};

// A clock that tests move by hand, for waits that another party ends: a receiver simulated on the
// event loop, which the wait turns between its looks. Each look blocks a moment instead of the
// slice the wait asks for; the time still passes only as the test moves it.
class PromptClock : public FakeClock {
public:
    PromptClock() : FakeClock(WhenWhole{}) { Install(); }
    ~PromptClock() override { Uninstall(); }
    uint32_t BlockMs(uint32_t wantedMs) const override {
        return WatchedBlock(wantedMs, std::min<uint32_t>(wantedMs, 1));
    }
};

// A clock that every reading moves on by the step (0: it stands still until a test moves it), so
// that bounded waits end after a known number of looks instead of real time. It also stands while
// a simulated party has an answer on its way (AnsweringParty). Read from the drivers' threads too.
class SteppingClock : public FakeClock {
public:
    explicit SteppingClock(uint32_t stepMs = 0) : SteppingClock(stepMs, WhenWhole{}) { Install(); }
    ~SteppingClock() override { Uninstall(); }
    uint32_t TickCount() const override {
        const uint32_t by = Stands() ? 0 : step.load();
        return now.fetch_add(by) + by;
    }
    // Its time passes with each reading: a wait blocks a moment between readings, long enough for
    // another thread to answer, not the milliseconds it counts. A standing clock leaves waits as
    // they are, as only the other thread can end them (watched as on any test clock).
    uint32_t BlockMs(uint32_t wantedMs) const override {
        // Another thread's wait is not watched, and does not ask whether the clock stands: it may
        // hold a lock of the program's that a party's answer takes.
        if (std::this_thread::get_id() != m_testThread || !Stands() || !m_watch.Look(now.load()))
            return step.load() ? std::min<uint32_t>(wantedMs, lookBlockMs.load()) : wantedMs;
        now += wantedMs;
        return 0;
    }

    std::atomic<uint32_t> step;
    // How long a wait blocks between its readings while the clock steps.
    std::atomic<uint32_t> lookBlockMs{1};
    mutable std::atomic<uint32_t> now{1000};

protected:
    SteppingClock(uint32_t stepMs, WhenWhole whole) : FakeClock(whole), step(stepMs) {}

private:
    bool Stands() const { return step.load() == 0 || AnsweringParty::AnyAnswerOnItsWay(); }

    mutable OverdueWaitWatch m_watch;
    const std::thread::id m_testThread = std::this_thread::get_id();
};

// A clock that moves on by the step at every reading, for waits that nothing will end (a receiver
// that never answers): a wait looks again at once instead of blocking between its looks, and runs
// out after its count of readings in no real time.
class UnansweredClock : public SteppingClock {
public:
    explicit UnansweredClock(uint32_t stepMs) : SteppingClock(stepMs, WhenWhole{}) { Install(); }
    ~UnansweredClock() override { Uninstall(); }
    uint32_t BlockMs(uint32_t) const override { return 0; }
};
