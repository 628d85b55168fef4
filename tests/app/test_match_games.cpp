// A whole public match in the main window: thirty colour handsets behind the real colour driver
// and a simulated receiver pair the keywords of a match-pair page through the session's poll
// tick; the wall moves every match beside the keyword most pupils chose for it while they answer,
// the arranged wall with its badges is photographed, and the link set keeps every pupil's pairs
// as the page's records when the game stops. A private match shows its totals the same way from
// the Views menu as from Change View.

#include "SessionTestSupport.h"
#include "app/support/ColourClassSupport.h"
#include "handsets/SessionReceivers.h"
#include "services/CommandIds.h"

#include "games/Games.h"
#include "handsets/KV2Receiver.h"
#include "results/Student.h"
#include "services/TextHelpers.h"
#include "support/SimulatedColourReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QDir>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int kPupils = 30;
constexpr int kPairs = 5;
// The top-row keys carrying the digits 1..5, and the keys of the letters A..E.
constexpr int kDigitKey[6] = {7, 1, 9, 17, 25, 33};
constexpr int kLetterKey[5] = {2, 37, 28, 18, 17};
constexpr int kExitKey = 35;
constexpr int kRightKeyCode = 3;

// The receiver on the other side of the transport, there before the driver looks for it.
struct ReceiverHolder {
    SimulatedColourReceiver sim;
};

struct MatchGames : ReceiverHolder, SessionFixture<CRecordingDriver> {
    SteppingClock stepClock;

    MatchGames() {
        // The page: five keywords in column 0, five matches in column 2 in another order.
        CWall& wall = *doc->m_pWall;
        wall.DeleteAllTiles();
        wall.SetType(WizardKind::MatchPairs);
        wall.m_columns = 4;
        wall.m_rows = kPairs;
        const char* const keywords[kPairs] = {"dog", "cat", "cow", "bee", "owl"};
        const char* const matches[kPairs] = {"miaow", "woof", "moo", "hoot", "buzz"};
        for (int i = 0; i < kPairs; ++i) {
            tile* k = wall.AddTile(0, i, 1, 1);
            k->m_code = 151 + i;
            k->m_faceText = QString::fromLatin1(keywords[i]);
            tile* m = wall.AddTile(2, i, 1, 1);
            m->m_code = 101 + i;
            m->m_faceText = QString::fromLatin1(matches[i]);
        }
        // The colour receiver takes over from the fixture's driver.
        ConnectColourClass(app.m_session, stepClock, kPupils);
    }
    ~MatchGames() { StopColourClass(app.m_session, stepClock); }

    CInterface_KV2_HID& Driver() { return ColourReceiverOf(app.m_session); }
    // Every pupil presses one key (the key the function gives for his handset); one tick.
    template <typename KeyOf> void EveryPupil(KeyOf keyOf) {
        ASSERT_TRUE(PressOnEveryHandset(sim, Driver(), kPupils, keyOf));
        stepClock.now += 300;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    // The match most pupils pair with keyword i: the twenty first pupils pair keyword i with match
    // (i + 1) mod 5, the ten others with match i.
    static int PairOf(int handset, int keyword) { return handset <= 20 ? (keyword + 1) % kPairs : keyword; }

    const CLinkSet* LinkSet() const { return dynamic_cast<const CLinkSet*>(doc->m_pVotedSet); }
    int PupilOf(int handset) const {
        const CChip* chip = app.m_session.FindChip(handset);
        return chip && chip->GetStudent() ? chip->GetStudent()->m_id : -1;
    }
};

QString ShotPath(const QString& name) {
    const QString folder = QDir::current().filePath(QStringLiteral("test-output/games"));
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

} // namespace

TEST(MatchGames, ThirtyPupilsPairTheWallIntoPlaceAndTheLinkSetKeepsThePagesPairs) {
    MatchGames f;
    f.stepClock.step = 5;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicMatch));
    f.stepClock.step = 0;
    ASSERT_EQ(f.app.m_session.GetRunningGameType(), GameType::PublicMatch);
    ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Totals);
    ASSERT_TRUE(f.app.m_session.IsColourReceiver());
    // The game records in a link set of its own.
    ASSERT_NE(f.LinkSet(), nullptr);
    EXPECT_EQ(f.LinkSet(), f.app.m_session.GetResultSet());

    // Past the introduction, then every keyword paired by its letter and a number.
    f.EveryPupil([](int) { return kExitKey; });
    for (int i = 0; i < kPairs; ++i) {
        f.EveryPupil([i](int) { return kLetterKey[i]; });
        f.EveryPupil([i](int id) { return kDigitKey[MatchGames::PairOf(id, i) + 1]; });
    }
    for (int id = 1; id <= kPupils; ++id) {
        const CChip* chip = f.app.m_session.FindChip(id);
        ASSERT_NE(chip, nullptr);
        for (int i = 0; i < kPairs; ++i)
            EXPECT_EQ(chip->GetItemChoice(i), MatchGames::PairOf(id, i)) << id << " " << i;
        EXPECT_TRUE(MatchPairingComplete(*chip)) << id;
    }

    // The wall was arranged as the pupils answered: each match beside its keyword.
    for (int i = 0; i < kPairs; ++i) {
        const tile* keyword = f.app.m_session.GetItemTile(i);
        const tile* match = f.app.m_session.GetOptionTile((i + 1) % kPairs);
        EXPECT_EQ(match->m_row, keyword->m_row) << i;
        EXPECT_EQ(match->m_column, keyword->m_column + keyword->m_columnSpan) << i;
        EXPECT_EQ(f.app.m_session.GetItemResponseCount(i), kPupils);
        EXPECT_EQ(f.app.m_session.GetMatchedOptionCount(i), 20);
    }
    // The keywords carry their letters, the matches their numbers.
    EXPECT_EQ(f.app.m_session.GetItemTile(2)->m_number, 1003);
    EXPECT_EQ(f.app.m_session.GetOptionTile(2)->m_number, 3);

    // The arranged wall with the answer counts on the keywords.
    CZephkoraView* view = f.ViewOf(f.doc);
    PlaceChipsAtTheirTargets(f.app.m_session);
    for (int i = 0; i < 22; ++i)
        view->repaint();
    const QImage shot = f.frame->grab().toImage();
    EXPECT_TRUE(shot.save(ShotPath(QStringLiteral("match_public_arranged.png"))));

    // Stopping records the page: one question per keyword with every pupil's match.
    const CLinkSet* set = f.LinkSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetItemCount(), 0);
    f.stepClock.step = 5;
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    f.stepClock.step = 0;
    ASSERT_EQ(f.LinkSet(), set);
    ASSERT_EQ(set->GetItemCount(), kPairs);
    EXPECT_EQ(set->GetItemText(0), "dog");
    QStringList options;
    for (int k = 0; k < set->GetOptionCount(0); ++k)
        options << set->GetOptionText(0, k);
    EXPECT_EQ(options, QStringList({"miaow", "woof", "moo", "hoot", "buzz"}));
    for (int i = 0; i < kPairs; ++i) {
        const CRecord* record = set->GetRecord(i);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetHandsetCount(), kPupils);
        EXPECT_EQ(record->GetEntryCount(), kPupils);
        for (int id = 1; id <= kPupils; ++id) {
            const CRecordEntry& entry = record->GetEntries().at(f.PupilOf(id));
            EXPECT_EQ(entry.m_answerIndex, MatchGames::PairOf(id, i)) << id << " " << i;
            // The answer texts are the options' texts.
            EXPECT_EQ(entry.m_answerText, set->GetOptionText(i, entry.m_answerIndex)) << id << " " << i;
        }
    }
    EXPECT_TRUE(set->HasAnyAnswers());
}

TEST(MatchGames, APrivateMatchTakesPairsOnlyWhileHiddenAndArrangesWhenTheViewChanges) {
    MatchGames f;
    f.stepClock.step = 5;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivateMatch));
    f.stepClock.step = 0;
    ASSERT_EQ(f.app.m_session.GetRunningGameType(), GameType::PrivateMatch);
    ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
    const CWall& wall = *f.doc->m_pWall;
    auto rowsOfMatches = [&] {
        std::vector<int> rows;
        for (int k = 0; k < kPairs; ++k)
            rows.push_back(f.app.m_session.GetOptionTile(k)->m_row);
        return rows;
    };
    const std::vector<int> before = rowsOfMatches();

    // Every pupil pairs keyword A with match 3: the wall stays as it is while answers are hidden.
    f.EveryPupil([](int) { return kExitKey; });
    f.EveryPupil([](int) { return kLetterKey[0]; });
    f.EveryPupil([](int) { return kDigitKey[3]; });
    EXPECT_EQ(f.app.m_session.FindChip(7)->GetItemChoice(0), 2);
    EXPECT_EQ(rowsOfMatches(), before);

    // The teacher changes the view: the wall is arranged and the handsets' answers are locked.
    ASSERT_TRUE(f.Ribbon(ID_CHANGE_VIEW));
    ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Totals);
    const tile* keyword = f.app.m_session.GetItemTile(0);
    EXPECT_EQ(f.app.m_session.GetOptionTile(2)->m_row, keyword->m_row);
    EXPECT_EQ(f.app.m_session.GetOptionTile(2)->m_column, keyword->m_column + keyword->m_columnSpan);
    EXPECT_EQ(wall.m_columns, 4);
    f.EveryPupil([](int) { return kRightKeyCode; });
    EXPECT_EQ(f.app.m_session.FindChip(7)->GetItemChoice(0), 2);

    // Round to hidden again: the pupils may change their pairs.
    ASSERT_TRUE(f.Ribbon(ID_CHANGE_VIEW));
    ASSERT_TRUE(f.Ribbon(ID_CHANGE_VIEW));
    ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
    f.EveryPupil([](int) { return kRightKeyCode; });
    EXPECT_EQ(f.app.m_session.FindChip(7)->GetItemChoice(0), 3);
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_TRUE(f.app.m_session.FindChip(id)->IsWaiting()) << id;
}

namespace {

// The private match after every pupil paired keyword A with match 3 while the answers were hidden,
// shown with the totals through the given command (Views > Totals, or Change View), photographed.
struct TotalsShown {
    QImage wall;
    std::vector<std::pair<int, int>> matchCells;
    std::vector<int> keywordBadges;
};

TotalsShown ShowTotalsOfAPrivateMatch(UINT command) {
    TotalsShown shown;
    MatchGames f;
    f.stepClock.step = 5;
    EXPECT_TRUE(f.StartFromRibbon(GameType::PrivateMatch));
    f.stepClock.step = 0;
    EXPECT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
    f.EveryPupil([](int) { return kExitKey; });
    f.EveryPupil([](int) { return kLetterKey[0]; });
    f.EveryPupil([](int) { return kDigitKey[3]; });
    EXPECT_TRUE(f.Ribbon(command));
    EXPECT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Totals);
    EXPECT_EQ(f.doc->m_strBanner, GetText(1772));

    CZephkoraView* view = f.ViewOf(f.doc);
    PlaceChipsAtTheirTargets(f.app.m_session);
    // Past the banner and the badges' fading in.
    f.stepClock.now += 6000;
    for (int i = 0; i < 22; ++i)
        view->repaint();
    const CRect& area = f.doc->m_rcWall;
    shown.wall = view->grab().toImage().copy(area.left, area.top, area.Width(), area.Height());
    for (int k = 0; k < kPairs; ++k) {
        const tile* match = f.app.m_session.GetOptionTile(k);
        shown.matchCells.emplace_back(match->m_column, match->m_row);
    }
    for (int i = 0; i < kPairs; ++i)
        shown.keywordBadges.push_back(f.app.m_session.GetItemTile(i)->m_badgeValue);
    return shown;
}

} // namespace

TEST(MatchGames, APrivateMatchShowsItsTotalsAlikeFromTheViewsMenuAndFromChangeView) {
    const TotalsShown cycled = ShowTotalsOfAPrivateMatch(ID_CHANGE_VIEW);
    const TotalsShown chosen = ShowTotalsOfAPrivateMatch(ID_ANSWERS_TOTALS);

    // Change View: match 3 beside keyword A, every pupil counted on the keyword.
    const std::vector<int> counted = {kPupils, 0, 0, 0, 0};
    EXPECT_EQ(cycled.keywordBadges, counted);
    // Views > Totals straight from hidden: the same arrangement, the same totals, the same page.
    EXPECT_EQ(chosen.matchCells, cycled.matchCells);
    EXPECT_EQ(chosen.keywordBadges, counted);
    ASSERT_EQ(chosen.wall.size(), cycled.wall.size());
    EXPECT_TRUE(chosen.wall == cycled.wall) << "the two pages differ";
    EXPECT_TRUE(chosen.wall.save(ShotPath(QStringLiteral("match_private_totals.png"))));
}
