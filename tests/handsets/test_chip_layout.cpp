// Handsets joining the session and where the chips then stand: keys from a simulated receiver
// behind the real driver, the waiting column, teams, moves on the grid (carrying tiles), the start
// layout of a game and the teacher's mouse.

#include "ProgramSession.h"
#include "handsets/FirstGenHidReceiver.h"
#include "platform/Random.h"
#include "results/Class.h"
#include "results/Record.h"
#include "results/Student.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "support/FakeClock.h"
#include "support/FirstGenSession.h"
#include "support/RecordingDriver.h"
#include "support/RecordingGame.h"
#include "support/SessionServices.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// The page as the window shows it while a joypad game runs: the chips on their cells.
constexpr CWallDrawContext kJoypadShown{
    .sessionIdle = false, .chipsHangBelowTiles = false, .desktopOverlay = false};

// Reads the list through GetChip(0..count-1), so comparing the result with a literal list checks
// the session's order as well as which handsets are in it.
QList<int> Ids(const CInteractive& session) {
    QList<int> ids;
    for (int i = 0; i < session.GetChipCount(); ++i)
        ids << session.GetChip(i)->m_handset;
    return ids;
}

// Every chip pointer the wall's cell and tile lists hold.
int ListedChips(CWall& wall) {
    // A chip on a tile stands in that tile's list and one on a bare cell in the cell's list. The
    // sum therefore equals the number of chips on the wall as long as each is filed once. A stale
    // pointer or a double filing shows up as a higher count.
    int count = 0;
    // The cell lists may not exist yet; then the tile lists alone are counted.
    if (wall.m_cells)
        for (const QList<CWallChip*>& cell : *wall.m_cells)
            count += int(cell.size());
    for (const tile* t : wall.Tiles())
        count += int(t->m_chips.size());
    return count;
}

// Joins handsets either by raw reports, which travel from the simulated receiver through the
// driver and PollTick into the session, or by direct calls to ConnectHandset. The results are read
// from the chips, the log and the sounds.
class JoiningTest : public ::testing::Test {
protected:
    // The log and the sounds are emptied last, so that nothing written while the receiver starts
    // is counted by the exact comparisons in the tests.
    void SetUp() override {
        session.SetHost(&host);
        ASSERT_TRUE(StartFirstGenReceiver(session, driver));
        services.log.clear();
        services.sounds.clear();
    }
    // The driver is declared after the session and so is destroyed before it; the session has to
    // let go of it here.
    void TearDown() override {
        session.SetCurrentReceiver(nullptr);
        session.RemoveAllChips();
    }
    // The main window's poll timer, 10 ms apart.
    void Tick(int times) {
        // Time moves by these steps alone, so Tick(20) covers 200 ms of program time without any
        // real waiting.
        for (int i = 0; i < times; ++i) {
            clock.ticks += 10;
            session.PollTick(nullptr);
        }
    }

    FakeClock clock;
    SessionServices services{{1018, QStringLiteral("Handsets")}};
    SimulatedFirstGenReceiver sim;
    // Declared before the session, which is constructed with it and must not outlive it.
    CClass pupils;
    QuietSessionHost host;
    ProgramSession session{pupils};
    CInterface_KV1_HID driver;
};

TEST_F(JoiningTest, KeysFromFirstGenerationHandsetsJoinEachHandsetOnceInItsTeam) {
    // Seven reports lead to three chips: 7 comes twice, and 0, 251 and 255 are no valid handset
    // numbers. The cast is needed because a braced list does not allow narrowing an int variable
    // to a byte.
    for (int id : {7, 3, 9, 7, 0, 251, 255})
        sim.InjectReport({4, 0x61, uint8_t(id), 3});
    Tick(20);

    // The reports arrived as 7, 3, 9, but the session keeps its chips sorted by handset number.
    EXPECT_EQ(Ids(session), (QList<int>{3, 7, 9}));
    // The expected teams follow (id - 1) % 8: handset 3 gives 2, 7 gives 6, and 9 wraps round to
    // 0.
    const std::map<int, int> teams = {{3, 2}, {7, 6}, {9, 0}};
    for (const auto& [id, team] : teams) {
        const CChip* chip = session.FindChip(id);
        ASSERT_NE(chip, nullptr) << id;
        EXPECT_EQ(chip->m_colour, team) << id;
        // Joined into the waiting column, bound to a pupil of the class.
        EXPECT_TRUE(chip->IsWaiting()) << id;
        ASSERT_NE(chip->m_student, nullptr) << id;
        // The binding has to hold in both directions, chip to pupil and pupil to chip.
        EXPECT_EQ(chip->m_student->m_chip, chip) << id;
    }
    // The log keeps the order of arrival, unlike the chip list, and the second report of handset 7
    // adds no line.
    QStringList joins;
    for (const QString& line : services.log.Lines())
        if (line.startsWith(QStringLiteral("Handset Connect")))
            joins << line;
    EXPECT_EQ(joins, (QStringList{"Handset Connect ID 7, MAC 0.0.0.0", "Handset Connect ID 3, MAC 0.0.0.0",
                                  "Handset Connect ID 9, MAC 0.0.0.0"}));
    // One joining sound for each new chip; the repeated and the refused reports are silent.
    EXPECT_EQ(services.sounds.count(QStringLiteral("19 -2000 0 22050")), 3);
    // Empty pupil slots were bound: no pupil line.
    for (const QString& line : services.log.Lines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("Student:"))) << line.toStdString();
}

TEST_F(JoiningTest, OutOfRangeIdsAndTeamsAreRefusedAndAKnownHandsetKeepsItsChip) {
    // Team -1 leaves the choice of the team to the session, which is why -1 is missing from the
    // refused teams below.
    CChip* seven = session.ConnectHandset(7, -1, true, 0);
    ASSERT_NE(seven, nullptr);
    for (int id : {0, 251, 255, -1, 1000})
        EXPECT_EQ(session.ConnectHandset(id, -1, true, 0), nullptr) << id;
    // The values just outside the accepted range, -2 and 8, and one far beyond it.
    for (int team : {-2, 8, 100})
        EXPECT_EQ(session.ConnectHandset(20, team, true, 0), nullptr) << team;
    // Joining again hands back the existing chip even though another team is asked for.
    EXPECT_EQ(session.ConnectHandset(7, 3, true, 0), seven);
    EXPECT_EQ(session.ConnectHandset(2, 5, true, 0)->m_colour, 5);
    EXPECT_EQ(Ids(session), (QList<int>{2, 7}));
    // Two sounds for handsets 7 and 2; the refusals and the repeated join of 7 add none.
    EXPECT_EQ(services.sounds.count(QStringLiteral("19 -2000 0 22050")), 2);

    // Without a current receiver no handset joins from one; a chip made without it still can be.
    session.SetCurrentReceiver(nullptr);
    // The third argument says whether the handset joins through the receiver: with true the call
    // fails once the receiver is gone, with false it still makes a chip.
    EXPECT_EQ(session.ConnectHandset(30, -1, true, 0), nullptr);
    EXPECT_NE(session.ConnectHandset(31, -1, false, 0), nullptr);
    EXPECT_EQ(Ids(session), (QList<int>{2, 7, 31}));
}

TEST_F(JoiningTest, APupilKnownByItsAddressIsLoggedByItsSlotNumberOnly) {
    session.SetSecondRegisterOption(true);
    CStudent* pupil = pupils.GetStudent(5);
    pupil->SetForename(QStringLiteral("Ann"));
    pupil->SetSurname(QStringLiteral("Example"));
    pupil->SetCode(QStringLiteral("X-17"));
    // The address is logged byte by byte from the highest: 0x0A, 0x0B, 0x0C, 0x0D become
    // 10.11.12.13.
    pupil->m_handsetAddress = 0x0A0B0C0D;
    CChip* chip = session.ConnectHandset(12, -1, true, 0x0A0B0C0D);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->m_student, pupil);
    EXPECT_TRUE(services.log.contains(QStringLiteral("Handset Connect ID 12, MAC 10.11.12.13")));
    EXPECT_TRUE(services.log.contains(QStringLiteral("Student: %1").arg(pupil->GetNumber())));
    // The whole log is searched, not just the pupil's line, since the forename or the code must
    // not appear in any other message either.
    for (const QString& line : services.log.Lines())
        EXPECT_FALSE(line.contains(QStringLiteral("Ann")) || line.contains(QStringLiteral("X-17")))
            << line.toStdString();
}

TEST_F(JoiningTest, AFullClassRefusesTheHandset) {
    // A slot with a name counts as taken. Once every slot has one, and with address 0 matching no
    // pupil, there is nobody left to bind the handset to.
    for (int i = 0; i < pupils.GetStudentCount(); ++i)
        pupils.GetStudent(i)->SetForename(QStringLiteral("P%1").arg(i));
    EXPECT_EQ(session.ConnectHandset(4, -1, true, 0), nullptr);
    // The refusal must not leave a chip without a pupil in the list.
    EXPECT_EQ(session.GetChipCount(), 0);
    EXPECT_TRUE(services.log.contains(QStringLiteral("Handset Connect Failed")));
}

// --- the column and the teams ---

class LayoutTest : public ::testing::Test {
protected:
    // Here the session is built without the class list, so the tests that use this constructor
    // work on chips alone.
    LayoutTest() = default;
    // A session that works with the fixture's class list: joining handsets are bound to pupils.
    struct WithPupils {};
    // The empty tag type does nothing but select this constructor. The class list is declared
    // before the session and therefore exists when it is passed on.
    explicit LayoutTest(WithPupils) : session(pupils) {}
    // Passing false for the third argument lets chips be made without a receiver. The numbers run
    // from 1, so a second call without removing the chips first would find the existing ones
    // instead of adding more.
    void Join(int count) {
        for (int id = 1; id <= count; ++id)
            ASSERT_NE(session.ConnectHandset(id, -1, false, 0), nullptr);
    }
    // Each chip's team must be below the given number, as it is used unchecked as an index into
    // the counts.
    std::vector<int> TeamSizes(int teams) const {
        std::vector<int> sizes(size_t(teams), 0);
        for (int i = 0; i < session.GetChipCount(); ++i)
            ++sizes[size_t(session.GetChip(i)->m_colour)];
        return sizes;
    }
    // A grid of columns x rows with no tiles.
    static void Grid(CWall& wall, int columns, int rows, WizardKind kind = WizardKind::None) {
        wall.m_columns = columns;
        wall.m_rows = rows;
        wall.SetType(kind);
    }

public:
    // Public because some cases are lambdas taking a CarryTest& or DragTest&. A test body is a
    // class derived from its fixture, and C++ lets it reach protected members through its own type
    // but not through a reference to the base.
    FakeClock clock;
    SessionServices services;
    CClass pupils;
    ProgramSession session;
};

class PupilLayoutTest : public LayoutTest {
protected:
    // The test framework creates fixtures with a default constructor, so the tag is supplied here.
    PupilLayoutTest() : LayoutTest(WithPupils{}) {}
};

TEST_F(LayoutTest, TheWaitingColumnNarrowsItsPitchOnlyWhenTheChipsDoNotFit) {
    // The wall area is 300 pixels high and the pitch is 300 / chips in whole numbers, at most 16.
    // So 30 chips give 10, 10 chips would give 30 and are held at 16, 18 chips give 16, and 19 are
    // the first to need less, 15.
    const struct {
        int chips;
        int pitch;
    } cases[] = {{30, 10}, {10, 16}, {18, 16}, {19, 15}};
    for (const auto& c : cases) {
        // Without this the numbers from 1 up would still be known and the smaller cases would keep
        // the 30 chips of the first.
        session.RemoveAllChips();
        session.SetWallArea(CRect(100, 40, 900, 340));
        Join(c.chips);
        EXPECT_EQ(session.GetColumnPitch(), c.pitch) << c.chips;
        for (int i = 0; i < session.GetChipCount(); ++i) {
            const CChip* chip = session.GetChip(i);
            EXPECT_EQ(chip->m_columnSlot, i);
            // 82 for a wall starting at 100: a chip 16 wide ends at 98, two pixels left of the
            // wall.
            EXPECT_EQ(chip->m_targetX, 100 + 2 - 20);
            EXPECT_EQ(chip->m_targetY, 40 + i * c.pitch) << c.chips << " " << i;
            // The size stays at 16 whatever the pitch, so chips in a narrowed column overlap: at
            // pitch 10 each covers six pixels of its neighbour.
            EXPECT_EQ(chip->m_size, 16);
        }
    }
}

TEST_F(LayoutTest, TeamsAreFilledInListOrderByIdOrAtRandom) {
    Join(7);
    // Seven chips in three teams: the one left over goes to the first team, and each team is a run
    // of neighbours in the list.
    session.AssignTeams(3);
    EXPECT_EQ(TeamSizes(3), (std::vector<int>{3, 2, 2}));
    QList<int> teams;
    for (int i = 0; i < 7; ++i)
        teams << session.GetChip(i)->m_colour;
    EXPECT_EQ(teams, (QList<int>{0, 0, 0, 1, 1, 2, 2}));

    // Dealt out in turn instead of in runs: handsets 1 to 7 get 0, 1, 2, 0, 1, 2, 0.
    session.AssignTeamsById();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(session.GetChip(i)->m_colour, i % 3);

    // Shuffled with the program's generator: the same seed gives the same teams, always 3, 2, 2,
    // and the list is in id order again.
    QList<int> first;
    for (int round = 0; round < 2; ++round) {
        // Seeding inside the loop makes both rounds draw the same numbers; seeding once before it
        // would let the second round differ.
        CrtSrand(1234);
        session.AssignTeamsAtRandom();
        EXPECT_EQ(TeamSizes(3), (std::vector<int>{3, 2, 2}));
        // Shuffling must not leave the list itself out of order, as other code relies on the
        // handset order.
        EXPECT_EQ(Ids(session), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
        QList<int> now;
        for (int i = 0; i < 7; ++i)
            now << session.GetChip(i)->m_colour;
        if (round == 0)
            first = now;
        else
            EXPECT_EQ(now, first);
    }
    // This holds for the sequence that seed 1234 gives; another seed or generator could by chance
    // produce the unshuffled teams.
    EXPECT_NE(first, teams);
    session.AssignTeams(0); // no teams: nothing changes, nothing divides by zero
    EXPECT_EQ(session.GetTeamCount(), 3);
}

// --- moves on the wall ---

class CarryTest : public LayoutTest {
protected:
    // Two tiles of two cells each lie side by side in the top row, t on columns 0 and 1, u on 2
    // and 3, and the chip stands on t. MovesThatCannotSwap calls this again for each of its cases.
    void SetUp() override {
        Grid(wall, 6, 2);
        t = wall.AddTile(0, 0, 2, 1);
        u = wall.AddTile(2, 0, 2, 1);
        session.SetWallList(&pages);
        chip = session.ConnectHandset(5, -1, false, 0);
        chip->SetPage(&wall);
        ASSERT_TRUE(chip->MoveTo(session, &wall, 0, 0, false));
        ASSERT_TRUE(t->m_chips.contains(chip));
        // Set after the chip is in place, so that the placing itself is not a move with a held
        // tile.
        chip->m_grab = TileHold::Holding;
        services.sounds.clear();
    }
    // The wall belongs to the derived fixture and is destroyed before the session in its base, so
    // neither the chips nor the page list may stay with the session.
    void TearDown() override {
        session.RemoveAllChips();
        session.SetWallList(nullptr);
    }

public:
    CWall wall;
    const QList<CWall*> pages{&wall};
    tile* t = nullptr;
    tile* u = nullptr;
    CChip* chip = nullptr;
};

TEST_F(CarryTest, ACarriedTwoByOneTileSwapsWithItsNeighbourOfTheSameSpans) {
    // One step carries the chip two columns, from 0 to 2, because it travels with a tile that
    // changes places with another two cells wide.
    ASSERT_TRUE(chip->StepRight(session, &wall, true));
    EXPECT_EQ(t->m_column, 2);
    EXPECT_EQ(u->m_column, 0);
    EXPECT_EQ(chip->m_column, 2);
    EXPECT_TRUE(t->m_chips.contains(chip));
    // The chip went along with the tile and was not filed a second time on the cells it passed.
    EXPECT_EQ(ListedChips(wall), 1);
    // Column 2 of 6, row 0: panned a little left, the base pitch.
    EXPECT_EQ(services.sounds, QStringList{QStringLiteral("18 -3000 -833 22050")});
}

TEST_F(CarryTest, MovesThatCannotSwapAreRefusedAndChangeNothing) {
    // Each case changes the fresh fixture in one respect that rules out the swap. The first
    // changes nothing and steps without pushing, although the swap itself would be possible.
    const struct {
        const char* what;
        std::function<void(CarryTest&)> arrange;
        bool push;
    } cases[] = {
        {"without pushing", [](CarryTest&) {}, false},
        {"the neighbour is locked", [](CarryTest& f) { f.u->m_locked = 1; }, true},
        {"the neighbour is higher", [](CarryTest& f) { f.u->m_rowSpan = 2; }, true},
        {"off the grid",
         [](CarryTest& f) {
             // The neighbour is parked in the second row and t is moved to columns 4 and 5, the
             // last two of the grid, so a step to the right has nowhere to go.
             f.u->m_column = 0;
             f.u->m_row = 1;
             f.t->m_column = 4;
             // The tile was moved by hand, so the chip is taken out of its list and marked as off
             // the wall; MoveTo then files it anew at the new place. The grab is released
             // meanwhile, so that MoveTo does not act on a held tile.
             f.t->m_chips.clear();
             f.chip->m_column = -1;
             f.chip->m_grab = TileHold::None;
             f.chip->MoveTo(f.session, &f.wall, 4, 0, false);
             f.chip->m_grab = TileHold::Holding;
         },
         true},
    };
    for (const auto& c : cases) {
        // The chips go before the wall is reset, while the tiles they stand on still exist. SetUp
        // then gives t, u and chip new values, as the old pointers are of no more use.
        session.RemoveAllChips();
        wall.Reset();
        SetUp();
        c.arrange(*this);
        // Taken after the case has been arranged, since the off-grid case starts from other
        // columns than SetUp leaves.
        const int tColumn = t->m_column, uColumn = u->m_column, column = chip->m_column;
        EXPECT_FALSE(chip->StepRight(session, &wall, c.push)) << c.what;
        EXPECT_EQ(t->m_column, tColumn) << c.what;
        EXPECT_EQ(u->m_column, uColumn) << c.what;
        EXPECT_EQ(chip->m_column, column) << c.what;
        // SetUp cleared the sounds before the case was arranged, so this also shows that MoveTo
        // makes none in the off-grid case.
        EXPECT_TRUE(services.sounds.isEmpty()) << c.what;
    }
}

TEST_F(LayoutTest, StepsSoundPannedByColumnAndLowerPerRow) {
    CWall wall;
    Grid(wall, 10, 10);
    CChip* chip = session.ConnectHandset(1, -1, false, 0);
    ASSERT_TRUE(chip->MoveTo(session, &wall, 5, 0, false));
    EXPECT_FALSE(chip->StepUp(session, &wall, false)); // the top row
    // On ten columns the pan changes by 500 a column and is 0 at column 5: (4 / 10 - 1 / 2) * 5000
    // = -500. Each row down lowers the frequency by a semitone, a factor of about 0.9439: 22050,
    // then 20812, then 19644.
    const struct {
        bool (CChip::*step)(CInteractive&, CWall*, bool);
        int column, row;
        QString sound;
    } steps[] = {
        {&CChip::StepDown, 5, 1, "18 -3000 0 20812"},    {&CChip::StepLeft, 4, 1, "18 -3000 -500 20812"},
        {&CChip::StepDown, 4, 2, "18 -3000 -500 19644"}, {&CChip::StepRight, 5, 2, "18 -3000 0 19644"},
        {&CChip::StepUp, 5, 1, "18 -3000 0 20812"},
    };
    // Each step starts from the cell the one before it reached, so the order of the table matters.
    for (const auto& s : steps) {
        services.sounds.clear();
        ASSERT_TRUE((chip->*s.step)(session, &wall, false));
        EXPECT_EQ(chip->m_column, s.column);
        EXPECT_EQ(chip->m_row, s.row);
        EXPECT_EQ(services.sounds, QStringList{s.sound});
        // The old cell must have dropped the chip when the new one took it up.
        EXPECT_EQ(ListedChips(wall), 1);
        EXPECT_TRUE(wall.GetCellChips(s.column, s.row)->contains(chip));
    }
    // A waiting chip has no cell to step from.
    chip->MoveOffWall(session, &wall, ChipPlace::Waiting);
    services.sounds.clear();
    EXPECT_FALSE(chip->StepDown(session, &wall, false));
    EXPECT_TRUE(services.sounds.isEmpty());
    EXPECT_EQ(ListedChips(wall), 0);
}

// --- the start layout ---

struct PlaceCase {
    const char* what;
    WizardKind kind;
    GameType game;
    // The cells in the order of the chips' handset numbers, so the order is compared too and not
    // just the set of cells.
    std::vector<std::pair<int, int>> placed;
};

TEST_F(LayoutTest, PlaceChipsPutsChipsOnTheUsableCellsOfEachKindAndGame) {
    // A 4 x 3 grid: tiles at (0,0) "?", (1,0) "Paris", (2,0) hidden, (0,1) "", (1,1) "?" with an
    // answer, (2,2) with an answer; (3,*) free.
    const PlaceCase cases[] = {
        {"a free wall", WizardKind::None, GameType::None, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 2}}},
        {"a region board skips hidden tiles",
         WizardKind::RegionBoard,
         GameType::None,
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 2}}},
        {"a table leaves the first row and column", WizardKind::Table, GameType::None, {{1, 1}, {2, 2}}},
        {"a match wall, text game: empty and ? tiles",
         WizardKind::MatchPairs,
         GameType::Text,
         {{0, 0}, {0, 1}, {1, 1}}},
        {"a match wall, number game", WizardKind::MatchPairs, GameType::Number, {{0, 0}, {0, 1}, {1, 1}}},
        {"a match wall, joypad answer: tiles with an answer",
         WizardKind::MatchPairs,
         GameType::JoypadAnswer,
         {{1, 1}, {2, 2}}},
        {"a match wall, joypad grab: the first column",
         WizardKind::MatchPairs,
         GameType::JoypadGrab,
         {{0, 0}, {0, 1}}},
        {"a text game elsewhere skips hidden tiles",
         WizardKind::None,
         GameType::Text,
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 2}}},
    };
    CRecordingGame game;
    for (const PlaceCase& c : cases) {
        // A new wall for each case, because PlaceChips can empty faces and file chips on it.
        CWall wall;
        Grid(wall, 4, 3, c.kind);
        const struct {
            int column, row;
            const char* text;
            bool shown;
            const char* answer;
        } tiles[] = {{0, 0, "?", true, ""}, {1, 0, "Paris", true, ""}, {2, 0, "?", false, ""},
                     {0, 1, "", true, ""},  {1, 1, "?", true, "Rome"}, {2, 2, "Oslo", true, "Oslo"}};
        for (const auto& d : tiles) {
            tile* t = wall.AddTile(d.column, d.row, 1, 1);
            t->m_faceText = QString::fromUtf8(d.text);
            t->m_shown = d.shown ? 1 : 0;
            // The answer is stored as the marked side; the joypad answer case finds its two tiles,
            // (1,1) and (2,2), by this text.
            t->m_markedText = QString::fromUtf8(d.answer);
        }
        session.RemoveAllChips();
        session.SetCurrentGame(c.game != GameType::None ? &game : nullptr, c.game);
        // Six chips for six tiles, joined out of order. A case with fewer usable cells leaves the
        // later numbers waiting: the table places handsets 1 and 2 and keeps 3, 4, 7 and 9 in the
        // column.
        for (int id : {9, 2, 4, 7, 1, 3})
            session.ConnectHandset(id, -1, false, 0);
        session.PlaceChips(&wall, true);

        std::vector<std::pair<int, int>> placed;
        for (int i = 0; i < session.GetChipCount(); ++i) {
            const CChip* chip = session.GetChip(i);
            if (chip->IsOnWall())
                placed.emplace_back(chip->m_column, chip->m_row);
            else
                EXPECT_TRUE(chip->IsWaiting()) << c.what;
        }
        // Chips in id order fill the cells row by row (text games: in the sorted tile order,
        // which is row by row here).
        EXPECT_EQ(placed, c.placed) << c.what;
        EXPECT_EQ(ListedChips(wall), int(c.placed.size())) << c.what;
        EXPECT_EQ(session.CountChipsOnWall(), int(c.placed.size())) << c.what;
        // Only the text games on a match wall empty the placeholders they use; the teacher's
        // texts stay.
        const bool emptied =
            c.kind == WizardKind::MatchPairs && (c.game == GameType::Text || c.game == GameType::Number);
        // The tile at (2,0) also shows a question mark, but it is hidden and not used, so its face
        // is checked to stay as it was.
        EXPECT_EQ(wall.GetTileAt(0, 0)->m_faceText, emptied ? "" : "?") << c.what;
        EXPECT_EQ(wall.GetTileAt(1, 0)->m_faceText, "Paris") << c.what;
        EXPECT_EQ(wall.GetTileAt(2, 0)->m_faceText, "?") << c.what;
        EXPECT_EQ(wall.GetTileAt(2, 2)->m_faceText, "Oslo") << c.what;

        // Without placing every chip goes back to the column and the wall lists nothing.
        session.PlaceChips(&wall, false);
        EXPECT_EQ(session.CountChipsOnWall(), 0) << c.what;
        EXPECT_EQ(ListedChips(wall), 0) << c.what;
        // The wall ends with this round of the loop; no chip may be left that has stood on it.
        session.RemoveAllChips();
    }
    // The game is local to the test and is destroyed before the session.
    session.SetCurrentGame(nullptr, kIdleGameType);
}

// --- the mouse ---

class DragTest : public LayoutTest {
protected:
    // Everything that picking up a chip needs is set here: a current game, the running mode,
    // dragging allowed and the chip display. The layout comes last, as it gives the chip the pixel
    // position that Pick aims at.
    void SetUp() override {
        Grid(wall, 10, 10);
        session.SetWallArea(area);
        session.SetCurrentGame(&game, GameType::Joypad);
        session.SetMode(SessionMode::Running);
        session.SetChipDragging(true);
        session.SetGameDisplayMode(GameDisplay::Chips);
        session.SetWallList(&pages);
        chip = session.ConnectHandset(3, -1, false, 0);
        chip->SetPage(&wall);
        ASSERT_TRUE(chip->MoveTo(session, &wall, 1, 1, false));
        wall.LayoutAllChips(area, false, kJoypadShown);
    }
    void TearDown() override {
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.RemoveAllChips();
        session.SetWallList(nullptr);
    }
    // Aims at the middle of the chip as last laid out, so after a move the wall has to be laid out
    // again before the next pick.
    bool Pick() {
        return session.StartChipDrag(&wall, chip->m_x + chip->m_size / 2, chip->m_y + chip->m_size / 2);
    }

public:
    const CRect area{100, 50, 400, 350}; // 30 pixels a cell
    CWall wall;
    const QList<CWall*> pages{&wall};
    CRecordingGame game;
    CChip* chip = nullptr;
};

TEST_F(DragTest, ADropOutsideTheGridCrossesTheChipAndSendsItToTheColumn) {
    ASSERT_TRUE(Pick());
    EXPECT_EQ(session.GetDraggedChip(), chip);
    EXPECT_EQ(chip->GetDragMark(), 1);
    EXPECT_FALSE(Pick()); // one at a time
    // Given by hand so that the check after the drop shows the hold being released.
    chip->m_grab = TileHold::Carrying;

    // x = 90 lies left of the area, which starts at 100, while y = 200 is within it; one
    // coordinate outside is enough.
    ASSERT_TRUE(session.DropChip(&wall, 90, 200));
    EXPECT_EQ(session.GetDraggedChip(), nullptr);
    EXPECT_TRUE(chip->m_blocked);
    EXPECT_TRUE(chip->IsWaiting());
    EXPECT_EQ(chip->m_grab, TileHold::None);
    EXPECT_EQ(ListedChips(wall), 0);
    EXPECT_TRUE(game.calls.contains(QStringLiteral("ShowChip 3")));
}

TEST_F(DragTest, ADropOnTheGridMovesTheChipThereAndClearsItsCross) {
    // A cross left from an earlier drop, which a good drop has to remove.
    chip->m_blocked = 1;
    ASSERT_TRUE(Pick());
    // The point is (225, 265), five pixels inside its cell: (225 - 100) / 30 = 4 and (265 - 50) /
    // 30 = 7.
    ASSERT_TRUE(session.DropChip(&wall, 100 + 4 * 30 + 5, 50 + 7 * 30 + 5));
    EXPECT_EQ(chip->m_column, 4);
    EXPECT_EQ(chip->m_row, 7);
    EXPECT_FALSE(chip->m_blocked);
    EXPECT_TRUE(wall.GetCellChips(4, 7)->contains(chip));
    EXPECT_EQ(ListedChips(wall), 1);

    // Beyond the right edge: outside the grid as well.
    wall.LayoutAllChips(area, false, kJoypadShown);
    ASSERT_TRUE(Pick());
    ASSERT_TRUE(session.DropChip(&wall, 405, 60));
    EXPECT_TRUE(chip->IsWaiting());
    EXPECT_TRUE(chip->m_blocked);
}

TEST_F(DragTest, WithoutAWallAreaADropDoesNothing) {
    ASSERT_TRUE(Pick());
    // With an empty area no cell can be worked out from the point. The drop is refused, and the
    // chip stays both in the teacher's hand and on its old cell.
    session.SetWallArea(CRect());
    EXPECT_FALSE(session.DropChip(&wall, 10, 10));
    EXPECT_EQ(session.GetDraggedChip(), chip);
    EXPECT_EQ(chip->m_column, 1);
    EXPECT_FALSE(chip->m_blocked);
}

TEST_F(DragTest, DraggingNeedsAGameThatAllowsItInItsThirdDisplayMode) {
    const struct {
        const char* what;
        std::function<void(DragTest&)> change;
    } cases[] = {
        {"display mode 1", [](DragTest& f) { f.session.SetGameDisplayMode(GameDisplay::Totals); }},
        {"no dragging", [](DragTest& f) { f.session.SetChipDragging(false); }},
        {"session idle", [](DragTest& f) { f.session.SetMode(SessionMode::Idle); }},
        {"no game", [](DragTest& f) { f.session.SetCurrentGame(nullptr, kIdleGameType); }},
    };
    for (const auto& c : cases) {
        // Each case starts from the complete setup and takes away a single condition, so a refusal
        // can be put down to that one.
        TearDown();
        SetUp();
        c.change(*this);
        EXPECT_FALSE(Pick()) << c.what;
        EXPECT_EQ(session.GetDraggedChip(), nullptr) << c.what;
    }
}

TEST_F(DragTest, HoveringHighlightsTheChipUnderThePointOnly) {
    CChip* other = session.ConnectHandset(4, -1, false, 0);
    // Highlighted first, so that the hit below has to clear it as well as light the chip under the
    // point.
    other->StartHighlight();
    EXPECT_TRUE(session.HitChip(&wall, chip->m_x, chip->m_y + chip->m_size)); // edges included
    EXPECT_EQ(chip->m_highlight, 200);
    EXPECT_EQ(other->m_highlight, 0);
    // A miss is not ignored: it puts out the highlight of the chip hit before.
    EXPECT_FALSE(session.HitChip(&wall, 5, 5));
    EXPECT_EQ(chip->m_highlight, 0);
}

// --- chips leaving ---

TEST_F(PupilLayoutTest, RemovingChipsStandingOnTwoPagesLeavesNothingPointingAtThem) {
    // Handsets join through a current receiver.
    CRecordingDriver receiver;
    session.SetCurrentReceiver(&receiver);
    CWall first, second;
    Grid(first, 5, 5);
    Grid(second, 5, 5);
    first.AddTile(1, 1, 2, 2);
    second.AddTile(0, 0, 1, 1);
    const QList<CWall*> pages = {&first, &second};
    session.SetWallList(&pages);
    session.SetWallArea(CRect(0, 0, 500, 500));

    // The pupils are remembered apart from the chips, since they must still be examined after the
    // chips are gone.
    std::vector<CStudent*> bound;
    for (int id = 1; id <= 8; ++id) {
        CChip* chip = session.ConnectHandset(id, -1, true, 0);
        ASSERT_NE(chip, nullptr);
        bound.push_back(chip->m_student);
        // Odd handsets stand on the first page and even ones on the second.
        CWall* page = id % 2 ? &first : &second;
        chip->SetPage(page);
        // The cells are chosen to mix tiles and bare cells: on the first page 1 at (1,1) and 7 at
        // (2,2) stand on the two by two tile, 3 at (3,1) and 5 at (0,2) beside it. The second
        // page's chips all miss its tile at (0,0).
        ASSERT_TRUE(chip->MoveTo(session, page, id % 5, id / 5 + 1, false));
    }
    // The teacher holds chip 7 with the mouse.
    CRecordingGame game;
    session.SetCurrentGame(&game, GameType::Joypad);
    session.SetMode(SessionMode::Running);
    session.SetChipDragging(true);
    session.SetGameDisplayMode(GameDisplay::Chips);
    first.LayoutTiles(CRect(0, 0, 500, 500));
    first.LayoutAllChips(CRect(0, 0, 500, 500), false, kJoypadShown);
    // Good until the chips above 5 are removed; after that the pointer must not be used.
    const CChip* seven = session.FindChip(7);
    ASSERT_TRUE(session.StartChipDrag(&first, seven->m_x + 1, seven->m_y + 1));
    ASSERT_EQ(session.GetDraggedChip(), seven);
    EXPECT_GT(ListedChips(first), 0);
    EXPECT_GT(ListedChips(second), 0);

    // The chips above 5 go first, then the rest.
    EXPECT_EQ(session.RemoveChipsAbove(-1), 0);
    EXPECT_EQ(session.GetChipCount(), 8);
    EXPECT_EQ(session.RemoveChipsAbove(5), 5);
    EXPECT_EQ(ListedChips(first) + ListedChips(second), 5);
    // Handset 7 was among those removed, so the drag has to end with it instead of keeping a
    // pointer to a freed chip.
    EXPECT_EQ(session.GetDraggedChip(), nullptr);
    // The numbers start at 1, so index 5 is the pupil of handset 6, the first one removed.
    for (size_t i = 5; i < bound.size(); ++i)
        EXPECT_EQ(bound[i]->m_chip, nullptr);
    session.RemoveAllChips();
    EXPECT_EQ(session.GetChipCount(), 0);
    EXPECT_EQ(ListedChips(first), 0);
    EXPECT_EQ(ListedChips(second), 0);
    EXPECT_EQ(session.GetDraggedChip(), nullptr);
    for (CStudent* pupil : bound)
        EXPECT_EQ(pupil->m_chip, nullptr);
    // The walls lay their chips out again without meeting a freed one.
    first.LayoutAllChips(CRect(0, 0, 500, 500), false, kJoypadShown);
    second.LayoutAllChips(CRect(0, 0, 500, 500), false, kJoypadShown);
    // The pages, the game and the receiver are all local to this test, while the session lives on
    // until the fixture ends.
    session.SetWallList(nullptr);
    session.SetCurrentGame(nullptr, kIdleGameType);
    session.SetCurrentReceiver(nullptr);
}

} // namespace

namespace {

TEST_F(LayoutTest, APageThatGoesIsForgottenByEveryChip) {
    // Held by pointer so that the page can be destroyed while the session and its chips live on.
    auto wall = std::make_unique<CWall>();
    Grid(*wall, 4, 4);
    wall->AddTile(2, 2, 1, 1);
    for (int id : {1, 2}) {
        CChip* chip = session.ConnectHandset(id, -1, false, 0);
        chip->SetPage(wall.get());
        // Handset 1 goes to the bare cell (1,1) and handset 2 onto the tile at (2,2), so both
        // kinds of list have to be emptied.
        ASSERT_TRUE(chip->MoveTo(session, wall.get(), id, id, false));
    }
    EXPECT_EQ(ListedChips(*wall), 2);
    // Has to come before the page is destroyed, because the chips are taken out of its lists here.
    session.ForgetWall(wall.get());
    EXPECT_EQ(ListedChips(*wall), 0);
    wall.reset();
    for (int i = 0; i < session.GetChipCount(); ++i)
        EXPECT_EQ(session.GetChip(i)->GetPage(), nullptr);
    session.RemoveAllChips();
    EXPECT_EQ(session.GetChipCount(), 0);
}

} // namespace

namespace {

TEST_F(LayoutTest, RefilingPutsChipsBackOnTheirCellsAndSendsTheRestToTheColumn) {
    CWall wall;
    Grid(wall, 4, 4);
    tile* t = wall.AddTile(1, 1, 2, 1);
    const QList<CWall*> pages{&wall};
    session.SetWallList(&pages);
    session.SetWallArea(CRect(50, 0, 450, 400));
    CChip* onTile = session.ConnectHandset(1, -1, false, 0);
    CChip* onCell = session.ConnectHandset(2, -1, false, 0);
    CChip* off = session.ConnectHandset(3, -1, false, 0);
    // Column 2 is the second cell of the tile, not its corner, so refiling must look for the tile
    // that covers a cell and not just for one that begins there.
    ASSERT_TRUE(onTile->MoveTo(session, &wall, 2, 1, false));
    ASSERT_TRUE(onCell->MoveTo(session, &wall, 3, 3, false));
    ASSERT_TRUE(off->MoveTo(session, &wall, 0, 0, false));
    off->m_column = 9; // a cell the grid no longer has
    // With both kinds of list emptied, the column and row kept in each chip are all that is left
    // to rebuild them from.
    if (wall.m_cells)
        wall.m_cells->fill({});
    t->m_chips.clear();

    session.RefileChips(&wall);
    EXPECT_EQ(t->m_chips, QList<CWallChip*>{onTile});
    EXPECT_EQ(*wall.GetCellChips(3, 3), QList<CWallChip*>{onCell});
    EXPECT_TRUE(off->IsWaiting());
    EXPECT_EQ(ListedChips(wall), 2);

    // At the end of a game every chip goes back to the column, in list order, 16 pixels apart.
    session.PlaceChips(&wall, false);
    session.ReturnAllChipsToColumn();
    for (int i = 0; i < session.GetChipCount(); ++i) {
        const CChip* chip = session.GetChip(i);
        EXPECT_TRUE(chip->IsWaiting());
        EXPECT_EQ(chip->m_column, -1);
        // The position itself is checked here and not the target, so the chips have arrived at
        // once and do not have to glide back.
        EXPECT_EQ(chip->m_x, 50 + 2 - 20);
        EXPECT_EQ(chip->m_y, i * 16);
        EXPECT_EQ(chip->m_size, 16);
        EXPECT_EQ(chip->GetChoice(), -1);
    }
    EXPECT_EQ(ListedChips(wall), 0);
    session.RemoveAllChips();
    session.SetWallList(nullptr);
}

TEST_F(LayoutTest, TheCelebrationTicksEveryTwentyFiveFramesThenEveryChipHops) {
    Join(3);
    session.StartCelebration();
    QStringList sounds;
    // 200 frames at one sound every 25 make eight: seven ticks and the closing sound.
    for (int frame = 0; frame < 200; ++frame)
        session.StepCelebration();
    EXPECT_EQ(session.GetCelebration(), 0);
    // The volume rises as (frame - 200) * 5: -875 at frame 25, -750 at frame 50, and 0 at the end.
    // The last sound is also higher, 44100 times the square root of 2, about 62367.
    EXPECT_EQ(services.sounds,
              (QStringList{"6 -875 0 44100", "6 -750 0 44100", "6 -625 0 44100", "6 -500 0 44100",
                           "6 -375 0 44100", "6 -250 0 44100", "6 -125 0 44100", "6 0 0 62367"}));
    for (int i = 0; i < session.GetChipCount(); ++i)
        EXPECT_EQ(session.GetChip(i)->m_bounceSpeed, 1.0);
    session.StepCelebration(); // over: nothing more
    EXPECT_EQ(services.sounds.size(), 8);
}

TEST_F(LayoutTest, ChipsPageThroughTheGamesWallsThemselves) {
    CWall a, b, c;
    const QList<CWall*> pages{&a, &b, &c};
    session.SetWallList(&pages);
    CChip* chip = session.ConnectHandset(1, -1, false, 0);
    chip->SetPage(&a);
    // A choice and a highlight to lose: they survive a page turn that is refused and are cleared
    // by one that happens.
    chip->m_selectedAnswer = 3;
    chip->StartHighlight();
    chip->GoToPreviousPage(session); // already on the first
    EXPECT_EQ(chip->GetPage(), &a);
    EXPECT_EQ(chip->m_selectedAnswer, 3);
    chip->GoToNextPage(session);
    chip->GoToNextPage(session);
    EXPECT_EQ(chip->GetPage(), &c);
    EXPECT_EQ(chip->m_selectedAnswer, 0);
    EXPECT_EQ(chip->m_highlight, 0);
    chip->GoToNextPage(session); // the last
    EXPECT_EQ(chip->GetPage(), &c);
    chip->GoToPreviousPage(session);
    EXPECT_EQ(chip->GetPage(), &b);

    // The first page the pupil has not answered in its question record, else the last one.
    CStudent pupil(4);
    // Bound by hand, with number 4, the number under which the answers below are recorded.
    chip->m_student = &pupil;
    CRecord ra, rb, rc;
    a.m_record = &ra;
    b.m_record = &rb;
    c.m_record = &rc;
    // Page a has an answer of pupil 4, while b has one of pupil 5 alone. An entry of somebody else
    // must not close a page, so b is the first open one.
    SetRecordEntryAnswer(a, 4, 2, QStringLiteral("B"), 100);
    SetRecordEntryAnswer(b, 5, 1, QStringLiteral("A"), 100); // another pupil's answer
    chip->m_selectedAnswer = 4;
    chip->GoToFirstOpenPage(session);
    EXPECT_EQ(chip->GetPage(), &b);
    EXPECT_EQ(chip->m_selectedAnswer, 0);
    // Now pupil 4 has answered on all three pages, so the search finds none open and ends on the
    // last.
    SetRecordEntryAnswer(b, 4, 0, QStringLiteral("A"), 100);
    SetRecordEntryAnswer(c, 4, 1, QStringLiteral("B"), 100);
    chip->GoToFirstOpenPage(session);
    EXPECT_EQ(chip->GetPage(), &c);
    ra.DeleteAllEntries();
    rb.DeleteAllEntries();
    rc.DeleteAllEntries();
    // With the records empty the first page is open again; the search starts from the beginning of
    // the list and not from the chip's current page.
    chip->GoToFirstOpenPage(session);
    EXPECT_EQ(chip->GetPage(), &a);

    // The pupil and the records were declared after the walls and are destroyed before them, so
    // the pointers to them are cleared while they are still valid.
    chip->m_student = nullptr;
    a.m_record = b.m_record = c.m_record = nullptr;
    session.RemoveAllChips();
    session.SetWallList(nullptr);
}

} // namespace
