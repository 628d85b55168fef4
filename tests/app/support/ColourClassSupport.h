#pragma once
// A class of colour handsets in a window test: the real colour driver behind a simulated receiver
// takes over the session from the window fixture's driver, every pupil's handset joins, and at the
// end a game still running is stopped before the link shuts. The clock moves by itself only while
// the driver starts its session or a game stops, so the tests' ticks keep their own times.

#include "document/ZephkoraDoc.h"
#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/SimulatedColourReceiver.h"

#include <QByteArray>

// Connects the colour receiver, takes its channel answer and joins handsets 1..pupils.
inline void ConnectColourClass(CInteractive& session, SteppingClock& clock, int pupils) {
    session.SetCurrentReceiver(nullptr);
    clock.step = 5;
    session.ConnectReceiver();
    clock.step = 0;
    EXPECT_TRUE(session.IsColourReceiver());
    session.PollTick(nullptr);
    WaitUntil([&] { return ColourReceiverOf(session).GetIncomingCount() >= 1; });
    session.PollTick(nullptr);
    session.BuildGameList();
    for (int id = 1; id <= pupils; ++id)
        session.ConnectHandset(id, -1, true, 0);
}

// Stops the game still running on its document (a document that goes lets the session forget
// it), then shuts the colour link.
inline void StopColourClass(CInteractive& session, SteppingClock& clock) {
    if (CVoteDoc* d = session.GetGameDocument(); d && d->IsVoting()) {
        clock.step = 5;
        d->StopGame(0);
        clock.step = 0;
    }
    session.ShutdownReceiver();
}

// Handsets 1..pupils each press the key keyOf gives them, in one packet; true once the driver's
// reader has queued it.
template <typename KeyOf>
bool PressOnEveryHandset(SimulatedColourReceiver& sim, CInterface_KV2_HID& driver, int pupils, KeyOf keyOf) {
    QByteArray packet(1, char(1 + 2 * pupils));
    packet.append(char(0xE2));
    for (int id = 1; id <= pupils; ++id) {
        packet.append(char(id));
        packet.append(char(keyOf(id)));
    }
    sim.InjectRaw(packet);
    return WaitUntil([&] { return driver.GetIncomingCount() >= 1; });
}
