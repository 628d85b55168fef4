#pragma once
// One fuzz case for the first-generation USB-serial receiver's byte streams. The libFuzzer target
// and the corpus replay of the handset tests both run it.
//
// The first two bytes set up a lesson (fuzz/GameLessonFuzz.h): the game the session runs on a
// page made for it, or the buzzer, and what the teacher does. The next byte chooses how many ports
// (1..6) the driver spreads handsets over. The rest comes in runs: a header byte names the port
// (header mod the port count) and the run's length (1..32, from the header's upper bits); the run's
// bytes go to that port's parser as if read from it. The driver is the session's current receiver,
// so a key's handset joins the real game and the key reaches its handler. After every run the
// session's tick goes on (keys dispatched, output serviced, interference checked, 20 ms pass).
// Afterwards every limit must hold: keys only for handset ids 1..250, chips only for ids 1..250, at
// most 250 addresses in the history, and what the game recorded survives a save and a reopen.
// Returns false when one does not; a crash, an overrun or a hang is the fuzzer's to find.

#include "fuzz/GameLessonFuzz.h"
#include "handsets/FirstGenSerialReceiver.h"
#include "handsets/ProgramSession.h"
#include "handsets/SessionReceivers.h"
#include "session/Chip.h"
#include "session/Interactive.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>

// Input that reaches the game chosen: one port; handsets 1 and 2 join with a key, then handset 1
// presses the digits, the cursor keys, send and clear, a run each; the teacher's action comes at the fifth
// tick and does nothing.
inline QByteArray SerialReceiverFuzzSeed(int choice) {
    QByteArray seed;
    seed.append(char(choice));
    seed.append(game_lesson_fuzz::kSeedTeacher);
    seed.append(char(0));
    auto key = [&seed](int handset, int code) {
        // A run of six bytes on port 0: a key message.
        seed += QByteArray::fromHex("28"
                                    "7e0361");
        seed.append(char(handset));
        seed.append(char(code));
        seed.append(char(0xCE));
    };
    key(2, 17);
    for (int code : {14, 17, 9, 16, 19, 10, 18, 4, 5, 6, 17, 15, 1})
        key(1, code);
    return seed;
}

// What the seeds reach with this receiver: the choices whose game starts (or whose buzzer window
// opens) and those whose keys change a pupil's play.
inline GameLessonOffer SerialReceiverFuzzOffer() {
    // The games the keypads are offered (not joypad text, match or rank), the crossword page's
    // answer game and the buzzer; each of them takes the seed's keys.
    const QList<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 21};
    return {all, all};
}

// reach, when given, gains how far the case went.
inline bool RunSerialReceiverFuzzCase(const uint8_t* data, size_t size, GameLessonReach* reach = nullptr) {
    game_lesson_fuzz::LessonClock clock;
    CClass pupils;
    GameLessonWindows windows;
    ProgramSession session(windows, &pupils);
    CInterface_KV1_VCOM& driver = FirstGenSerialReceiverOf(session);
    const size_t header = std::min<size_t>(size, game_lesson_fuzz::kHeaderBytes);
    const int ports = 1 + (size > header ? data[header] : 0) % CInterface_KV1_VCOM::kMaxPorts;
    driver.PrepareForParsing(&session, ports);
    session.SetCurrentReceiver(&driver);

    bool ok = true;
    {
        GameLesson lesson(session, windows, driver, false, data, header);
        size_t at = header + 1;
        auto tick = [&] {
            for (const CKeyCom& key : driver.GetKeys())
                ok = ok && key.m_handset >= 1 && key.m_handset <= 250;
            lesson.Tick(!driver.GetKeys().empty());
            driver.CheckInterference();
            clock.Advance(20);
        };
        while (at < size) {
            const uint8_t run = data[at++];
            const int port = run % ports;
            const size_t length = std::min<size_t>(size - at, 1 + (run >> 3));
            driver.ParseBytes(port, data + at, int(length));
            at += length;
            tick();
        }
        ok = lesson.Finish() && ok;
        if (reach)
            reach->Add(lesson.Reach());
        for (int i = 0; i < session.GetChipCount(); ++i) {
            const CChip* chip = session.GetChip(i);
            ok = ok && chip && chip->m_handset >= 1 && chip->m_handset <= 250;
        }
    }
    ok = ok && driver.GetAddressHistory().size() <= size_t(CInterface_KV1::kMaxAddressHistory);
    session.SetCurrentReceiver(nullptr);
    return ok;
}
