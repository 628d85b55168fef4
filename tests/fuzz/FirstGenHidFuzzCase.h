#pragma once
// One fuzz case for the first-generation HID receiver's input reports. The libFuzzer target and the
// corpus replay of the handset tests both run it.
//
// The first two bytes set up a lesson (fuzz/GameLessonFuzz.h): the game the session runs on a
// page made for it, or the buzzer, and what the teacher does. The rest is cut into 65-byte input
// reports (report id first; the last one as short as the bytes left, as a device may read) and fed
// from a simulated receiver behind the HID transport to a driver whose set-up has run, eight
// reports to a poll, each poll followed by the session's tick: the keys go to the real game (a
// key's handset joins it), its screens go out. Afterwards every limit must hold: keys only from ids
// 1..250, at most 250 addresses in the history, every address sent once, and what the game
// recorded survives a save and a reopen. Returns false when one does not; a crash, an overrun or a
// hang is the fuzzer's to find.

#include "fuzz/GameLessonFuzz.h"
#include "handsets/FirstGenHidReceiver.h"
#include "handsets/ProgramSession.h"
#include "session/Interactive.h"
#include "support/FirstGenSession.h"
#include "support/SimulatedFirstGenReceiver.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace first_gen_hid_fuzz {

constexpr int kReportsPerTick = 8;
constexpr uint8_t kAddressCommand = 0x22;

inline QByteArray KeyReport(int handset, int key) {
    QByteArray report(SimulatedFirstGenReceiver::kReportLength, '\0');
    report[1] = 4;
    report[2] = char(0x61);
    report[3] = char(handset);
    report[4] = char(key);
    return report;
}

} // namespace first_gen_hid_fuzz

// Input that reaches the game chosen: handsets 1 and 2 join with a key; handset 1 presses the
// digits, the cursor keys, send and clear, one report to a tick; the teacher's action comes at the fifth tick
// and does nothing.
inline QByteArray FirstGenHidFuzzSeed(int choice) {
    using namespace first_gen_hid_fuzz;
    QByteArray seed;
    seed.append(char(choice));
    seed.append(game_lesson_fuzz::kSeedTeacher);
    const QByteArray idle(SimulatedFirstGenReceiver::kReportLength, '\0');
    auto tick = [&](const QByteArray& report) {
        seed += report;
        for (int i = 1; i < kReportsPerTick; ++i)
            seed += idle;
    };
    tick(KeyReport(2, 17));
    for (int key : {14, 17, 9, 16, 19, 10, 18, 4, 5, 6, 17, 15, 1})
        tick(KeyReport(1, key));
    return seed;
}

// What the seeds reach with this receiver: the choices whose game starts (or whose buzzer window
// opens) and those whose keys change a pupil's play.
inline GameLessonOffer FirstGenHidFuzzOffer() {
    // The games the keypads are offered (not joypad text, match or rank), the crossword page's
    // answer game and the buzzer; each of them takes the seed's keys.
    const QList<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 21};
    return {all, all};
}

// reach, when given, gains how far the case went.
inline bool RunFirstGenHidFuzzCase(const uint8_t* data, size_t size, GameLessonReach* reach = nullptr) {
    using namespace first_gen_hid_fuzz;
    game_lesson_fuzz::LessonClock clock;
    SimulatedFirstGenReceiver sim;
    CClass pupils;
    GameLessonWindows windows;
    ProgramSession session(windows, &pupils);
    CInterface_KV1_HID driver;
    if (!StartFirstGenReceiver(session, driver))
        return false;
    sim.ClearWritten();
    const size_t header = std::min<size_t>(size, game_lesson_fuzz::kHeaderBytes);
    bool ok = true;
    {
        GameLesson lesson(session, windows, driver, false, data, header);
        constexpr size_t kReport = SimulatedFirstGenReceiver::kReportLength;
        size_t reports = 0;
        auto tick = [&] {
            ok = ok && driver.PollInput() == 1;
            for (const CKeyCom& key : driver.GetKeys())
                ok = ok && key.m_handset >= 1 && key.m_handset <= 250;
            lesson.Tick(!driver.GetKeys().empty());
            clock.Advance(20);
        };
        for (size_t at = header; at < size; at += kReport) {
            sim.InjectRead(
                QByteArray(reinterpret_cast<const char*>(data + at), int(std::min(kReport, size - at))));
            if (++reports % kReportsPerTick == 0)
                tick();
        }
        tick();
        ok = ok && sim.PendingInput() == 0;
        ok = lesson.Finish() && ok;
        if (reach)
            reach->Add(lesson.Reach());
    }
    session.SetCurrentReceiver(nullptr);
    if (driver.GetAddressHistory().size() > size_t(CInterface_KV1::kMaxAddressHistory))
        return false;
    // While no address left the history, none went out twice.
    std::set<QByteArray> sent;
    size_t addressCommands = 0;
    for (const QByteArray& report : sim.Written()) {
        if (report.size() < 6 || uint8_t(report[2]) != kAddressCommand)
            continue;
        ++addressCommands;
        sent.insert(report.left(6));
    }
    if (addressCommands <= size_t(CInterface_KV1::kMaxAddressHistory) && sent.size() != addressCommands)
        return false;
    return ok;
}
