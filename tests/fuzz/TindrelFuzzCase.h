#pragma once
// One fuzz case for the Tindrel receiver's incoming bytes. The libFuzzer target and the corpus
// replay of the handset tests both run it.
//
// The input goes, in reads of varying size (the first byte of each read gives the size of the
// next), through the driver's byte parser as its poll hands them on, with the driver the session's
// current receiver (so a key's handset joins and the key passes the repeat filter to the game), the
// session in a game and a listening game; every read ends a tick with the key dispatch and the end-of-tick
// clearing. The same bytes also go through the reply reader of the start-up. Afterwards every limit must
// hold: chips only for ids 1..250, key codes only the keypad's, no packet longer than its reader's limit.
// Returns false when one does not; a crash, an overrun or a hang is the fuzzer's to find.

#include "session/Chip.h"
#include "session/Interactive.h"
#include "handsets/TindrelReceiver.h"
#include "support/FakeClock.h"
#include "support/RecordingGame.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>

namespace tindrel_fuzz {

// A driver that has started, without a port: it reads only what the case hands it.
class Receiver : public CInterface_TD {
public:
    explicit Receiver(CInteractive* session) { InitialiseBase(session); }
};

inline bool IsKeypadCode(int key) {
    return (key >= 0 && key <= 15) || key == 17;
}

} // namespace tindrel_fuzz

// Input that reaches the game: one read of handset 1's key packet.
inline QByteArray TindrelFuzzSeed() {
    return QByteArray::fromHex("0c"
                               "b40a30000000"
                               "0101"
                               "21"
                               "0001"
                               "00");
}

// keysToGame, when given, gains the number of keys that reached the game.
inline bool RunTindrelFuzzCase(const uint8_t* data, size_t size, int* keysToGame = nullptr) {
    FakeClock clock;
    CInteractive session;
    CRecordingGame game;
    session.SetMode(2);
    tindrel_fuzz::Receiver driver(&session);
    session.SetCurrentGame(&game, 1);
    session.SetCurrentReceiver(&driver);
    driver.SetListener(&game);

    bool keysValid = true;
    for (size_t at = 0; at < size;) {
        const size_t read = std::min<size_t>(size - at, size_t(data[at]) % 64 + 1);
        driver.ConsumeBytes(data + at, int(read));
        for (const CKeyCom& key : driver.GetKeys())
            if (!tindrel_fuzz::IsKeypadCode(key.m_key) || key.m_handset < 1 || key.m_handset > 250 ||
                key.m_digitsAsArrows != 1)
                keysValid = false;
        driver.DispatchKeys();
        driver.ClearKeyQueue();
        clock.ticks += 20;
        at += read;
    }
    session.SetCurrentReceiver(nullptr);
    session.SetCurrentGame(nullptr, 0);
    if (keysToGame)
        *keysToGame += game.keys;
    if (!keysValid || session.GetChipCount() > 250)
        return false;
    for (int i = 0; i < session.GetChipCount(); ++i) {
        const CChip* chip = session.GetChip(i);
        if (!chip || chip->m_handset < 1 || chip->m_handset > 250)
            return false;
    }

    for (const int limit : {CTindrelPacketReader::kPollLimit, CTindrelPacketReader::kReplyLimit}) {
        CTindrelPacketReader reader(limit);
        for (size_t i = 0; i < size; ++i) {
            if (reader.Add(data[i]) &&
                (reader.PacketLength() < 2 || reader.PacketLength() > limit || reader.Packet()[0] != 0xB4))
                return false;
            if (reader.Pending() >= limit)
                return false;
        }
    }
    return true;
}
