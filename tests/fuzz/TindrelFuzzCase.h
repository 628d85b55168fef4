#pragma once
// One fuzz case for the Tindrel receiver's incoming bytes. The libFuzzer target and the corpus
// replay of the handset tests both run it.
//
// The first two bytes set up a lesson (fuzz/GameLessonFuzz.h): the game the session runs on a
// page made for it, or the buzzer, and what the teacher does. The rest goes, in reads of varying
// size (the first byte of each read gives the size of the next), through the driver's byte parser
// as its poll hands them on, with the driver the session's current receiver (so a key's handset
// joins the real game and the key passes the repeat filter to its handler); every read ends with
// the session's tick. The same bytes also go through the reply reader of the start-up. Afterwards
// every limit must hold: chips only for ids 1..250, key codes only the keypad's, no packet longer
// than its reader's limit, and what the game recorded survives a save and a reopen. Returns false
// when one does not; a crash, an overrun or a hang is the fuzzer's to find.

#include "fuzz/GameLessonFuzz.h"
#include "handsets/ProgramSession.h"
#include "handsets/TindrelReceiver.h"
#include "session/Chip.h"
#include "session/Interactive.h"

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

// One read holding one key packet: the handset, its sequence byte and the two key masks.
inline QByteArray KeyRead(int handset, int sequence, int maskB, int maskA) {
    QByteArray read = QByteArray::fromHex("0c"
                                          "b40a30000000");
    read.append(char(handset));
    read.append(char(sequence));
    read.append(char(0x21));
    read.append(char(maskB));
    read.append(char(maskA));
    read.append(char(0));
    return read;
}

} // namespace tindrel_fuzz

// Input that reaches the game chosen: handsets 1 and 2 join with a key, then handset 1 presses
// the key of every bit of both masks, a read each; the teacher's action comes at the fifth tick and does
// nothing.
inline QByteArray TindrelFuzzSeed(int choice) {
    using tindrel_fuzz::KeyRead;
    QByteArray seed;
    seed.append(char(choice));
    seed.append(game_lesson_fuzz::kSeedTeacher);
    seed += KeyRead(2, 1, 0, 1);
    int sequence = 1;
    for (int bit = 0; bit < 8; ++bit)
        seed += KeyRead(1, ++sequence, 0, 1 << bit);
    for (int bit = 0; bit < 8; ++bit)
        seed += KeyRead(1, ++sequence, 1 << bit, 0);
    return seed;
}

// What the seeds reach with this receiver: the choices whose game starts (or whose buzzer window
// opens) and those whose keys change a pupil's play.
inline GameLessonOffer TindrelFuzzOffer() {
    // The games the keypads are offered but the self-paced quiz (its handsets have no cursor keys),
    // and the crossword page's answer game; this receiver has no buzzer. Its keys reach the handlers
    // every receiver shares: the polls, the joypad, grab, jump and pinball games and the quizzes.
    return {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 20}, {0, 1, 5, 7, 8, 9, 13, 14}};
}

// reach, when given, gains how far the case went.
inline bool RunTindrelFuzzCase(const uint8_t* data, size_t size, GameLessonReach* reach = nullptr) {
    game_lesson_fuzz::LessonClock clock;
    CClass pupils;
    GameLessonWindows windows;
    ProgramSession session(windows, &pupils);
    tindrel_fuzz::Receiver driver(&session);
    session.SetCurrentReceiver(&driver);
    const size_t header = std::min<size_t>(size, game_lesson_fuzz::kHeaderBytes);

    bool ok = true;
    {
        GameLesson lesson(session, windows, driver, false, data, header);
        for (size_t at = header; at < size;) {
            const size_t read = std::min<size_t>(size - at, size_t(data[at]) % 64 + 1);
            driver.ConsumeBytes(data + at, int(read));
            for (const CKeyCom& key : driver.GetKeys())
                ok = ok && tindrel_fuzz::IsKeypadCode(key.m_key) && key.m_handset >= 1 &&
                     key.m_handset <= 250 && key.m_digitsAsArrows == 1;
            lesson.Tick(!driver.GetKeys().empty());
            clock.Advance(20);
            at += read;
        }
        ok = lesson.Finish() && ok;
        if (reach)
            reach->Add(lesson.Reach());
        ok = ok && session.GetChipCount() <= 250;
        for (int i = 0; i < session.GetChipCount(); ++i) {
            const CChip* chip = session.GetChip(i);
            ok = ok && chip && chip->m_handset >= 1 && chip->m_handset <= 250;
        }
    }
    session.SetCurrentReceiver(nullptr);

    for (const int limit : {CTindrelPacketReader::kPollLimit, CTindrelPacketReader::kReplyLimit}) {
        CTindrelPacketReader reader(limit);
        for (size_t i = header; i < size; ++i) {
            if (reader.Add(data[i]) &&
                (reader.PacketLength() < 2 || reader.PacketLength() > limit || reader.Packet()[0] != 0xB4))
                return false;
            if (reader.Pending() >= limit)
                return false;
        }
    }
    return ok;
}
