// The twenty games of the session: their values, how well each suits a wall, the default game of
// each wall kind, the keypad digits, and where a pupil's key or text goes for each game (a key
// queued in a recording receiver, dispatched by the real driver base).

#include "ProgramSession.h"
#include "games/Games.h"
#include "handsets/FirstGenHidReceiver.h"
#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "support/FakeClock.h"
#include "support/RecordingDriver.h"
#include "support/SessionServices.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

namespace {

class FamilyTest : public ::testing::Test {
protected:
    // The names the language file gives the first eleven games and the nine after them, marked
    // so a test sees which text was taken.
    void SetUp() override {
        // The ids follow the stored type in two runs: 1700 + type for games 0 to 10 and 1879 +
        // type for games 11 to 19, so game 11 reads 1890 and game 19 reads 1898.
        for (int id = 1700; id <= 1710; ++id)
            services.SetText(id, QStringLiteral("text %1").arg(id));
        for (int id = 1890; id <= 1898; ++id)
            services.SetText(id, QStringLiteral("text %1").arg(id));
    }
    void TearDown() override {
        // Takes the receiver away before the chips are removed, so the chips go while no receiver
        // is current.
        session.SetCurrentReceiver(nullptr);
        session.RemoveAllChips();
    }
    // The game by the number its result sets store.
    CGame* Game(int type) {
        // Goes through the stored number, as the tables below are keyed by it. An ASSERT cannot be
        // used in a function that returns a value, so after a failed check the caller still gets
        // the null pointer.
        CGame* game = session.GetGameOfType(GameTypeFromStored(type));
        EXPECT_NE(game, nullptr) << type;
        return game;
    }
    // A wall of the kind with `tiles` 1 x 1 tiles in a row, the first of them with a face text
    // when asked.
    static void Fill(CWall& wall, WizardKind kind, int tiles, bool withText) {
        // 40 columns leave room for the longest row used here, six tiles.
        wall.m_columns = 40;
        wall.m_rows = 2;
        wall.SetType(kind);
        for (int i = 0; i < tiles; ++i) {
            tile* t = wall.AddTile(i, 0, 1, 1);
            // Both texts are set because the tile's flags decide which one counts; this way the
            // tile has a text whatever its flags are.
            if (withText && i == 0)
                t->m_faceText = t->m_markedText = QStringLiteral("cat");
        }
    }

    FakeClock clock;
    SessionServices services;
    ProgramSession session;
};

// One row of expected answers per game. The rows of kValues are filled by position, so a field
// that is added or moved here shifts the meaning of each value after it, and neighbouring bools
// would be swapped without a compile error.
struct Values {
    int type;
    const char* name; // "" for a language text (1700 + type); the others' texts as marked
    // Expected of both IsPrivate and HasViewChoice: the private games are the ones that offer the
    // choice of view.
    bool isPrivate;
    int limit;
    int category;
    // The mode before a first start, so it has to be compared before the test sets or starts
    // anything on that game.
    GameDisplay constructedMode;
    std::optional<GameDisplay> startedMode; // kKept: the start leaves it
    // Compared with GetAnswerColumns; it is not the number of tiles a wall must hold, which the
    // suitability rules further down give.
    int tiles;
    bool answerPane, playModes;
    DrawMode startMode;
    bool pollFamily, pause, reveal, move, options, grab, teams, dragging;
    int keyWindow;
};

// The display modes by short names, so that each game keeps to two lines of the table.
constexpr GameDisplay kHidden = GameDisplay::Hidden;
constexpr GameDisplay kTotals = GameDisplay::Totals;
constexpr GameDisplay kChips = GameDisplay::Chips;
// An empty optional. The test turns it into the mode the game had before the start, so game 19 is
// expected to keep that mode.
constexpr std::optional<GameDisplay> kKept;

// type name private limit category mode start tiles pane play start poll pause reveal move options
// grab teams drag window
const Values kValues[] = {
    {0,    "",   false, 250,   1,    kTotals, kTotals, 2,     false, false, DrawMode::None,
     true, true, false, false, true, false,   false,   false, 350},
    {1,    "",   true,  250,   1,    kTotals, kHidden, 2,     false, false, DrawMode::None,
     true, true, false, false, true, false,   false,   false, 350},
    {2,     "",    false, 250,   4,    kChips, kChips, 1,    true, true, DrawMode::None,
     false, false, false, false, true, false,  true,   true, 250},
    {3,     "",    false, 250,   4,    kChips, kChips, 1,    true, true, DrawMode::None,
     false, false, false, false, true, false,  true,   true, 250},
    {4,     "",    false, 250,   2,    kChips, kChips, 1,     false, false, DrawMode::Mark,
     false, false, true,  false, true, false,  false,  false, 350},
    {5,     "",   false, 40,    0,     kChips, kChips, 0,    false, true, DrawMode::None,
     false, true, false, false, false, false,  true,   true, 350},
    {6,     "",    false, 40,    2,    kChips, kChips, 1,    false, true, DrawMode::Mark,
     false, false, true,  false, true, true,   true,   true, 350},
    {7,     "",   false, 40,   0,    kChips, kChips, 1,    false, true, DrawMode::None,
     false, true, false, true, true, true,   true,   true, 350},
    {8,     "",    false, 40,    0,     kChips, kChips, 1,    false, false, DrawMode::Select,
     false, false, false, false, false, false,  false,  true, 350},
    {9,     "",    false, 40,    0,     kChips, kChips, 1,    false, false, DrawMode::None,
     false, false, false, false, false, false,  false,  true, 350},
    {10,    "",    false, 250,   3,     kTotals, kHidden, 0,     false, false, DrawMode::None,
     false, false, false, false, false, false,   false,   false, 350},
    {11,    "text 1890", false, 250,   3,    kTotals, kTotals, 0,     false, false, DrawMode::None,
     false, false,       false, false, true, false,   false,   false, 350},
    {12,    "text 1891", true,  250,   3,    kTotals, kHidden, 0,     false, false, DrawMode::None,
     false, false,       false, false, true, false,   false,   false, 350},
    {13,   "text 1892", false, 250,   6,    kTotals, kTotals, 2,     false, false, DrawMode::None,
     true, false,       false, false, true, false,   false,   false, 350},
    {14,   "text 1893", true,  250,   6,    kTotals, kHidden, 2,     false, false, DrawMode::None,
     true, false,       false, false, true, false,   false,   false, 350},
    {15,    "text 1894", false, 250,   6,     kTotals, kTotals, 4,     false, false, DrawMode::None,
     false, false,       false, false, false, false,   false,   false, 350},
    {16,    "text 1895", true,  250,   6,     kHidden, kHidden, 4,     false, false, DrawMode::None,
     false, false,       false, false, false, false,   false,   false, 350},
    {17,    "text 1896", false, 250,   6,     kTotals, kTotals, 2,     false, false, DrawMode::None,
     false, false,       false, false, false, false,   false,   false, 350},
    {18,    "text 1897", true,  250,   6,     kHidden, kHidden, 2,     false, false, DrawMode::None,
     false, false,       false, false, false, false,   false,   false, 350},
    {19,    "text 1898", false, 40,   4,     kChips, kKept, 2,    true, true, DrawMode::None,
     false, true,        false, true, false, true,   true,  true, 350},
};

TEST_F(FamilyTest, TheSessionListsTheTwentyGamesInTheDialogsOrder) {
    QList<int> types;
    for (const CGame* game : session.GetGameList()) {
        types << StoredValue(game->GetType());
        EXPECT_EQ(game->GetSession(), &session) << StoredValue(game->GetType());
    }
    // The dialog's order is not the numeric one: 13 and 14 come before 11 and 12, and 19 before
    // 15. Code that needs a certain game must therefore look it up by type and not by its place in
    // the list.
    EXPECT_EQ(types, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 11, 12, 19, 15, 16, 17, 18}));
    EXPECT_EQ(session.GetCurrentGame(), nullptr);
    // A stored number past the last game and the None type both give a null pointer instead of
    // some fallback game.
    EXPECT_EQ(session.GetGameOfType(GameTypeFromStored(20)), nullptr);
    EXPECT_EQ(session.GetGameOfType(GameType::None), nullptr);
}

TEST_F(FamilyTest, EveryGameAnswersItsValues) {
    CWall wall;
    // Six tiles with a text, so that the start below has a filled wall for each game.
    Fill(wall, WizardKind::WordGrid, 6, true);
    for (const Values& v : kValues) {
        SCOPED_TRACE(v.type);
        CGame* game = Game(v.type);
        ASSERT_NE(game, nullptr);
        const QString name =
            *v.name ? QString::fromUtf8(v.name) : QStringLiteral("text %1").arg(1700 + v.type);
        EXPECT_EQ(game->GetName(), name);
        EXPECT_EQ(game->IsPrivate(), v.isPrivate);
        // The same expected value as for IsPrivate, as the two go together in all twenty games.
        EXPECT_EQ(game->HasViewChoice(), v.isPrivate);
        EXPECT_EQ(game->GetPlayerLimit(), v.limit);
        EXPECT_EQ(game->GetCategory(), v.category);
        EXPECT_EQ(game->GetMode(), v.constructedMode);
        EXPECT_EQ(game->GetAnswerColumns(), v.tiles);
        EXPECT_EQ(game->ShowsAnswerPane(), v.answerPane);
        EXPECT_EQ(game->SupportsPlayModes(), v.playModes);
        EXPECT_EQ(game->GetStartMode(WizardKind::WordGrid), v.startMode);
        EXPECT_EQ(game->IsPollFamily(), v.pollFamily);
        EXPECT_EQ(game->SupportsPause(), v.pause);
        EXPECT_EQ(game->UsesRevealThreshold(), v.reveal);
        EXPECT_EQ(game->UsesMoveOption(), v.move);
        EXPECT_EQ(game->HasOptionsPage(), v.options);
        EXPECT_EQ(game->GetGrabDefault(), v.grab);
        EXPECT_EQ(game->UsesTeamTurns(), v.teams);
        EXPECT_EQ(game->AllowsChipDragging(), v.dragging);
        EXPECT_EQ(game->GetKeyWindow(), v.keyWindow);

        // The display mode the start sets (from the other mode, to see that it sets it).
        const GameDisplay before =
            v.startedMode == GameDisplay::Totals ? GameDisplay::Hidden : GameDisplay::Totals;
        // Sets a mode that differs from the expected one, or a start that changes nothing would
        // pass. Game 0 is put to Hidden and must come back as Totals, game 2 is put to Totals and
        // must become Chips. For game 19 it is Totals, and that must stay.
        game->SetMode(before);
        session.SetCurrentGame(game);
        session.StartGame(&wall);
        EXPECT_EQ(game->GetMode(), v.startedMode.value_or(before));
        EXPECT_EQ(session.GetGameDisplayMode(), game->GetMode());
        // Brings the session back to no game and idle, so that the next row's start does not find
        // the previous game running.
        session.SetCurrentGame(nullptr);
        session.SetMode(SessionMode::Idle);
    }
}

TEST_F(FamilyTest, TheSecondTextEntryChoiceDropsTheTextGamesTilesPlayModesAndDragging) {
    CWall empty;
    Fill(empty, WizardKind::BlankGrid, 0, false);
    for (int type : {2, 3}) {
        CGame* game = Game(type);
        // The previous round left the choice at 1, so it is set back before the first rating. With
        // choice 0 the games need at least one tile, and the empty wall rates 0.
        session.SetTextEntryChoice(0);
        EXPECT_EQ(game->GetSuitability(&empty, false), 0) << type;
        session.SetTextEntryChoice(1);
        EXPECT_EQ(game->GetAnswerColumns(), 0) << type;
        EXPECT_FALSE(game->SupportsPlayModes()) << type;
        EXPECT_FALSE(game->AllowsChipDragging()) << type;
        // The same empty wall now rates 3: without answer tiles the minimum of one tile no longer
        // applies.
        EXPECT_EQ(game->GetSuitability(&empty, false), 3) << type;
    }
    session.SetTextEntryChoice(0);
}

TEST_F(FamilyTest, RankGamesKnowOnlyTheHiddenAndTheTotalsView) {
    for (int type : {17, 18}) {
        CGame* game = Game(type);
        game->SetMode(GameDisplay::Hidden);
        // Two steps are enough to get from Hidden to Totals and back, which shows that the cycle
        // leaves Chips out.
        game->CycleDisplayMode();
        EXPECT_EQ(game->GetMode(), GameDisplay::Totals) << type;
        game->CycleDisplayMode();
        EXPECT_EQ(game->GetMode(), GameDisplay::Hidden) << type;
        game->SetMode(GameDisplay::Totals);
        // A direct request for the chips view is ignored, and the mode set before it stays. A
        // caller cannot count on SetMode having taken effect for these games.
        game->SetMode(GameDisplay::Chips);
        EXPECT_EQ(game->GetMode(), GameDisplay::Totals) << type;
    }
    // Every other game goes round all three.
    CGame* poll = Game(0);
    poll->SetMode(GameDisplay::Totals);
    poll->CycleDisplayMode();
    EXPECT_EQ(poll->GetMode(), GameDisplay::Chips);
    poll->CycleDisplayMode();
    EXPECT_EQ(poll->GetMode(), GameDisplay::Hidden);
    poll->SetMode(GameDisplay::Totals);
}

// --- suitability ---

// The ratings by kind; kinds not listed rate 0.
struct Rule {
    int type;
    int minimum;    // tiles the wall must hold (-1: none checked)
    bool needsText; // a tile must show a text
    int colour;     // 0 either receiver, 1 the colour receiver only, -1 never with it
    // Keyed by the stored wall kind, with -1 for the free wall. An entry of 0 is not the same as a
    // missing one: it shuts the kind out where otherKinds would give a rating.
    std::map<int, int> ratings;
    // Above 0 for games 5, 8 and 9, whose maps mainly name exceptions. Game 5 rates 2 on a kind it
    // does not list, but 0 on kind 7.
    int otherKinds; // the rating of every kind not in the map
};

// Gives the listed kinds one shared rating, so a rule reads as groups of equally suited walls.
std::map<int, int> Kinds(std::initializer_list<int> kinds, int rating) {
    std::map<int, int> map;
    for (int k : kinds)
        map[k] = rating;
    return map;
}

// Joins the groups of one rule. Inserting into a std::map leaves an entry that is already there,
// so a kind named in two groups would keep the rating of the earlier one, without any error.
std::map<int, int> Merge(std::initializer_list<std::map<int, int>> parts) {
    std::map<int, int> map;
    for (const auto& part : parts)
        map.insert(part.begin(), part.end());
    return map;
}

// The table is built at the first call and then shared, since the test walks it for each wall and
// receiver. Game 10 has no row: its rating also depends on a current receiver, and it has its own
// test below.
const std::vector<Rule>& Rules() {
    static const std::vector<Rule> rules = {
        {0, 2, false, 0,
         Merge({Kinds({1, 5, 9}, 3), Kinds({-1, 0, 2, 4, 6, 10, 14, 16, 18}, 2), Kinds({11, 12, 13, 15}, 1)}),
         0},
        {1, 2, false, 0,
         Merge({Kinds({1, 5, 9}, 3), Kinds({-1, 0, 2, 4, 6, 10, 14, 16, 18}, 2), Kinds({11, 12, 13, 15}, 1)}),
         0},
        {2, 1, false, 0, Merge({Kinds({0, 16}, 3), Kinds({-1, 1, 2, 9, 10}, 2), Kinds({6, 13, 14, 17}, 1)}),
         0},
        {3, 1, false, 0,
         Merge({Kinds({0, 16}, 3), Kinds({-1, 1, 14}, 2), Kinds({2, 6, 9, 10, 12, 13, 17}, 1)}), 0},
        {4, 1, true, -1,
         Merge({Kinds({3, 8}, 3), Kinds({18}, 2), Kinds({-1, 0, 1, 2, 4, 9, 10, 12, 13, 14, 16}, 1)}), 0},
        {5, -1, false, 0, Merge({Kinds({-1, 1, 12}, 3), Kinds({7}, 0)}), 2},
        {6, 1, true, 0,
         Merge({Kinds({3, 4, 11, 13, 18}, 3), Kinds({12}, 2), Kinds({-1, 0, 1, 9, 10, 14, 16}, 1)}), 0},
        {7, 1, false, 0,
         Merge({Kinds({2, 10, 15}, 3), Kinds({-1, 1, 4, 6, 17, 18}, 2),
                Kinds({0, 3, 5, 8, 12, 13, 14, 16}, 1)}),
         0},
        {8, 1, false, -1, Kinds({3, 7, 8}, 0), 1},
        {9, 1, false, -1, Kinds({3, 7, 8, 9, 15, 17}, 0), 1},
        {11, -1, false, 0, Kinds({7}, 3), 0},
        {12, -1, false, 0, Kinds({7}, 3), 0},
        {13, -1, false, 0, Kinds({17}, 3), 0},
        {14, -1, false, 0, Kinds({17}, 3), 0},
        {15, 4, false, 1, Kinds({6}, 3), 0},
        {16, 4, false, 1, Kinds({6}, 3), 0},
        {17, 2, false, 1, Merge({Kinds({-1, 0, 1}, 3), Kinds({4}, 2)}), 0},
        {18, 2, false, 1, Merge({Kinds({-1, 0, 1}, 3), Kinds({4}, 2)}), 0},
        {19, 2, false, 1, Kinds({-1, 0, 1}, 3), 0},
    };
    return rules;
}

// Repeats the games' conditions in a fixed order. Game 17 on kind 4 with two tiles rates 2 with
// the colour receiver, 0 with one tile, and 0 without that receiver. The special case of game 4
// has to come first, because its colour value of -1 would otherwise give 0 on the answer wall as
// well.
int Expected(const Rule& rule, WizardKind kind, bool colour, int tiles, bool text) {
    // The answer game with the colour handsets: the answer wall alone, with any tiles.
    if (rule.type == 4 && colour)
        return kind == WizardKind::Crossword ? 3 : 0;
    if ((rule.colour == 1 && !colour) || (rule.colour == -1 && colour))
        return 0;
    // A minimum of -1 skips this check, so games 5, 11, 12, 13 and 14 can be rated on a wall
    // without tiles.
    if (rule.minimum > 0 && tiles < rule.minimum)
        return 0;
    if (rule.needsText && !text)
        return 0;
    const auto it = rule.ratings.find(StoredValue(kind));
    return it != rule.ratings.end() ? it->second : rule.otherKinds;
}

TEST_F(FamilyTest, SuitabilityOverEveryKindReceiverAndTileCount) {
    // The counts lie on both sides of the minimums 1, 2 and 4: 0 and 1, 1 and 2, 3 and 4. Six is a
    // wall well above them.
    for (int tiles : {0, 1, 2, 3, 4, 6}) {
        for (bool text : {false, true}) {
            // Fill puts the text on the first tile, so without tiles this would just repeat the
            // case without text.
            if (text && tiles == 0)
                continue;
            // Starts at -1 so that the free wall is rated along with the numbered kinds.
            for (int stored = -1; stored < kWizardKindCount; ++stored) {
                const WizardKind kind = WizardKindFromStored(stored);
                // A new wall for each kind, so no tiles are left over from the last one. Both
                // receiver settings and the rules then share it, which works as long as rating a
                // wall does not change it.
                CWall wall;
                Fill(wall, kind, tiles, text);
                for (bool colour : {false, true}) {
                    for (const Rule& rule : Rules()) {
                        EXPECT_EQ(Game(rule.type)->GetSuitability(&wall, colour),
                                  Expected(rule, kind, colour, tiles, text))
                            << "game " << rule.type << " kind " << stored << " colour " << colour << " tiles "
                            << tiles << " text " << text;
                    }
                }
            }
        }
    }
}

TEST_F(FamilyTest, TheSelfPacedQuizNeedsAQuizWallAndHandsetsWithCursorKeys) {
    CWall quiz;
    // No tiles at all: the quiz wall is judged by its kind, not by its tiles.
    Fill(quiz, WizardKind::Quiz, 0, false);
    CWall other;
    Fill(other, WizardKind::WordGrid, 4, true);
    CGame* game = Game(10);
    EXPECT_EQ(game->GetSuitability(&quiz, false), 0); // no receiver
    CRecordingDriver driver;
    // The wall stays the same, and the rating goes from 0 to 3 just because a receiver is now
    // current. The colour flag makes no difference to it.
    session.SetCurrentReceiver(&driver);
    EXPECT_EQ(game->GetSuitability(&quiz, false), 3);
    EXPECT_EQ(game->GetSuitability(&quiz, true), 3);
    EXPECT_EQ(game->GetSuitability(&other, false), 0);
}

TEST_F(FamilyTest, AFreeWallWithTextTilesRatesTheGamesAsTheTeacherExpects) {
    CWall wall;
    Fill(wall, WizardKind::None, 6, true);
    // A second text, this time as marked text alone, so the wall is not just the one-text wall
    // that Fill makes.
    wall.GetTile(3)->m_markedText = QStringLiteral("dog");
    const std::map<int, std::pair<int, int>> ratings = {
        // type: without, with the colour receiver
        {5, {3, 3}},  {17, {0, 3}}, {18, {0, 3}}, {19, {0, 3}}, {0, {2, 2}},  {1, {2, 2}},  {2, {2, 2}},
        {3, {2, 2}},  {7, {2, 2}},  {6, {1, 1}},  {4, {1, 0}},  {8, {1, 0}},  {9, {1, 0}},  {11, {0, 0}},
        {12, {0, 0}}, {13, {0, 0}}, {14, {0, 0}}, {15, {0, 0}}, {16, {0, 0}}, {10, {0, 0}},
    };
    // The map names the twenty games, so each one is rated both ways. Game 4 drops from 1 to 0
    // with the colour receiver, because it then accepts the answer wall alone, while 17, 18 and 19
    // go from 0 to 3.
    for (const auto& [type, rating] : ratings) {
        EXPECT_EQ(Game(type)->GetSuitability(&wall, false), rating.first) << type;
        EXPECT_EQ(Game(type)->GetSuitability(&wall, true), rating.second) << type;
    }
}

TEST_F(FamilyTest, TheTextThatCountsFollowsTheShownAndMarkedFlags) {
    CWall wall;
    Fill(wall, WizardKind::WordSearch, 2, false);
    tile* t = wall.GetTile(0);
    CGame* game = Game(6);
    // When the two flags are equal, the face text counts; when they differ, the marked text does.
    // A shown, unmarked tile with "cat" on its face and no marked text therefore counts as empty.
    const struct {
        bool shown, marked;
        const char *face, *markedFace;
        bool counts;
    } cases[] = {
        {true, false, "cat", "", false}, {false, true, "cat", "", false}, {true, true, "cat", "", true},
        {false, false, "cat", "", true}, {true, true, "", "dog", false},  {true, false, "", "dog", true},
        {false, true, "", "dog", true},
    };
    for (const auto& c : cases) {
        t->m_shown = c.shown;
        t->m_marked = c.marked;
        t->m_faceText = QString::fromUtf8(c.face);
        t->m_markedText = QString::fromUtf8(c.markedFace);
        EXPECT_EQ(WallHasTileWithText(&wall), c.counts) << c.shown << c.marked << c.face << c.markedFace;
        // Checks the same answer through a game that needs a text: game 6 rates this kind 3, and
        // falls to 0 when the tile's text does not count. The second tile has no text and so
        // cannot hide a wrong answer.
        EXPECT_EQ(game->GetSuitability(&wall, false), c.counts ? 3 : 0);
    }
}

TEST_F(FamilyTest, EachWallKindHasItsDefaultGame) {
    // Stored wall kind to game type. The look-up is given the kind alone, so neither the receiver
    // nor the tiles play a part in it. The -7 stands for a number outside the known kinds, which
    // gets game 5 like the free wall.
    const std::map<int, int> defaults = {
        {-1, 5}, {0, 2},  {1, 0},  {2, 7},  {3, 6},  {4, 6},  {5, 0},  {6, 16},  {7, 12}, {8, 4},  {9, 0},
        {10, 7}, {11, 6}, {12, 5}, {13, 6}, {14, 5}, {15, 7}, {16, 2}, {17, 13}, {18, 6}, {19, 5}, {-7, 5},
    };
    for (const auto& [kind, type] : defaults) {
        const CGame* game = session.GetDefaultGame(WizardKindFromStored(kind));
        ASSERT_NE(game, nullptr) << kind;
        EXPECT_EQ(game->GetType(), GameTypeFromStored(type)) << kind;
    }
}

TEST(KeypadDigits, EachDigitKeyGivesItsDigitAndOtherKeysNone) {
    const std::map<int, int> digits = {{14, 1}, {9, 2},  {4, 3}, {13, 4}, {8, 5},
                                       {3, 6},  {12, 7}, {7, 8}, {2, 9},  {6, 0}};
    // Runs from below zero to well past 128 + 14, the highest key with a high digit, so the codes
    // around both ranges are covered.
    for (int key = -3; key < 300; ++key) {
        const auto it = digits.find(key);
        // No digit is -1 and not 0, because 0 is a real digit, on key 6. Callers must test for a
        // negative result.
        EXPECT_EQ(CKeyCom::GetDigit(key), it != digits.end() ? it->second : -1) << key;
        const auto high = digits.find(key - 128);
        // The high digits are the same keys moved up by 128: key 142 is 14 + 128 and gives 1.
        // GetDigit gives -1 for that key, so the two never answer for the same code.
        EXPECT_EQ(CKeyCom::GetHighDigit(key), key >= 128 && high != digits.end() ? high->second : -1) << key;
    }
    CKeyCom record;
    // The form without an argument reads the record's own key: 2 is the digit 9.
    record.m_key = 2;
    EXPECT_EQ(record.GetDigit(), 9);
}

// --- where keys and texts go ---

class GameKeyDriver : public CRecordingDriver {
public:
    // Each override notes its handler's name with the handset and key, so a test can tell from
    // keys where the base class sent the input. Handlers with a third argument add it to the line:
    // game 1 with handset 12 and key 4 gives "Poll 12 4 1".
    void OnPollKey(CChip* c, const CKeyCom& k, int p) override { Key("Poll", c, k, p); }
    // The mode is written as its number, which tells games 2 and 3 apart: they share this handler,
    // with -1 for the first and 3 for the second.
    void OnTextKey(CChip* c, const CKeyCom& k, TextEntryMode mode) override { Key("Text", c, k, int(mode)); }
    void OnAnswerKey(CChip* c, const CKeyCom& k) override { Key("Answer", c, k); }
    void OnJoypadKey(CChip* c, const CKeyCom& k) override { Key("Joypad", c, k); }
    void OnJoypadAnswerKey(CChip* c, const CKeyCom& k) override { Key("JoypadAnswer", c, k); }
    void OnJoypadGrabKey(CChip* c, const CKeyCom& k) override { Key("JoypadGrab", c, k); }
    void OnJumpKey(CChip* c, const CKeyCom& k) override { Key("Jump", c, k); }
    void OnPinballKey(CChip* c, const CKeyCom& k) override { Key("Pinball", c, k); }
    void OnSelfPacedKey(CChip* c, const CKeyCom& k) override { Key("SelfPaced", c, k); }
    void OnQuizKey(CChip* c, const CKeyCom& k, int p) override { Key("Quiz", c, k, p); }
    void OnOpinionKey(CChip* c, const CKeyCom& k, int p) override { Key("Opinion", c, k, p); }
    void OnMatchKey(CChip* c, const CKeyCom& k, int p) override { Key("Match", c, k, p); }
    void OnRankKey(CChip* c, const CKeyCom& k, int p) override { Key("Rank", c, k, p); }
    void OnJoypadTextKey(CChip* c, const CKeyCom& k) override { Key("JoypadText", c, k); }
    // Texts go into the same list as keys, so the list also shows the order in which the two
    // arrived.
    void OnTextEntryText(CChip* c, const QString& t) override { Text("TextEntry", c, t); }
    void OnJoypadAnswerText(CChip* c, const QString& t) override { Text("JoypadAnswer", c, t); }
    void OnSelfPacedText(CChip* c, const QString& t) override { Text("SelfPaced", c, t); }
    void OnJoypadTextText(CChip* c, const QString& t) override { Text("JoypadText", c, t); }

    QStringList keys;

private:
    // The default of -99 means that the handler has no third argument. It must stay a value that
    // no handler passes; -1 would not do, since game 2's text mode is -1.
    void Key(const char* name, CChip* chip, const CKeyCom& key, int extra = -99) {
        QString line =
            QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(chip->m_handset).arg(key.m_key);
        if (extra != -99)
            line += QStringLiteral(" %1").arg(extra);
        keys << line;
    }
    void Text(const char* name, CChip* chip, const QString& text) {
        keys << QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(chip->m_handset).arg(text);
    }
};

TEST_F(FamilyTest, APupilsKeyAndTextReachTheReceiversHandlerOfTheCurrentGame) {
    GameKeyDriver driver;
    driver.Initialise(&session);
    session.SetCurrentReceiver(&driver);
    // The handset must be known to the session, as the handlers and the text call below work on
    // its chip.
    ASSERT_NE(session.ConnectHandset(12, -1, false, 0), nullptr);
    session.SetMode(SessionMode::Running);
    // For each game the line expected for the key, then the line for the text; an empty second
    // part means that the game hands no text on. In the pairs that share a handler, such as 11 and
    // 12, the last number is 1 for the private game and 0 for the other.
    const std::map<int, std::pair<QString, QString>> expected = {
        {0, {"Poll 12 4 0", ""}},
        {1, {"Poll 12 4 1", ""}},
        {2, {"Text 12 4 -1", "TextEntry 12 hello"}},
        {3, {"Text 12 4 3", "TextEntry 12 hello"}},
        {4, {"Answer 12 4", ""}},
        {5, {"Joypad 12 4", ""}},
        {6, {"JoypadAnswer 12 4", "JoypadAnswer 12 hello"}},
        {7, {"JoypadGrab 12 4", ""}},
        {8, {"Jump 12 4", ""}},
        {9, {"Pinball 12 4", ""}},
        {10, {"SelfPaced 12 4", "SelfPaced 12 hello"}},
        {11, {"Quiz 12 4 0", ""}},
        {12, {"Quiz 12 4 1", ""}},
        {13, {"Opinion 12 4 0", ""}},
        {14, {"Opinion 12 4 1", ""}},
        {15, {"Match 12 4 0", ""}},
        {16, {"Match 12 4 1", ""}},
        {17, {"Rank 12 4 0", ""}},
        {18, {"Rank 12 4 1", ""}},
        {19, {"JoypadText 12 4", "JoypadText 12 hello"}},
    };
    CChip* chip = session.FindChip(12);
    for (const auto& [type, lines] : expected) {
        CGame* game = Game(type);
        // The document attaches the chosen game to the receiver that is current at its start.
        game->Attach(&session);
        session.SetCurrentGame(game);
        driver.keys.clear();
        // Empties the queue as well as the notes, so a record left from the previous game cannot
        // be dispatched to this one.
        driver.ClearKeyQueue();
        driver.QueueKey(Key(12, 4));
        // The key takes the full way from the queue through the driver base to the current game
        // and back to a handler. The text is given straight to the game, so that line tests just
        // the game's own hand-over.
        driver.DispatchKeys();
        game->OnHandsetText(chip, QStringLiteral("hello"));
        QStringList want{lines.first};
        if (!lines.second.isEmpty())
            want << lines.second;
        // Compares the complete list, so a second handler called for the same key, or a text
        // handed on by a game that takes none, fails as well.
        EXPECT_EQ(driver.keys, want) << type;
    }
    // A game attached without a receiver hands nothing on.
    CGame* poll = Game(0);
    session.SetCurrentReceiver(nullptr);
    // Attaching again is what makes the game forget the driver; the key below must then neither
    // reach it nor fail on the missing receiver.
    poll->Attach(&session);
    driver.keys.clear();
    poll->OnHandsetKey(chip, Key(12, 4));
    EXPECT_TRUE(driver.keys.isEmpty());
    EXPECT_EQ(poll->GetDescription(), QString());
    session.SetCurrentGame(nullptr);
    session.SetMode(SessionMode::Idle);
}

TEST_F(FamilyTest, TheDescriptionComesFromTheReceiverTheGameWasAttachedTo) {
    services.SetText(1900, QStringLiteral("choose a tile"));
    services.SetText(1721, QStringLiteral("at your own pace"));
    services.SetText(1933, QStringLiteral("give your opinion"));
    CGame* poll = Game(0);
    // Empty although the language texts are already set: without a receiver at the attach there is
    // nothing to take the description from.
    EXPECT_EQ(poll->GetDescription(), QString()); // attached without a receiver
    session.SetCurrentReceiver(&FirstGenHidReceiverOf(session));
    // Making a receiver current does not reach games that are already attached, so each one is
    // attached again before its description is read.
    for (CGame* game : session.GetGameList())
        game->Attach(&session);
    EXPECT_EQ(poll->GetDescription(), QStringLiteral("choose a tile"));
    EXPECT_EQ(Game(10)->GetDescription(), QStringLiteral("at your own pace"));
    EXPECT_EQ(Game(13)->GetDescription(), QStringLiteral("give your opinion"));
    // The colour handsets' games come without a description.
    session.SetCurrentReceiver(&ColourReceiverOf(session));
    // Only this game changes receiver here; the attach and not the session's current receiver
    // decides which description it gives.
    poll->Attach(&session);
    EXPECT_EQ(poll->GetDescription(), QString());
}

} // namespace
