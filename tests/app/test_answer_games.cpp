// Whole answer games in the main window. A crossword: thirty colour handsets behind the real
// second-generation driver step to their clues and type the words through the session's poll tick,
// until every clue is marked on the wall; one pupil slips once. Typed answers: thirty keypads
// behind the real first-generation driver send numbers until every tile has turned. The medal
// table holds a medal for every answer.

#include "SessionTestSupport.h"

#include "handsets/FirstGenHidReceiver.h"
#include "handsets/KV2Receiver.h"
#include "results/Student.h"
#include "support/SimulatedColourReceiver.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int kPupils = 30;
constexpr int kDown = 11;
constexpr int kAction = 32;

// The receiver on the other side of the transport, there before the driver looks for it.
struct ReceiverHolder {
    SimulatedColourReceiver sim;
};
// The colour driver with the clock the program reads: made after the fixture's own clock, it
// takes its place, and it steps from the start so that the driver's waits while the main window
// opens come to their end.
class SteppedColourDriver : public CInterface_KV2_HID {
public:
    SteppedColourDriver() { clock.step = 5; }
    SteppingClock clock;
};

int LetterKey(QChar letter) {
    static const char* const kLetters = "\0QA\0\0\0\0P\0WS\0Z\0LO\0ED\0XMKI\0RF\0CNJU\0TG\0VBHY";
    for (int code = 0; code < 40; ++code)
        if (kLetters[code] == letter.toLatin1())
            return code;
    return -1;
}

// The crossword: its words in number order, where each starts and which way it runs.
struct Word {
    const char* text;
    int column;
    int row;
    bool down;
    const char* clue;
};
constexpr Word kWords[] = {
    {"RAT", 2, 1, false, "1) Rodent"},  {"SAD", 3, 0, true, "2) Unhappy"},
    {"STEM", 4, 0, true, "3) Stalk"},   {"ODE", 2, 2, false, "4) Short poem"},
    {"MOP", 4, 3, false, "5) Cleaner"}, {"PIG", 6, 3, true, "6) Farm animal"},
};
constexpr int kClues = int(std::size(kWords));

struct AnswerGames : ReceiverHolder, SessionFixture<SteppedColourDriver> {
    SteppingClock& stepClock = driver.clock;

    AnswerGames() {
        CWall& wall = *doc->m_pWall;
        wall.DeleteAllTiles();
        wall.m_columns = 10;
        wall.m_rows = 8;
        wall.SetType(WizardKind::Crossword);
        for (int number = 1; number <= kClues; ++number) {
            const Word& w = kWords[number - 1];
            const QString text = QString::fromLatin1(w.text);
            for (int k = 0; k < text.size(); ++k) {
                const int c = w.down ? w.column : w.column + k;
                const int r = w.down ? w.row + k : w.row;
                tile* t = wall.GetTileAt(c, r);
                if (!t)
                    t = wall.AddTile(c, r, 1, 1);
                t->m_markedText = text.mid(k, 1);
                t->m_coverText = text;
                if (k == 0) {
                    t->m_code = w.down ? 202 : 201;
                    t->m_faceText = QString::number(number);
                }
            }
            tile* clue = wall.AddTile(0, number - 1, 1, 1);
            clue->m_faceText = QString::fromLatin1(w.clue);
            clue->m_group = 1;
        }
        for (int id = 1; id <= kPupils; ++id)
            app.m_session.ConnectHandset(id, -1, true, 0);
        stepClock.step = 0;
    }
    // Whatever the window does on closing may wait on the driver again.
    ~AnswerGames() { stepClock.step = 5; }

    // One tick of the main window's session timer once the driver's reader has every packet.
    void Tick(size_t packets = 0) {
        ASSERT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= packets; }));
        stepClock.now += 300;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    // One key of each handset given, in one tick.
    void PressAll(const std::vector<std::pair<int, int>>& keys) {
        for (const auto& [handset, key] : keys)
            sim.InjectKeys({{handset, key}});
        Tick(keys.size());
    }
    CChip* Chip(int handset) const { return app.m_session.FindChip(handset); }
    int Pupil(int handset) const { return Chip(handset)->GetStudent()->m_id; }
    int Medals(int list) { return MedalTotal(list); }
    static int ClueOf(int handset) { return (handset - 1) % kClues; }
    // Every pupil types his word (or the given one), a letter a tick.
    void TypeWords(const std::vector<std::pair<int, QString>>& words) {
        for (int at = 0;; ++at) {
            std::vector<std::pair<int, int>> keys;
            for (const auto& [handset, word] : words)
                if (at < word.size())
                    keys.emplace_back(handset, LetterKey(word.at(at)));
            if (keys.empty())
                return;
            PressAll(keys);
        }
    }
    bool ClueMarked(int clue) const {
        for (const tile* cell : driver.GetCrossword().clues[size_t(clue)].cells)
            if (!cell->m_marked)
                return false;
        return true;
    }
    int SoundCount(const QString& sound) const { return int(spy.sounds.count(sound)); }
};

} // namespace

TEST(AnswerGames, ThirtyColourHandsetsSolveTheCrosswordUntilEveryClueIsMarked) {
    AnswerGames f;
    // The receiver's set-up runs on the session's ticks first.
    for (int i = 0; i < 1000 && f.driver.IsSetupPending(); ++i)
        f.Tick();
    ASSERT_FALSE(f.driver.IsSetupPending());

    f.stepClock.step = 5;
    ASSERT_TRUE(f.StartFromRibbon(GameType::Answer));
    f.stepClock.step = 0;
    ASSERT_EQ(f.app.m_session.GetRunningGameType(), GameType::Answer);
    ASSERT_TRUE(f.doc->m_pVotedSet && f.doc->m_pVotedSet->IsMedalTable() &&
                f.MedalTable() == f.doc->m_pVotedSet);
    ASSERT_EQ(f.driver.GetCrossword().clueCount, kClues);
    for (int clue = 0; clue < kClues; ++clue)
        EXPECT_FALSE(f.ClueMarked(clue)) << clue;
    // Three pupils must solve a clue before the wall shows it.
    f.app.m_session.SetRevealThreshold(3);
    f.ClearMedalCalls();
    f.spy.sounds.clear();

    // The first key leaves the introduction; then each pupil steps down to his clue.
    std::vector<std::pair<int, int>> keys;
    for (int id = 1; id <= kPupils; ++id)
        keys.emplace_back(id, kAction);
    f.PressAll(keys);
    for (int id = 1; id <= kPupils; ++id)
        ASSERT_EQ(f.Chip(id)->m_screenShown, 1) << id;
    for (int step = 1; step < kClues; ++step) {
        keys.clear();
        for (int id = 1; id <= kPupils; ++id)
            if (AnswerGames::ClueOf(id) >= step)
                keys.emplace_back(id, kDown);
        f.PressAll(keys);
    }
    for (int id = 1; id <= kPupils; ++id)
        ASSERT_EQ(f.Chip(id)->m_gameCounters[1], AnswerGames::ClueOf(id)) << id;

    // Pupil 7 slips on his clue first, then leaves the cross with a key.
    f.TypeWords({{7, QStringLiteral("RUT")}});
    EXPECT_EQ(f.Chip(7)->m_gameCounters[2], -2);
    EXPECT_EQ(f.MedalCalls(), QStringList{QStringLiteral("RecordSecondMedal %1 0").arg(f.Pupil(7))});
    EXPECT_EQ(f.SoundCount(QStringLiteral("6 -1500 0 22050")), 1);
    f.PressAll({{7, kAction}});
    EXPECT_EQ(f.Chip(7)->m_gameCounters[2], 0);

    // Every pupil types his word; the clues turn on the wall at their third solver.
    std::vector<std::pair<int, QString>> words;
    for (int id = 1; id <= kPupils; ++id)
        words.emplace_back(id, QString::fromLatin1(kWords[AnswerGames::ClueOf(id)].text));
    f.TypeWords(words);

    for (int clue = 0; clue < kClues; ++clue) {
        EXPECT_TRUE(f.ClueMarked(clue)) << clue;
        EXPECT_EQ(f.driver.GetCrossword().clues[size_t(clue)].solved, kPupils / kClues) << clue;
    }
    for (const tile* t : f.doc->m_pWall->Tiles()) {
        if (t->m_column >= 2) {
            EXPECT_TRUE(t->m_marked) << t->m_column << "," << t->m_row;
        }
    }
    for (int id = 1; id <= kPupils; ++id) {
        EXPECT_EQ(f.Chip(id)->m_gameCounters[2], -3) << id;
        EXPECT_TRUE(f.MedalCalls().contains(
            QStringLiteral("AwardMedal %1 %2").arg(f.Pupil(id)).arg(AnswerGames::ClueOf(id))))
            << id;
    }
    // Every answer given is in the medal table: one right per pupil, the slip in the second list.
    EXPECT_EQ(f.Medals(0), kPupils);
    EXPECT_EQ(f.Medals(1), 1);
    EXPECT_EQ(f.SoundCount(QStringLiteral("9 -1000 0 22050")), kPupils);
    // The class's row holds every word now: a pupil who joins starts with the solved crossword.
    for (int clue = 0; clue < kClues; ++clue)
        EXPECT_EQ(f.driver.GetCrossword().entries[0][size_t(clue)],
                  QString::fromLatin1(kWords[clue].text).toLower())
            << clue;
}

// ---- keypad handsets: typed answers ----

namespace {

constexpr int kDigitKey[10] = {6, 14, 9, 4, 13, 8, 3, 12, 7, 2};
constexpr int kX = 17;
constexpr int kTiles = 5;

struct KeypadHolder {
    SimulatedFirstGenReceiver sim;
};

struct KeypadAnswerGames : KeypadHolder, SessionFixture<CInterface_KV1_HID> {
    KeypadAnswerGames() {
        FillPage(*doc->m_pWall, WizardKind::WordSearch);
        for (int id = 1; id <= kPupils; ++id)
            app.m_session.ConnectHandset(id, -1, true, 0);
    }
    // Hidden tiles whose answers are numbers: the pupils start in the digits.
    static void FillPage(CWall& wall, WizardKind kind) {
        wall.DeleteAllTiles();
        wall.m_columns = kTiles;
        wall.m_rows = 1;
        wall.SetType(kind);
        for (int i = 0; i < kTiles; ++i) {
            tile* t = wall.AddTile(i, 0, 1, 1);
            t->m_faceText = QString::number(Answer(i));
            t->m_shown = 0;
        }
    }
    static int Answer(int tileIndex) { return 13 + 11 * tileIndex; }
    static int TileOf(int handset) { return (handset - 1) % kTiles; }
    void Tick() {
        clock.ticks += 1500;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    // Every pupil types his number, a digit a tick, and sends it.
    void SendAll(const std::function<int(int)>& number) {
        for (int digit = 0; digit < 2; ++digit) {
            for (int id = 1; id <= kPupils; ++id)
                sim.InjectKey(id, kDigitKey[QString::number(number(id)).at(digit).digitValue()]);
            Tick();
        }
        for (int id = 1; id <= kPupils; ++id)
            sim.InjectKey(id, kX);
        Tick();
    }
    CChip* Chip(int handset) const { return app.m_session.FindChip(handset); }
    int Medals(int list) { return MedalTotal(list); }
};

} // namespace

TEST(AnswerGames, ThirtyKeypadsSendTypedAnswersAndEveryTileTurnsAtItsThirdFinder) {
    KeypadAnswerGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::Answer));
    ASSERT_EQ(f.app.m_session.GetRunningGameType(), GameType::Answer);
    ASSERT_TRUE(f.doc->m_pVotedSet && f.doc->m_pVotedSet->IsMedalTable() &&
                f.MedalTable() == f.doc->m_pVotedSet);
    for (int i = 0; i < 1000 && f.driver.IsSetupPending(); ++i)
        f.Tick();
    ASSERT_FALSE(f.driver.IsSetupPending());
    f.app.m_session.SetRevealThreshold(3);
    for (int id = 1; id <= kPupils; ++id)
        ASSERT_EQ(f.Chip(id)->m_textMode, TextEntryMode::Numeric) << id;
    f.ClearMedalCalls();
    f.spy.sounds.clear();

    // First every pupil sends a number no tile has: thirty wrong answers, nothing turns.
    f.SendAll([](int) { return 99; });
    EXPECT_EQ(f.Medals(1), kPupils);
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_EQ(f.Chip(id)->m_answerState, -1) << id;
    for (const tile* t : f.doc->m_pWall->Tiles())
        EXPECT_FALSE(t->m_shown);

    // Then each the answer of his tile: six finders a tile, the third turns it.
    f.SendAll([](int id) { return KeypadAnswerGames::Answer(KeypadAnswerGames::TileOf(id)); });
    EXPECT_EQ(f.Medals(0), kPupils);
    for (int id = 1; id <= kPupils; ++id) {
        EXPECT_EQ(f.Chip(id)->m_answerState, 1) << id;
        EXPECT_TRUE(f.MedalCalls().contains(QStringLiteral("AwardMedal %1 %2")
                                                .arg(f.Chip(id)->GetStudent()->m_id)
                                                .arg(KeypadAnswerGames::TileOf(id))))
            << id;
    }
    for (const tile* t : f.doc->m_pWall->Tiles()) {
        EXPECT_TRUE(t->m_shown);
        EXPECT_TRUE(t->m_answerKeys.isEmpty());
    }
    EXPECT_EQ(int(f.spy.sounds.count(QStringLiteral("9 -1000 0 22050"))), kPupils);
}

TEST(AnswerGames, APageLeftAndTakenAgainKeepsItsMedalTableWithTheNamesItGaveItsTiles) {
    KeypadAnswerGames f;
    // Two pages of hidden tiles, each tile named by its hidden side.
    KeypadAnswerGames::FillPage(*f.doc->m_pWall, WizardKind::WordGrid);
    f.doc->OnPageAdd();
    KeypadAnswerGames::FillPage(*f.doc->m_pWall, WizardKind::WordGrid);
    f.doc->OnPageFirst();
    ASSERT_TRUE(f.StartFromRibbon(GameType::Answer));
    for (int i = 0; i < 1000 && f.driver.IsSetupPending(); ++i)
        f.Tick();
    ASSERT_FALSE(f.driver.IsSetupPending());
    f.app.m_session.SetRevealThreshold(3);
    CMedalSet* first = f.MedalTable();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < kTiles; ++i)
        ASSERT_EQ(first->GetItemText(i), QString::number(KeypadAnswerGames::Answer(i))) << i;
    // Every tile of the first page is found and turns.
    f.SendAll([](int id) { return KeypadAnswerGames::Answer(KeypadAnswerGames::TileOf(id)); });
    ASSERT_EQ(f.Medals(0), kPupils);
    for (const tile* t : f.doc->m_pWall->Tiles())
        ASSERT_TRUE(t->m_shown);

    // The second page's medals go into a table of its own.
    ASSERT_TRUE(f.Ribbon(ID_PAGE_NEXT));
    CMedalSet* second = f.MedalTable();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(f.doc->m_pWall->m_recordSet, second);
    EXPECT_EQ(f.Medals(0), 0);

    // Back on the first page its table goes on, with its medals and the names of its tiles,
    // though they show their faces now.
    ASSERT_TRUE(f.Ribbon(ID_PAGE_PREVIOUS));
    EXPECT_EQ(f.MedalTable(), first);
    EXPECT_EQ(f.Medals(0), kPupils);
    for (int i = 0; i < kTiles; ++i)
        EXPECT_EQ(first->GetItemText(i), QString::number(KeypadAnswerGames::Answer(i))) << i;
}
