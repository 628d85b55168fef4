#pragma once
// A colour receiver's driver watched by the stepping clock. A report the driver has queued for its
// writer thread is the first leg of an answer on its way: until the writer has sent it (however
// long a busy machine keeps the thread from running) the simulated receiver has nothing to answer,
// and a stepping clock that went on meanwhile would run the driver's wait for the answer out. The
// watch looks at the driver a session made, whoever made the session (a test, the application).

#include "handsets/KV2Receiver.h"
#include "handsets/ProgramSession.h"
#include "handsets/SessionReceivers.h"
#include "platform/HidTransport.h"
#include "support/FakeClock.h"
#include "support/SimulatedColourReceiver.h"

#include <thread>

class ColourLinkWatch : public AnsweringParty {
public:
    // The driver must outlive the watch.
    explicit ColourLinkWatch(const CInterface_KV2_HID& driver) : m_driver(driver) { Join(); }
    explicit ColourLinkWatch(const CInteractive& session) : ColourLinkWatch(ColourReceiverOf(session)) {}
    ~ColourLinkWatch() { Leave(); }
    ColourLinkWatch(const ColourLinkWatch&) = delete;
    ColourLinkWatch& operator=(const ColourLinkWatch&) = delete;

    // Asked only from the thread that made the watch (the test's, whose waits the clock watches):
    // the driver's own threads read the clock holding its locks. A write the simulated receiver
    // holds on purpose is not on its way.
    bool AnswerOnItsWay() const override {
        if (std::this_thread::get_id() != m_maker || !m_driver.IsWriterRunning())
            return false;
        const auto* simulated = dynamic_cast<const SimulatedColourReceiver*>(&CHidTransport::Instance());
        return simulated && !simulated->IsHoldingWrites() && m_driver.HasOutputToSend();
    }

private:
    const CInterface_KV2_HID& m_driver;
    const std::thread::id m_maker = std::this_thread::get_id();
};

// A session as the program makes it, its colour driver watched by the stepping clock.
class WatchedProgramSession : public ProgramSession {
public:
    using ProgramSession::ProgramSession;

private:
    const ColourLinkWatch m_watch{*this};
};
