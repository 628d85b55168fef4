// A whole private quiz on thirty colour handsets through the real session, the real quiz game and
// the real colour driver behind the simulated receiver: every handset leaves the introduction with
// its first key and answers with the key of its digit; the answers are locked while the view shows
// them; the next page sends the question data again; the question set keeps every answer given
// while answers were open, page by page.

#include "ColourReceiverFixture.h"
#include "games/Games.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/ResultSets.h"
#include "results/Student.h"
#include "support/ColourScreenDecoder.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

namespace {

constexpr int kPupils = 30;
// The colour handset's keys carrying the digits 1..6.
constexpr int kColourDigit[7] = {0, 1, 9, 17, 25, 33, 39};
constexpr int kSetColours = 0x22;

void BuildQuizPage(CWall& wall, int answers) {
    wall.SetType(WizardKind::Quiz);
    wall.m_columns = 4;
    wall.m_rows = 4;
    tile* question = wall.AddTile(0, 0, 4, 1);
    question->m_code = 30;
    question->m_faceText = QStringLiteral("Question");
    for (int i = 0; i < answers; ++i) {
        tile* t = wall.AddTile(i % 4, 1 + i / 4, 1, 1);
        t->m_code = 10 + i;
        t->m_faceText = QStringLiteral("Answer %1").arg(i + 1);
    }
    wall.AddTile(3, 3, 1, 1)->m_code = 19 + answers;
}

class ColourQuizGame : public ColourReceiverTest {
protected:
    ColourQuizGame() : ColourReceiverTest(WithPupils{}) {}
    void SetUp() override {
        ColourReceiverTest::SetUp();
        // The class list the pupils' answers are kept for.
        auto owned = std::make_unique<SteppingClock>();
        stepClock = owned.get();
        UseClock(std::move(owned));
        ConnectAndPlay();
        session.SetCurrentGame(nullptr);
        BuildQuizPage(first, 4);
        BuildQuizPage(second, 6);
        pages = {&first, &second};
        auto made = CreateGameResultSet(3);
        set = made.get();
        session.AddResultSet(std::move(made));
        for (int id = 1; id <= kPupils; ++id)
            ASSERT_NE(session.ConnectHandset(id, -1, true, 0), nullptr);
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
    }
    void TearDown() override {
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr);
        session.RemoveAllChips();
    }
    // The private quiz starts on the page as the document starts it: the data sent again.
    void Play(CWall* page) {
        CGame* game = session.GetGameOfType(GameType::PrivateQuiz);
        ASSERT_NE(game, nullptr);
        game->Attach(&session);
        session.SetCurrentGame(game);
        driver.BindGame(page, game, CRect(0, 0, 800, 600), &pages);
        driver.ClearQuizSentFlag();
        stepClock->step = 5;
        session.StartGame(page);
        stepClock->step = 0;
        ASSERT_TRUE(driver.IsQuizDataSent());
        ASSERT_EQ(session.GetGameMode(), GameDisplay::Hidden);
    }
    void Press(int handset, int key) {
        sim.InjectKeys({{handset, key}});
        Tick(1);
    }
    static int AnswerOn(int page, int handset) { return 1 + (handset + page) % (page == 0 ? 4 : 6); }
    // Every handset: a key to leave the introduction, then its answer.
    void AnswerAll(int page) {
        for (int id = 1; id <= kPupils; ++id) {
            Press(id, 32);
            Press(id, kColourDigit[AnswerOn(page, id)]);
        }
    }
    // The answers the set keeps for a page, by handset, as answer numbers.
    QMap<int, int> Recorded(int page, const CWall&) const {
        QMap<int, int> answers;
        const auto* choices = dynamic_cast<const CChoiceSet*>(set);
        const CRecord* record = choices ? choices->GetRecord(page) : nullptr;
        if (!record)
            return answers;
        for (const auto& [pupil, entry] : record->GetEntries())
            for (int i = 0; i < session.GetChipCount(); ++i)
                if (const CChip* chip = session.GetChip(i);
                    chip->GetStudentId() == pupil && entry.m_answerIndex >= 0)
                    answers[chip->m_handset] = entry.m_answerIndex + 1;
        return answers;
    }
    QMap<int, int> Expected(int page) const {
        QMap<int, int> answers;
        for (int id = 1; id <= kPupils; ++id)
            answers[id] = AnswerOn(page, id);
        return answers;
    }

    SteppingClock* stepClock = nullptr;
    CWall first, second;
    QList<CWall*> pages;
    CRecordSet* set = nullptr;
    ColourScreenDecoder screens;
};

TEST_F(ColourQuizGame, ThirtyHandsetsAnswerTwoPagesAndTheSetKeepsEveryAnswer) {
    Play(&first);
    AnswerAll(0);
    for (int id = 1; id <= kPupils; ++id) {
        SCOPED_TRACE(id);
        const CChip* chip = session.FindChip(id);
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(first.GetTile(chip->GetChoice())->m_code - 9, AnswerOn(0, id));
        EXPECT_TRUE(chip->IsStacked());
        // The handset's last command highlights its answer's row.
        const auto* last = screens.LastScreen(id);
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(last->All(kSetColours).size(), 1u);
        EXPECT_EQ(last->All(kSetColours)[0].operands.at(0), 17 + AnswerOn(0, id));
    }

    // The teacher shows the totals: the page is recorded and the handsets' answers are locked.
    session.SetGameMode(GameDisplay::Totals, &first);
    session.StoreWallAnswers(&first, 0);
    for (int id = 1; id <= 5; ++id)
        Press(id, kColourDigit[AnswerOn(0, id) % 4 + 1]); // another answer
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(first.GetTile(session.FindChip(id)->GetChoice())->m_code - 9, AnswerOn(0, id)) << id;
    EXPECT_EQ(Recorded(0, first), Expected(0));

    // The next page: the data go out again and every handset starts from the introduction.
    session.SetGameMode(GameDisplay::Hidden, &first);
    screens.Clear();
    Play(&second);
    ASSERT_NE(screens.Block(21), nullptr);
    for (int id = 1; id <= kPupils; ++id) {
        EXPECT_FALSE(session.FindChip(id)->m_screenShown) << id;
        EXPECT_FALSE(session.FindChip(id)->HasChoice()) << id;
    }
    AnswerAll(1);
    session.StoreWallAnswers(&second, 1);
    EXPECT_EQ(Recorded(1, second), Expected(1));
    // The first page's answers are still there.
    EXPECT_EQ(Recorded(0, first), Expected(0));
}

} // namespace
