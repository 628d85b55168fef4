#pragma once
// One fuzz case for the first-generation USB-serial receiver's byte streams. The libFuzzer target
// and the corpus replay of the handset tests both run it.
//
// The first byte chooses how many ports (1..6) the driver spreads handsets over. The rest comes
// in runs: a header byte names the port (header mod the port count) and the run's length (1..32,
// from the header's upper bits); the run's bytes go to that port's parser as if read from it.
// The driver is the session's current receiver, so a key's handset joins and the key reaches the
// listening game. After every run the tick goes on (keys dispatched, output serviced, 20 ms pass). Afterwards
// every limit must hold: keys only for handset ids 1..250, chips only for ids 1..250, at most 250 addresses
// in the history. Returns false when one does not; a crash, an overrun or a hang is the fuzzer's to find.

#include "session/Chip.h"
#include "session/Interactive.h"
#include "handsets/FirstGenSerialReceiver.h"
#include "support/FakeClock.h"
#include "support/RecordingGame.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>

// Input that reaches the game: one port, whose run is handset 1's key message for key 5.
inline QByteArray SerialReceiverFuzzSeed() {
    return QByteArray::fromHex("00"
                               "28"
                               "7e0361"
                               "0105"
                               "ce");
}

// keysToGame, when given, gains the number of keys that reached the game.
inline bool RunSerialReceiverFuzzCase(const uint8_t* data, size_t size, int* keysToGame = nullptr) {
    if (size == 0)
        return true;
    FakeClock clock;
    CRecordingGame game;
    CInteractive session;
    session.SetMode(2);
    CInterface_KV1_VCOM& driver = session.GetFirstGenSerialReceiver();
    const int ports = 1 + data[0] % CInterface_KV1_VCOM::kMaxPorts;
    driver.PrepareForParsing(&session, ports);
    session.SetCurrentReceiver(&driver);
    driver.SetListener(&game);

    bool ok = true;
    size_t at = 1;
    while (at < size) {
        const uint8_t header = data[at++];
        const int port = header % ports;
        const size_t length = std::min<size_t>(size - at, 1 + (header >> 3));
        driver.ParseBytes(port, data + at, int(length));
        at += length;
        for (const CKeyCom& key : driver.GetKeys())
            ok = ok && key.m_handset >= 1 && key.m_handset <= 250;
        driver.DispatchKeys();
        driver.ClearKeyQueue();
        driver.ServiceOutput();
        driver.CheckInterference();
        clock.ticks += 20;
    }
    for (int i = 0; i < session.GetChipCount(); ++i) {
        const CChip* chip = session.GetChip(i);
        ok = ok && chip && chip->m_handset >= 1 && chip->m_handset <= 250;
    }
    ok = ok && driver.GetAddressHistory().size() <= size_t(CInterface_KV1::kMaxAddressHistory);
    if (keysToGame)
        *keysToGame += game.keys;
    return ok;
}
