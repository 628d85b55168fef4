// Whole polls in the main window: thirty pupils answer with their keypads through the receiver's
// own poll keys and the session's poll tick; a handset joins and one leaves while the poll runs,
// the pages change, the teacher switches the answer views, pauses and stops, and the result set
// keeps every answer that was given while answers were open. The private poll's views are
// photographed: totals on the tiles in one, the chips on them in the other.

#include "SessionTestSupport.h"

#include "results/Student.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "ui/ZephkoraStatusBar.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProgressBar>

namespace {

// The first-generation keypad's codes of the digits 1, 2 and 3.
constexpr BYTE kDigitKeys[] = {0, 14, 9, 4};
constexpr int kPupils = 30;

class PollDriver : public CRecordingDriver {
public:
    void RefreshAllHandsets(CDocument*) override { calls << QStringLiteral("RefreshAllHandsets"); }
};

struct PollGames : SessionFixture<PollDriver> {
    PollGames() {
        // A second poll page, then back to the first.
        doc->OnPageAdd();
        FillSamplePage(*doc->m_pWall);
        doc->m_pWall->SetType(WizardKind::WordGrid);
        doc->OnPageFirst();
        for (int id = 1; id <= kPupils; ++id)
            app.m_session.ConnectHandset(id, -1, true, 0);
    }

    // The digit each pupil answers with first: 1, 2 and 3 in turn.
    static int FirstAnswer(int handset) { return 1 + handset % 3; }

    void Press(int handset, int digit) { driver.incoming.push_back(Key(handset, kDigitKeys[digit])); }
    // One tick of the main window's session timer, late enough for the status line to follow.
    void Tick() {
        clock.ticks += 300;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    void AnswerAll() {
        for (int id = 1; id <= kPupils; ++id)
            Press(id, FirstAnswer(id));
        Tick();
    }
    // The number of the tile the pupil chose, 0 for none.
    int Answer(int handset) const {
        const CChip* chip = app.m_session.FindChip(handset);
        if (!chip || !chip->HasChoice() || chip->GetChoice() >= doc->m_pWall->Tiles().size())
            return 0;
        return doc->m_pWall->Tiles()[chip->GetChoice()]->m_number;
    }
    QString Status() const { return frame->GetStatusBar()->m_pStatusLabel->text(); }
    // The pupils' answers the game's set holds for the poll's question, by handset: the option
    // numbers (the tiles' numbers) they chose.
    // The game's set, unless another is given.
    QMap<int, int> Recorded(int question = 0, const CRecordSet* from = nullptr) const {
        QMap<int, int> answers;
        const auto* set = dynamic_cast<const CPollSet*>(from ? from : doc->m_pVotedSet);
        const CRecord* record = set ? set->GetRecord(question) : nullptr;
        if (!record)
            return answers;
        for (const auto& [pupil, entry] : record->GetEntries())
            for (int i = 0; i < app.m_session.GetChipCount(); ++i)
                if (const CChip* chip = app.m_session.GetChip(i);
                    chip->GetStudent() && chip->GetStudent()->m_id == pupil && entry.m_answerIndex >= 0)
                    answers[chip->m_handset] = entry.m_answerIndex + 1;
        return answers;
    }
    // The answer text the set holds for the pupil of the handset, empty for none.
    QString RecordedText(int handset, int question = 0) const {
        const auto* set = dynamic_cast<const CPollSet*>(doc->m_pVotedSet);
        const CRecord* record = set ? set->GetRecord(question) : nullptr;
        const CChip* chip = app.m_session.FindChip(handset);
        if (!record || !chip || !chip->GetStudent() || !record->HasEntry(chip->GetStudent()->m_id))
            return {};
        return record->GetEntries().at(chip->GetStudent()->m_id).m_answerText;
    }
    // How many pupils' answers the set holds for the question.
    int RecordedCount(int question = 0) const {
        const auto* set = dynamic_cast<const CPollSet*>(doc->m_pVotedSet);
        const CRecord* record = set ? set->GetRecord(question) : nullptr;
        int count = 0;
        if (record)
            for (const auto& [pupil, entry] : record->GetEntries())
                count += entry.m_answerIndex >= 0 ? 1 : 0;
        return count;
    }
};

} // namespace

TEST(PollGames, APublicPollTakesEveryAnswerThroughJoinsLeavesPagesPauseAndStop) {
    PollGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicPoll));
    ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Totals);

    f.AnswerAll();
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_EQ(f.Answer(id), PollGames::FirstAnswer(id)) << id;
    EXPECT_EQ(f.Status(), "30/30");

    // A smaller window: the answered chips stay in the side stack at the wall's new right edge.
    const int stackX = f.app.m_session.FindChip(1)->m_x;
    f.frame->resize(800, 640);
    QCoreApplication::processEvents();
    f.ViewOf(f.doc)->grab();
    const CChip* answered = f.app.m_session.FindChip(1);
    EXPECT_NE(answered->m_x, stackX);
    EXPECT_EQ(answered->m_x, f.app.m_session.GetWallArea().right + 2);
    EXPECT_EQ(answered->m_targetX, answered->m_x);

    // A handset that was not there joins by pressing a key, and its key answers.
    f.Press(31, 2);
    f.Tick();
    ASSERT_NE(f.app.m_session.FindChip(31), nullptr);
    EXPECT_EQ(f.Answer(31), 2);
    EXPECT_EQ(f.Status(), "31/31");

    // A handset that leaves: its answer goes into the set before its chip goes.
    EXPECT_EQ(f.app.m_session.RemoveChipsAbove(kPupils), kPupils);
    EXPECT_EQ(f.RecordedCount(), kPupils + 1);

    // Paused, the keypads' keys wait for the game; resumed, they answer again.
    f.spy.sounds.clear();
    ASSERT_TRUE(f.Ribbon(ID_GAME_PAUSE));
    EXPECT_EQ(f.app.m_session.GetMode(), SessionMode::Paused);
    EXPECT_TRUE(f.spy.sounds.contains("13 0 0 22050"));
    f.Press(1, 3);
    f.Tick();
    EXPECT_EQ(f.Answer(1), PollGames::FirstAnswer(1));
    ASSERT_TRUE(f.Ribbon(ID_GAME_PAUSE));
    EXPECT_EQ(f.app.m_session.GetMode(), SessionMode::Running);
    f.Press(1, 3);
    f.Tick();
    EXPECT_EQ(f.Answer(1), 3);

    // Leaving the page keeps the page's answers in its set; coming back gives every pupil his
    // answer again.
    const CRecordSet* firstPageSet = f.doc->m_pVotedSet;
    ASSERT_TRUE(f.Ribbon(ID_PAGE_NEXT));
    EXPECT_EQ(f.doc->m_nPage, 1);
    EXPECT_EQ(f.doc->GetPage(0)->m_recordSet, firstPageSet);
    const QMap<int, int> kept = f.Recorded(0, firstPageSet);
    EXPECT_EQ(kept.size(), kPupils);
    EXPECT_EQ(kept.value(1), 3);
    for (int id = 2; id <= kPupils; ++id)
        EXPECT_EQ(kept.value(id), PollGames::FirstAnswer(id)) << id;
    ASSERT_TRUE(f.Ribbon(ID_PAGE_PREVIOUS));
    EXPECT_EQ(f.doc->m_nPage, 0);
    for (int id = 2; id <= kPupils; ++id) {
        EXPECT_EQ(f.Answer(id), PollGames::FirstAnswer(id)) << id;
        EXPECT_TRUE(f.app.m_session.FindChip(id)->IsStacked()) << id;
    }

    // Stop: the answers stay in the set, the chips wait beside the wall, the numbers go.
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    EXPECT_EQ(f.app.m_session.GetMode(), SessionMode::Idle);
    EXPECT_EQ(f.Recorded().size(), kPupils);
    for (int i = 0; i < f.app.m_session.GetChipCount(); ++i)
        EXPECT_TRUE(f.app.m_session.GetChip(i)->IsWaiting()) << i;
    for (const tile* t : f.doc->m_pWall->Tiles())
        EXPECT_EQ(t->m_number, 0);
    EXPECT_FALSE(f.frame->GetStatusBar()->m_pProgressBar->isVisibleTo(f.frame));
}

TEST(PollGames, APrivatePollTakesAnswersOnlyWhileTheyAreHidden) {
    PollGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivatePoll));
    ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
    f.AnswerAll();
    EXPECT_EQ(f.Status(), "30/30");

    // Totals record the question once, however often they are chosen.
    EXPECT_EQ(f.RecordedCount(), 0);
    ASSERT_TRUE(f.Ribbon(ID_ANSWERS_TOTALS));
    ASSERT_TRUE(f.Ribbon(ID_ANSWERS_TOTALS));
    EXPECT_EQ(f.doc->m_pVotedSet->GetItemCount(), 1);
    EXPECT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Totals);
    EXPECT_EQ(f.Recorded().size(), kPupils);

    // While the wall shows results the handsets' answers are locked.
    f.Press(2, 1);
    f.Tick();
    EXPECT_EQ(f.Answer(2), PollGames::FirstAnswer(2));

    // The chips stand on the tiles they chose.
    ASSERT_TRUE(f.Ribbon(ID_ANSWERS_CHIPS));
    EXPECT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Chips);
    for (int id = 1; id <= kPupils; ++id) {
        const CChip* chip = f.app.m_session.FindChip(id);
        EXPECT_TRUE(chip->IsOnWall()) << id;
        const tile* chosen = f.doc->m_pWall->Tiles()[chip->GetChoice()];
        EXPECT_TRUE(chosen->m_chips.contains(const_cast<CChip*>(chip))) << id;
    }

    // Change View goes round to hidden: the chips go aside and the pupils may answer again.
    ASSERT_TRUE(f.Ribbon(ID_CHANGE_VIEW));
    EXPECT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
    EXPECT_EQ(f.doc->m_strBanner, GetText(1771));
    EXPECT_TRUE(f.app.m_session.FindChip(2)->IsStacked());
    f.Press(2, 1);
    f.Tick();
    EXPECT_EQ(f.Answer(2), 1);

    // Stopping records the page's last answers (the tiles lose their numbers: compare the tiles).
    const int chosen = f.app.m_session.FindChip(2)->GetChoice();
    const int before = f.Recorded().value(2);
    EXPECT_EQ(before, PollGames::FirstAnswer(2));
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    EXPECT_EQ(f.Recorded().value(2), 1);
    EXPECT_EQ(f.RecordedText(2), f.doc->m_pWall->Tiles()[chosen]->m_faceText);
}

TEST(PollGames, APrivatePollsChipsViewShowsTheChipsOnTheTilesWithoutTheTotalsBadges) {
    PollGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivatePoll));
    // One pupil on each tile, whose chip leaves part of its badge's place free.
    for (int id = 1; id <= 3; ++id)
        f.Press(id, PollGames::FirstAnswer(id));
    f.Tick();
    CZephkoraView* view = f.ViewOf(f.doc);
    const CWall& wall = *f.doc->m_pWall;
    // The page as the view shows it, once the chips have reached their places.
    auto shot = [&] {
        PlaceChipsAtTheirTargets(f.app.m_session);
        // Past the banner and the badges' fading in.
        f.clock.ticks += 6000;
        for (int i = 0; i < 22; ++i)
            view->repaint();
        return view->grab().toImage();
    };
    // The points of a tile's badge that no chip covers.
    auto uncovered = [&](const tile* t) {
        QList<QPoint> points;
        const CRect badge = t->GetBadgeRect();
        for (int y = badge.top; y < badge.bottom; ++y)
            for (int x = badge.left; x < badge.right; ++x) {
                bool covered = false;
                for (int i = 0; i < f.app.m_session.GetChipCount() && !covered; ++i) {
                    const CChip* chip = f.app.m_session.GetChip(i);
                    covered = x >= chip->m_x - 2 && x < chip->m_x + chip->m_size + 2 && y >= chip->m_y - 2 &&
                              y < chip->m_y + chip->m_size + 2;
                }
                if (!covered)
                    points << QPoint(x, y);
            }
        return points;
    };
    auto differing = [](const QImage& a, const QImage& b, const QList<QPoint>& points) {
        int n = 0;
        for (const QPoint& p : points)
            n += a.pixelColor(p) != b.pixelColor(p) ? 1 : 0;
        return n;
    };

    const QImage hidden = shot();
    ASSERT_TRUE(f.Ribbon(ID_ANSWERS_TOTALS));
    const QImage totals = shot();
    ASSERT_TRUE(f.Ribbon(ID_ANSWERS_CHIPS));
    ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Chips);
    const QImage chips = shot();
    QDir().mkpath(QStringLiteral("test-output/games"));
    EXPECT_TRUE(chips.save(QStringLiteral("test-output/games/poll_private_chips.png")));

    for (const tile* t : wall.Tiles()) {
        ASSERT_EQ(t->m_chips.size(), 1);
        const QList<QPoint> clear = uncovered(t);
        ASSERT_GT(clear.size(), 20) << "the chips cover the badge's place";
        // The totals view shows the count; the chips view shows the tile as the hidden view does.
        EXPECT_GT(differing(hidden, totals, clear), 20);
        EXPECT_EQ(differing(hidden, chips, clear), 0) << "a badge over tile " << t->m_number;
    }
}
