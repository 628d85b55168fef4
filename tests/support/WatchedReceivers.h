#pragma once
// The receivers' drivers as the tests' sessions make them: the program's own, the colour
// receiver's watched by the stepping clock. A report the driver has queued for its writer thread
// is the first leg of an answer on its way: until the writer has sent it (however long a busy
// machine keeps the thread from running) the simulated receiver has nothing to answer, and a
// stepping clock that went on meanwhile would run the driver's wait for the answer out.

#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "platform/HidTransport.h"
#include "support/FakeClock.h"
#include "support/SimulatedColourReceiver.h"

#include <memory>
#include <thread>

class WatchedColourReceiverDriver : public CInterface_KV2_HID, public AnsweringParty {
public:
    WatchedColourReceiverDriver() { Join(); }
    ~WatchedColourReceiverDriver() override { Leave(); }
    WatchedColourReceiverDriver(const WatchedColourReceiverDriver&) = delete;
    WatchedColourReceiverDriver& operator=(const WatchedColourReceiverDriver&) = delete;

    // Asked only from the thread that made the driver (the test's, whose waits the clock watches):
    // the driver's own threads read the clock holding its locks. A write the simulated receiver
    // holds on purpose is not on its way.
    bool AnswerOnItsWay() const override {
        if (std::this_thread::get_id() != m_maker || !IsWriterRunning())
            return false;
        const auto* simulated = dynamic_cast<const SimulatedColourReceiver*>(&CHidTransport::Instance());
        return simulated && !simulated->IsHoldingWrites() && HasOutputToSend();
    }

private:
    const std::thread::id m_maker = std::this_thread::get_id();
};

class WatchedReceiverMaker : public CSessionReceiverMaker {
public:
    std::unique_ptr<CInterface> MakeReceiver(ReceiverFamily family) const override {
        if (family == ReceiverFamily::Colour)
            return std::make_unique<WatchedColourReceiverDriver>();
        return CSessionReceiverMaker::MakeReceiver(family);
    }
};
