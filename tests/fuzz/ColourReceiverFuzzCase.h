#pragma once
// One fuzz case for the colour receiver's incoming packets. The libFuzzer target and the corpus
// replay of the handset tests both run it.
//
// The input is cut into 64-byte packets as the reader thread queues them (the last one
// zero-padded) and drained by PollInput on a driver whose handsets are active and which is the
// session's current receiver (so handsets join and their keys reach the game), with the session
// in a game and a listening game; every eighth packet, and at the end, the tick goes on with the
// key dispatch and the end-of-tick clearing. Afterwards every limit must hold: at most 250
// registered addresses, chips only for ids 1..250, no text longer than five parts. Returns false
// when one does not; a crash, an overrun or a hang is the fuzzer's to find.

#include "session/Chip.h"
#include "session/Interactive.h"
#include "handsets/KV2Receiver.h"
#include "support/FakeClock.h"
#include "support/RecordingGame.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace colour_receiver_fuzz {

// A driver whose set-up has run, without a device: it reads only what the case queues.
class Receiver : public CInterface_KV2_HID {
public:
    explicit Receiver(CInteractive* session) {
        InitialiseBase(session);
        m_handsetsActive = 1;
    }
};

} // namespace colour_receiver_fuzz

// Input that reaches the game: handset 1 registers, joins and presses key 5.
inline QByteArray ColourReceiverFuzzSeed() {
    QByteArray seed;
    for (std::initializer_list<uint8_t> packet :
         {std::initializer_list<uint8_t>{0xE0, 2, 10, 0, 0x70, 1, 2, 3, 1, 0x2C},
          std::initializer_list<uint8_t>{0xE8, 1}, std::initializer_list<uint8_t>{0xE2, 1, 5}}) {
        QByteArray bytes(64, '\0');
        bytes[0] = char(packet.size());
        std::copy(packet.begin(), packet.end(), bytes.begin() + 1);
        seed += bytes;
    }
    return seed;
}

// keysToGame, when given, gains the number of keys that reached the game.
inline bool RunColourReceiverFuzzCase(const uint8_t* data, size_t size, int* keysToGame = nullptr) {
    FakeClock clock;
    CInteractive session;
    CRecordingGame game;
    session.SetMode(2);
    colour_receiver_fuzz::Receiver driver(&session);
    session.SetCurrentReceiver(&driver);
    driver.SetListener(&game);
    struct Detach {
        CInteractive& session;
        ~Detach() { session.SetCurrentReceiver(nullptr); }
    } detach{session};

    size_t keyPairs = 0;
    auto tick = [&] {
        driver.PollInput();
        keyPairs = std::max(keyPairs, driver.GetKeys().size());
        driver.DispatchKeys();
        driver.ClearKeyQueue();
        clock.ticks += 20;
    };
    size_t packets = 0;
    for (size_t at = 0; at < size; at += 64) {
        CInCom packet{};
        std::copy_n(data + at, std::min<size_t>(64, size - at), packet.begin());
        driver.QueueIncoming(packet);
        if (++packets % 8 == 0)
            tick();
    }
    tick();
    if (keysToGame)
        *keysToGame += game.keys;

    if (driver.GetRegistrations().size() > size_t(CInterface_KV2_HID::kMaxHandsetAddresses))
        return false;
    if (session.GetChipCount() > 250)
        return false;
    for (int i = 0; i < session.GetChipCount(); ++i) {
        const CChip* chip = session.GetChip(i);
        if (!chip || chip->m_handset < 1 || chip->m_handset > 250)
            return false;
    }
    // A packet holds at most 31 key pairs; each text at most five parts of 58 characters.
    if (keyPairs > 8 * 31)
        return false;
    for (const QString& call : game.calls)
        if (call.startsWith(QStringLiteral("Text ")) && call.size() > 9 + 5 * 58)
            return false;
    return driver.GetIncomingCount() == 0;
}
