// A whole public rank in the main window: thirty colour handsets behind the session's own colour
// driver and a simulated receiver rank the six tiles of a page through the session's poll tick.
// The wall takes the order of the average ranks as the pupils submit, shows each tile's average
// rank, a pupil takes his ranking back and submits it again, and the link set keeps every
// pupil's ranking when the game stops. A ranking never submitted is nobody's answer: the wall,
// the status line and the saved set, read back and analysed, leave it out, and so do they a
// ranking taken back until it is submitted again. A private rank keeps its wall until the teacher
// changes the view, and locks the handsets meanwhile.

#include "SessionTestSupport.h"

#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "results/Class.h"
#include "results/ClassRecordFile.h"
#include "results/Student.h"
#include "services/CommandIds.h"
#include "support/SimulatedColourReceiver.h"
#include "ui/ZephkoraStatusBar.h"
#include "ui/results/AnalysisListCtrl.h"
#include "ui/results/AnalysisTable.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/GeneratorChecks.h"

#include <QDir>
#include <QLabel>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int kDown = 11;
constexpr int kUp = 13;
constexpr int kSubmit = 32;
constexpr int kMode = 35;
constexpr int kPupils = 30;
constexpr int kTiles = 6;

// The receiver on the other side of the transport, there before the driver looks for it.
struct ReceiverHolder {
    SimulatedColourReceiver sim;
};

struct RankGames : ReceiverHolder, SessionFixture<CRecordingDriver> {
    SteppingClock steps{5};

    RankGames() {
        // The session's own colour driver finds the receiver and becomes current.
        app.m_session.SetCurrentReceiver(nullptr);
        app.m_session.ConnectReceiver();
        EXPECT_TRUE(app.m_session.IsColourReceiver());
        for (int i = 0; i < 400 && colour().IsSetupPending(); ++i)
            Tick();
        EXPECT_FALSE(colour().IsSetupPending());
        EXPECT_TRUE(WaitUntil([&] { return colour().GetIncomingCount() >= 1; }));
        Tick();

        // Six tiles of one size, three by two, each a colour of its own.
        static const char* const kNames[kTiles] = {"apples", "pears", "plums", "cherries", "grapes", "figs"};
        FillSixWordPage(*doc->m_pWall, kNames, [](tile& t, int i) {
            t.m_faceFill.SetRGB(60 + 30 * i, 140, 220 - 25 * i);
            t.UpdateShades();
        });
        for (int id = 1; id <= kPupils; ++id)
            app.m_session.ConnectHandset(id, -1, true, 0);
    }
    ~RankGames() {
        SetMessageBoxHandler({});
        if (app.m_session.GetGameDocument())
            doc->StopGame(0);
        app.m_session.ShutdownReceiver();
    }

    CInterface_KV2_HID& colour() { return ColourReceiverOf(app.m_session); }
    void Tick() {
        steps.now += 300;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    // Each handset presses its key; one tick of the session once the receiver has read them all.
    void Press(const std::vector<std::pair<int, int>>& keys) {
        const size_t before = colour().GetIncomingCount();
        for (const auto& [handset, key] : keys)
            sim.InjectKeys({{handset, key}});
        ASSERT_TRUE(WaitUntil([&] { return colour().GetIncomingCount() >= before + keys.size(); }));
        Tick();
    }
    void EveryonePresses(int key, int from = 1, int to = kPupils) {
        std::vector<std::pair<int, int>> keys;
        for (int id = from; id <= to; ++id)
            keys.push_back({id, key});
        Press(keys);
    }
    CChip* Chip(int handset) const { return app.m_session.FindChip(handset); }
    QString Status() const { return frame->GetStatusBar()->m_pStatusLabel->text(); }
    QString Cell(int tileIndex) const {
        const tile* t = doc->m_pWall->GetTile(tileIndex);
        return QStringLiteral("%1,%2").arg(t->m_column).arg(t->m_row);
    }
    int PupilOf(int handset) const { return Chip(handset)->GetStudentId(); }
};

} // namespace

TEST(RankGames, ThirtyHandsetsRankThePageAndTheWallFollowsTheirAverageRanks) {
    RankGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicRank));
    ASSERT_EQ(f.app.m_session.GetRunningGameType(), GameType::PublicRank);
    ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Totals);
    ASSERT_EQ(f.app.m_session.GetItemCount(), kTiles);
    auto* set = dynamic_cast<CLinkSet*>(f.doc->m_pVotedSet);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->IsLinkSet());

    // Every pupil leaves the introduction; nobody has answered yet.
    f.EveryonePresses(kDown);
    for (int id = 1; id <= kPupils; ++id)
        ASSERT_EQ(f.Chip(id)->m_rankState, RankScreen::Editing) << id;
    EXPECT_EQ(f.Status(), "0/30");

    // Pupils 1..20 carry the last tile, "figs", to the top; pupils 21..30 keep the list order.
    for (int step = 0; step < kTiles - 1; ++step)
        f.EveryonePresses(kDown, 1, 20);
    f.EveryonePresses(kMode, 1, 20);
    for (int step = 0; step < kTiles - 1; ++step)
        f.EveryonePresses(kUp, 1, 20);
    for (int id = 1; id <= 20; ++id) {
        ASSERT_EQ(f.Chip(id)->GetItemChoice(0), 5) << id;
        ASSERT_EQ(f.Chip(id)->GetItemChoice(5), 4) << id;
    }
    // Nobody has submitted: the wall has not moved.
    for (int i = 0; i < kTiles; ++i)
        EXPECT_EQ(f.Cell(i), QStringLiteral("%1,%2").arg(i % 3).arg(i / 3)) << i;

    f.EveryonePresses(kSubmit);
    f.Tick();
    EXPECT_EQ(f.Status(), "30/30");
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_TRUE(f.Chip(id)->IsStacked()) << id;
    // Rank sums: apples 50, pears 80, plums 110, cherries 140, grapes 170, figs 80. Pears come
    // before figs on equal sums, as they stand first in the list.
    const int sums[kTiles] = {50, 80, 110, 140, 170, 80};
    for (int i = 0; i < kTiles; ++i)
        EXPECT_EQ(f.app.m_session.GetOptionRankSum(i), sums[i]) << i;
    const QStringList cells{"0,0", "1,0", "0,1", "1,1", "2,1", "2,0"};
    for (int i = 0; i < kTiles; ++i)
        EXPECT_EQ(f.Cell(i), cells[i]) << i;
    ExpectWholeGrid(*f.doc->m_pWall);

    // The wall as the class sees it: every tile with its average rank.
    CZephkoraView* view = f.ViewOf(f.doc);
    ASSERT_NE(view, nullptr);
    const QPixmap shot = view->grab();
    const int tenths[kTiles] = {16, 26, 36, 46, 56, 26};
    for (int i = 0; i < kTiles; ++i)
        EXPECT_EQ(f.doc->m_pWall->GetTile(i)->m_badgeValue, tenths[i]) << i;
    EXPECT_EQ(tile::BadgeText(tenths[0], 1), "1.6");
    QDir().mkpath(QStringLiteral("test-output/games"));
    EXPECT_TRUE(shot.save(QStringLiteral("test-output/games/rank_public_wall.png")));

    // Pupil 2 takes his ranking back: he waits in the column, not answered, until he submits
    // again.
    f.Press({{2, kSubmit}});
    f.Tick();
    EXPECT_TRUE(f.Chip(2)->IsWaiting());
    EXPECT_EQ(f.Status(), "29/30");
    f.Press({{2, kSubmit}});
    f.Tick();
    EXPECT_TRUE(f.Chip(2)->IsStacked());
    EXPECT_EQ(f.Status(), "30/30");

    // Stop: the link set holds one question per tile with every pupil's ranking entry.
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    ASSERT_EQ(set->GetItemCount(), kTiles);
    const QStringList names{"apples", "pears", "plums", "cherries", "grapes", "figs"};
    for (int i = 0; i < kTiles; ++i) {
        SCOPED_TRACE(i);
        const CRecord* record = set->GetRecord(i);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(set->GetItemText(i), names[i]);
        EXPECT_EQ(set->GetOptionText(i, i), QStringLiteral("%1%2").arg(i + 1).arg(GetOrdinalSuffix(i + 1)));
        EXPECT_EQ(record->GetEntryCount(), kPupils);
        EXPECT_EQ(set->GetAnswerIndex(i, f.PupilOf(1)), i == 0 ? 5 : i - 1);
        EXPECT_EQ(set->GetAnswerIndex(i, f.PupilOf(30)), i);
    }
    // The rank given at a place is recorded with the label of that index.
    EXPECT_EQ(set->GetAnswerText(0, f.PupilOf(1)), "6th");
}

TEST(RankGames, RankingsNeverSubmittedCountNowhereAndAreSavedAsNoAnswer) {
    RankGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicRank));
    auto* set = dynamic_cast<CLinkSet*>(f.doc->m_pVotedSet);
    ASSERT_NE(set, nullptr);
    CWall& wall = *f.doc->m_pWall;
    CZephkoraView* view = f.ViewOf(f.doc);
    ASSERT_NE(view, nullptr);
    auto badges = [&] {
        view->grab();
        std::vector<int> tenths;
        for (int i = 0; i < kTiles; ++i)
            tenths.push_back(wall.GetTile(i)->m_badgeValue);
        return tenths;
    };

    // Everybody leaves the introduction with his list in list order; pupils 1..20 carry "figs" to
    // the top. Nobody has submitted: no tile has an average rank and none moves.
    f.EveryonePresses(kDown);
    for (int step = 0; step < kTiles - 1; ++step)
        f.EveryonePresses(kDown, 1, 20);
    f.EveryonePresses(kMode, 1, 20);
    for (int step = 0; step < kTiles - 1; ++step)
        f.EveryonePresses(kUp, 1, 20);
    f.Tick();
    EXPECT_EQ(f.Status(), "0/30");
    EXPECT_EQ(badges(), std::vector<int>(kTiles, 0));
    for (int i = 0; i < kTiles; ++i)
        EXPECT_EQ(f.Cell(i), QStringLiteral("%1,%2").arg(i % 3).arg(i / 3)) << i;

    // Pupils 1..10 submit; 11..30 never do.
    f.EveryonePresses(kSubmit, 1, 10);
    f.Tick();
    EXPECT_EQ(f.Status(), "10/30");
    // Average ranks of the ten: figs 1, apples 2, pears 3, plums 4, cherries 5, grapes 6.
    EXPECT_EQ(badges(), (std::vector<int>{20, 30, 40, 50, 60, 10}));
    const QStringList cells{"1,0", "2,0", "0,1", "1,1", "2,1", "0,0"};
    for (int i = 0; i < kTiles; ++i)
        EXPECT_EQ(f.Cell(i), cells[i]) << i;

    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    std::vector<int> pupils(kPupils + 1);
    for (int id = 1; id <= kPupils; ++id)
        pupils[size_t(id)] = f.PupilOf(id);

    // Saved with the class record and read back: the ten rankings, and no answer from the rest.
    const QString path = f.sandbox.Path() + QStringLiteral("/ranks.zcr");
    ASSERT_TRUE(SaveClassRecordFile(path, f.app.m_classList));
    ASSERT_TRUE(OpenClassRecordFile(path, f.app.m_classList));
    ASSERT_EQ(f.app.m_session.GetResultSetCount(), 1);
    auto* read = dynamic_cast<CChoiceSet*>(f.app.m_session.GetResultSetAt(0));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetItemCount(), kTiles);
    for (int id = 1; id <= kPupils; ++id) {
        SCOPED_TRACE(id);
        for (int place = 0; place < kTiles; ++place)
            EXPECT_EQ(read->GetAnswerIndex(place, pupils[size_t(id)]), id > 10      ? -1
                                                                       : place == 0 ? kTiles - 1
                                                                                    : place - 1)
                << place;
    }
    // The class's figures and the analysis table, as the register and the analysis window show
    // them: every place was given by the ten alone.
    read->ComputeStatistics();
    EXPECT_EQ(read->CountPupilsWithOption(0, kTiles - 1), 10);
    EXPECT_EQ(read->CountPupilsWithOption(0, 0), 0);
    CAnalysisListCtrl table;
    table.ResetColumns();
    InsertAnalysisTableColumns(*read, table, AnalysisGrouping::ByPupil);
    FillAnalysisTable(*read, table, AnalysisGrouping::ByPupil);
    // The register lists the pupils who answered, the ten: the table's first rows are their
    // summaries, in the register's order, with the answer numbers counted from 1.
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_EQ(read->HasAnswerFrom(pupils[size_t(id)]), id <= 10) << id;
    CClass& register_ = f.app.m_classList;
    ASSERT_EQ(register_.GetListedCount(), 10);
    for (int row = 0; row < register_.GetListedCount(); ++row) {
        const CStudent* pupil = register_.GetListedStudent(row);
        const auto handset = std::find(pupils.begin() + 1, pupils.end(), pupil->m_id);
        ASSERT_NE(handset, pupils.end()) << row;
        const int id = int(handset - pupils.begin());
        SCOPED_TRACE(id);
        EXPECT_LE(id, 10);
        EXPECT_EQ(pupil->m_unanswered, 0);
        EXPECT_EQ(table.GetItemText(row, 6), "6,1,2,3,4,5");
    }
}

TEST(RankGames, APrivateRankArrangesTheWallOnlyWhenTheTeacherChangesTheView) {
    RankGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivateRank));
    ASSERT_EQ(f.app.m_session.GetRunningGameType(), GameType::PrivateRank);
    ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);

    // Every pupil carries "figs" to the top and submits; the hidden wall stays as it is.
    f.EveryonePresses(kDown);
    for (int step = 0; step < kTiles - 1; ++step)
        f.EveryonePresses(kDown);
    f.EveryonePresses(kMode);
    for (int step = 0; step < kTiles - 1; ++step)
        f.EveryonePresses(kUp);
    f.EveryonePresses(kSubmit);
    f.Tick();
    EXPECT_EQ(f.Status(), "30/30");
    EXPECT_EQ(f.Cell(5), "2,1");

    // Change View shows the totals: the wall takes the class's order and the answers are locked.
    ASSERT_TRUE(f.Ribbon(ID_CHANGE_VIEW));
    EXPECT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Totals);
    const QStringList cells{"1,0", "2,0", "0,1", "1,1", "2,1", "0,0"};
    for (int i = 0; i < kTiles; ++i)
        EXPECT_EQ(f.Cell(i), cells[i]) << i;
    ExpectWholeGrid(*f.doc->m_pWall);
    f.Press({{1, kSubmit}});
    EXPECT_EQ(f.Chip(1)->m_rankState, RankScreen::Submitted);

    // Back to hidden: the pupils may edit again. The rankings stand submitted until a pupil takes
    // his back, so the chips stay on the side stack and the status line counts them.
    ASSERT_TRUE(f.Ribbon(ID_CHANGE_VIEW));
    EXPECT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
    f.Tick();
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_TRUE(f.Chip(id)->IsStacked()) << id;
    EXPECT_EQ(f.Status(), "30/30");
    f.Press({{1, kSubmit}});
    f.Tick();
    EXPECT_EQ(f.Chip(1)->m_rankState, RankScreen::Editing);
    EXPECT_TRUE(f.Chip(1)->IsWaiting());
    EXPECT_EQ(f.Status(), "29/30");

    // The totals again: the class's averages leave pupil 1 out. Figs: 29 first places.
    ASSERT_TRUE(f.Ribbon(ID_CHANGE_VIEW));
    EXPECT_EQ(f.app.m_session.GetOptionRankSum(5), 29);
    EXPECT_EQ(f.app.m_session.GetItemResponseCount(0), 29);
    EXPECT_EQ(f.Status(), "29/30");
}

// A pupil takes his submitted ranking back and moves an item without submitting again: until he
// submits, his ranking is nobody's answer. The status line, his chip, the averages on the wall and
// the set saved with the class record, read back, all leave him out.
TEST(RankGames, ARankingTakenBackCountsNowhereUntilItIsSubmittedAgain) {
    RankGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicRank));
    auto* set = dynamic_cast<CLinkSet*>(f.doc->m_pVotedSet);
    ASSERT_NE(set, nullptr);
    CWall& wall = *f.doc->m_pWall;
    CZephkoraView* view = f.ViewOf(f.doc);
    ASSERT_NE(view, nullptr);
    // The badges as the view draws them.
    auto badges = [&] {
        view->grab();
        std::vector<int> tenths;
        for (int i = 0; i < kTiles; ++i)
            tenths.push_back(wall.GetTile(i)->m_badgeValue);
        return tenths;
    };

    // Pupils 1..10 carry "figs" to the top, 11..30 keep the list order; everybody submits.
    f.EveryonePresses(kDown);
    for (int step = 0; step < kTiles - 1; ++step)
        f.EveryonePresses(kDown, 1, 10);
    f.EveryonePresses(kMode, 1, 10);
    for (int step = 0; step < kTiles - 1; ++step)
        f.EveryonePresses(kUp, 1, 10);
    f.EveryonePresses(kSubmit);
    f.Tick();
    EXPECT_EQ(f.Status(), "30/30");
    // Sums of the thirty: apples 40, pears 70, plums 100, cherries 130, grapes 160, figs 130.
    EXPECT_EQ(badges(), (std::vector<int>{13, 23, 33, 43, 53, 43}));

    // Pupil 1 takes his ranking back and, in move mode still, moves "figs" down one place.
    f.Press({{1, kSubmit}});
    f.Press({{1, kDown}});
    f.Tick();
    ASSERT_EQ(f.Chip(1)->m_rankState, RankScreen::Editing);
    ASSERT_EQ(f.Chip(1)->GetItemChoice(0), 0);
    ASSERT_EQ(f.Chip(1)->GetItemChoice(1), 5);
    EXPECT_TRUE(f.Chip(1)->IsWaiting());
    EXPECT_EQ(f.Status(), "29/30");
    // The averages of the twenty-nine: apples 38, pears 67, plums 96, cherries 125, grapes 154 and
    // figs 129, over 29. Figs read 4.4, where his moved ranking would have made them 4.3.
    EXPECT_EQ(badges(), (std::vector<int>{13, 23, 33, 43, 53, 44}));
    EXPECT_EQ(tile::BadgeText(wall.GetTile(5)->m_badgeValue, 1), "4.4");
    // The wall's order is theirs: figs before grapes.
    const QStringList cells{"0,0", "1,0", "2,0", "0,1", "2,1", "1,1"};
    for (int i = 0; i < kTiles; ++i)
        EXPECT_EQ(f.Cell(i), cells[i]) << i;

    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    std::vector<int> pupils(kPupils + 1);
    for (int id = 1; id <= kPupils; ++id)
        pupils[size_t(id)] = f.PupilOf(id);
    EXPECT_FALSE(set->HasAnswerFrom(pupils[1]));

    // Saved with the class record and read back: the twenty-nine rankings, none from pupil 1.
    const QString path = f.sandbox.Path() + QStringLiteral("/taken back.zcr");
    ASSERT_TRUE(SaveClassRecordFile(path, f.app.m_classList));
    ASSERT_TRUE(OpenClassRecordFile(path, f.app.m_classList));
    ASSERT_EQ(f.app.m_session.GetResultSetCount(), 1);
    auto* read = dynamic_cast<CChoiceSet*>(f.app.m_session.GetResultSetAt(0));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetItemCount(), kTiles);
    for (int id = 1; id <= kPupils; ++id) {
        SCOPED_TRACE(id);
        for (int place = 0; place < kTiles; ++place)
            EXPECT_EQ(read->GetAnswerIndex(place, pupils[size_t(id)]), id == 1      ? -1
                                                                       : id > 10    ? place
                                                                       : place == 0 ? kTiles - 1
                                                                                    : place - 1)
                << place;
    }
    read->ComputeStatistics();
    EXPECT_EQ(read->CountPupilsWithOption(0, kTiles - 1), 9);
    EXPECT_EQ(read->CountPupilsWithOption(0, 0), 20);
    EXPECT_FALSE(read->HasAnswerFrom(pupils[1]));
}

// The private rank's hidden view, chosen from the ribbon while the class's averages stand on the
// tiles: the page shows no average, nor a strip of one, the moment it is chosen, and none in the
// frames the session draws while the pupils go on ranking; the totals bring them back. Both ways
// of choosing it: the Views menu's Answers Hidden and the Change View button.
TEST(RankGames, TheHiddenViewOfAPrivateRankShowsNoAverageFromTheMomentItIsChosen) {
    RankGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivateRank));
    ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
    CZephkoraView* view = f.ViewOf(f.doc);
    ASSERT_NE(view, nullptr);
    // Whether the view shows anything over the page where the tile's badge stands: the page
    // without the game is the wall's buffer, which the session's frame is drawn over.
    auto shownOverPage = [&](int index) {
        const CWall& wall = *f.doc->m_pWall;
        const CRect badge = wall.GetTile(index)->GetBadgeRect();
        const CPoint origin = wall.BufferOrigin();
        const QRect inBuffer(badge.left - origin.x, badge.top - origin.y, badge.Width(), badge.Height());
        const QRect inView = inBuffer.translated(f.doc->m_rcView.left, f.doc->m_rcView.top);
        const QImage page = wall.m_wallBuffer.copy(inBuffer).convertToFormat(QImage::Format_RGB32);
        const QImage shown = view->Surface().copy(inView).convertToFormat(QImage::Format_RGB32);
        return page.size() == shown.size() && page != shown;
    };
    auto anyAverageShown = [&] {
        for (int i = 0; i < kTiles; ++i)
            if (shownOverPage(i))
                return true;
        return false;
    };

    // Every pupil submits the list order; pupils 1..10 carry "figs" to the top first.
    f.EveryonePresses(kDown);
    for (int step = 0; step < kTiles - 1; ++step)
        f.EveryonePresses(kDown, 1, 10);
    f.EveryonePresses(kMode, 1, 10);
    for (int step = 0; step < kTiles - 1; ++step)
        f.EveryonePresses(kUp, 1, 10);
    f.EveryonePresses(kSubmit);

    for (const UINT hide : {UINT(ID_ANSWERS_HIDDEN), UINT(ID_CHANGE_VIEW)}) {
        SCOPED_TRACE(hide);
        ASSERT_TRUE(f.Ribbon(ID_ANSWERS_TOTALS));
        for (int frame = 0; frame < 25; ++frame)
            f.Tick();
        ASSERT_TRUE(anyAverageShown()) << "the totals show no average";

        // The page as the view shows it once the command has run, before the session's next
        // frame (which brings the view's banner over the middle of the page).
        ASSERT_TRUE(f.Ribbon(hide));
        ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
        for (int i = 0; i < kTiles; ++i)
            EXPECT_FALSE(shownOverPage(i)) << "tile " << i << " still shows its average";
        // A pupil takes his ranking back, moves an item and submits again: the averages change,
        // and still none shows.
        f.Press({{2, kSubmit}});
        f.Press({{2, kDown}});
        f.Press({{2, kSubmit}});
        for (int frame = 0; frame < 25; ++frame)
            f.Tick();
        EXPECT_FALSE(anyAverageShown()) << "an average shows in the hidden view";
    }
}
