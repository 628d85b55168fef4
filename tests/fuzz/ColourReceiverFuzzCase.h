#pragma once
// One fuzz case for the colour receiver's incoming packets. The libFuzzer target and the corpus
// replay of the handset tests both run it.
//
// The first two bytes set up a lesson (fuzz/GameLessonFuzz.h): the game the session runs on a
// page made for it, or the buzzer, and what the teacher does. The rest is cut into 64-byte packets
// as the reader thread queues them (the last one zero-padded) and drained by PollInput on the
// session's own colour driver, left as its set-up leaves it (device found, handsets active)
// without the device's threads, so handsets register, join and reach the real games' keys, texts
// and screens. Every eighth packet, and at the end, the session's tick goes on. A new handset
// session that a screen for every handset asks for is answered with the next session number.
// Afterwards every limit must hold: at most 250 registered addresses, chips only for ids 1..250, no
// text longer than five parts, and what the game recorded survives a save and a reopen. Returns
// false when one does not; a crash, an overrun or a hang is the fuzzer's to find.

#include "fuzz/GameLessonFuzz.h"
#include "handsets/KV2Receiver.h"
#include "handsets/ProgramSession.h"
#include "handsets/SessionReceivers.h"
#include "platform/framework/CommandRouter.h"
#include "session/Chip.h"
#include "session/Interactive.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace colour_receiver_fuzz {

constexpr int kPacket = 64;
// A text comes in at most five parts of 58 characters.
constexpr int kMaxText = 5 * 58;

// The driver's own state that its set-up sets and a device's threads would keep: the found
// device and a pending set-up step. Reached through a derived class, as the driver's own code does.
struct DriverState : CInterface_KV2_HID {
    static constexpr auto kFound = &DriverState::m_found;
    static constexpr auto kSetupPending = &DriverState::m_setupPending;
};

// The driver as its set-up leaves it (session stored, device found, handsets active), without a
// device: it reads only what the case queues, and what it sends stays in its queues.
inline void PrepareDriver(CInterface_KV2_HID& driver, CInteractive& session) {
    driver.CInterface::Initialise(&session);
    driver.*DriverState::kFound = 1;
    driver.*DriverState::kSetupPending = 1;
    driver.StepSetup();
}

// The receiver's answer to a new handset session: while the driver waits, the next number.
class SessionAnswer {
public:
    explicit SessionAnswer(CInterface_KV2_HID& driver) : m_driver(driver) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
        m_timer.start(0);
    }

private:
    void Answer() {
        if (!CCommandRouter::Instance().AreCommandsHeld() || m_driver.GetIncomingCount() != 0)
            return;
        const uint16_t next = uint16_t(m_driver.GetSessionNumber() + 1);
        CInCom packet{};
        packet[0] = 3;
        packet[1] = 0xE9;
        packet[2] = uint8_t(next & 0xFF);
        packet[3] = uint8_t(next >> 8);
        m_driver.QueueIncoming(packet);
    }
    CInterface_KV2_HID& m_driver;
    QTimer m_timer;
};

inline QByteArray Packet(std::initializer_list<uint8_t> bytes) {
    QByteArray packet(kPacket, '\0');
    packet[0] = char(bytes.size());
    std::copy(bytes.begin(), bytes.end(), packet.begin() + 1);
    return packet;
}

} // namespace colour_receiver_fuzz

// Input that reaches the game chosen: handsets 1 and 2 register and join; handset 1 presses a
// handful of keys (digits, letters, the cursor keys, the next and exit keys, the buzzer), a packet
// and a tick each, and sends a text; the teacher's action comes at the fifth tick and does
// nothing.
inline QByteArray ColourReceiverFuzzSeed(int choice) {
    using colour_receiver_fuzz::Packet;
    QByteArray seed;
    seed.append(char(choice));
    seed.append(game_lesson_fuzz::kSeedTeacher);
    auto tick = [&seed](const QByteArray& packet) {
        seed += packet;
        for (int i = 0; i < 7; ++i)
            seed += Packet({0x00});
    };
    tick(Packet({0xE0, 2, 10, 0, 0x70, 1, 2, 3, 1, 0x2C}));
    tick(Packet({0xE0, 2, 10, 0, 0x70, 1, 2, 4, 1, 0x2C}));
    tick(Packet({0xE8, 1, 2}));
    for (uint8_t key : {35, 1, 9, 2, 3, 11, 13, 19, 45, 44, 17, 7, 32, 100})
        tick(Packet({0xE2, 1, key}));
    tick(Packet({0xE6, 1, 1, 0x11, 'c', 'a', 't'}));
    tick(Packet({0xE6, 1, 2, 0x11, '1', '2'}));
    return seed;
}

// What the seeds reach with this receiver: the choices whose game starts (or whose buzzer window
// opens) and those whose keys change a pupil's play.
inline GameLessonOffer ColourReceiverFuzzOffer() {
    // Every game but jump and pinball (not offered with colour handsets), the crossword and the
    // buzzer; each of them takes the seed's keys or texts.
    const QList<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    return {all, all};
}

// reach, when given, gains how far the case went.
inline bool RunColourReceiverFuzzCase(const uint8_t* data, size_t size, GameLessonReach* reach = nullptr) {
    using namespace colour_receiver_fuzz;
    game_lesson_fuzz::LessonClock clock;
    CClass pupils;
    GameLessonWindows windows;
    ProgramSession session(windows, &pupils);
    CInterface_KV2_HID& driver = ColourReceiverOf(session);
    PrepareDriver(driver, session);
    session.SetCurrentReceiver(&driver);
    SessionAnswer answer(driver);
    const size_t header = std::min<size_t>(size, game_lesson_fuzz::kHeaderBytes);
    bool ok = true;
    {
        GameLesson lesson(session, windows, driver, true, data, header);
        size_t keyPairs = 0;
        auto tick = [&] {
            driver.PollInput();
            keyPairs = std::max(keyPairs, driver.GetKeys().size());
            for (const CInString& text : driver.GetReceivedTexts())
                ok = ok && text.m_text.size() <= kMaxText;
            lesson.Tick(!driver.GetKeys().empty() || !driver.GetReceivedTexts().empty());
            clock.Advance(20);
        };
        size_t packets = 0;
        for (size_t at = header; at < size; at += kPacket) {
            CInCom packet{};
            std::copy_n(data + at, std::min<size_t>(kPacket, size - at), packet.begin());
            driver.QueueIncoming(packet);
            if (++packets % 8 == 0)
                tick();
        }
        tick();
        ok = lesson.Finish() && ok;
        if (reach)
            reach->Add(lesson.Reach());
        // A packet holds at most 31 key pairs.
        ok = ok && keyPairs <= 8 * 31;
        ok = ok && driver.GetRegistrations().size() <= size_t(CInterface_KV2_HID::kMaxHandsetAddresses);
        ok = ok && session.GetChipCount() <= 250;
        for (int i = 0; i < session.GetChipCount(); ++i) {
            const CChip* chip = session.GetChip(i);
            ok = ok && chip && chip->m_handset >= 1 && chip->m_handset <= 250;
        }
    }
    driver.ShutdownLink();
    return ok;
}
