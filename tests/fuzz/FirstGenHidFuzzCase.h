#pragma once
// One fuzz case for the first-generation HID receiver's input reports. The libFuzzer target and the
// corpus replay of the handset tests both run it.
//
// The input is cut into 65-byte input reports (report id first; the last one as short as the
// bytes left, as a device may read) and fed through PollInput from a simulated receiver behind the
// HID transport, on a driver whose set-up has run, so announced handsets are admitted. The driver is
// the session's current receiver in a game: after each poll the keys go to the listening game (a
// key's handset joins). Afterwards
// every limit must hold: keys only from ids 1..250, at most 250 addresses in the history, every
// address sent once. Returns false when one does not; a crash, an overrun or a hang is the fuzzer's
// to find.

#include "session/Interactive.h"
#include "handsets/FirstGenHidReceiver.h"
#include "support/FakeClock.h"
#include "support/FirstGenSession.h"
#include "support/RecordingGame.h"
#include "support/SimulatedFirstGenReceiver.h"

#include <algorithm>
#include <cstdint>
#include <set>

// Input that reaches the game: handset 1's key report for key 5.
inline QByteArray FirstGenHidFuzzSeed() {
    QByteArray report(SimulatedFirstGenReceiver::kReportLength, '\0');
    report[1] = 4;
    report[2] = char(0x61);
    report[3] = 1;
    report[4] = 5;
    return report;
}

// keysToGame, when given, gains the number of keys that reached the game.
inline bool RunFirstGenHidFuzzCase(const uint8_t* data, size_t size, int* keysToGame = nullptr) {
    FakeClock clock;
    SimulatedFirstGenReceiver sim;
    CRecordingGame game;
    CInteractive session;
    CInterface_KV1_HID driver;
    if (!StartFirstGenReceiver(session, driver))
        return false;
    sim.ClearWritten();
    session.SetMode(2);
    driver.SetListener(&game);
    struct Detach {
        CInteractive& session;
        ~Detach() { session.SetCurrentReceiver(nullptr); }
    } detach{session};

    constexpr size_t kReport = SimulatedFirstGenReceiver::kReportLength;
    for (size_t at = 0; at < size; at += kReport) {
        const size_t length = std::min(kReport, size - at);
        sim.InjectRead(QByteArray(reinterpret_cast<const char*>(data + at), int(length)));
    }
    // Each poll takes at most 32 reports.
    const size_t polls = sim.PendingInput() / CInterface_KV1_HID::kReportsPerPoll + 1;
    for (size_t i = 0; i < polls; ++i) {
        if (driver.PollInput() != 1)
            return false;
        for (const CKeyCom& key : driver.GetKeys())
            if (key.m_handset < 1 || key.m_handset > 250)
                return false;
        driver.DispatchKeys();
        driver.ClearKeyQueue();
        driver.ServiceOutput();
    }
    if (sim.PendingInput() != 0)
        return false;
    if (keysToGame)
        *keysToGame += game.keys;
    if (driver.GetAddressHistory().size() > size_t(CInterface_KV1::kMaxAddressHistory))
        return false;
    // While no address left the history, none went out twice.
    std::set<QByteArray> sent;
    size_t addressCommands = 0;
    for (const QByteArray& report : sim.Written()) {
        if (uint8_t(report[2]) != 0x22)
            return false; // nothing else is sent in answer to input
        ++addressCommands;
        sent.insert(report.left(6));
    }
    if (addressCommands <= size_t(CInterface_KV1::kMaxAddressHistory) && sent.size() != addressCommands)
        return false;
    return true;
}
