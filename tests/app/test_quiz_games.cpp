// A whole private quiz in the main window: thirty pupils answer three question pages with their
// keypads, behind the first-generation receiver and its simulated radio, through the receiver's own
// quiz keys and screens and the session's poll tick; the teacher shows the
// totals and the chips, turns the page, and lets the quiz turn the last one by itself once every
// pupil has answered. The question set holds every answer given while answers were open, page by
// page. The pages with their counts and with the chips on the answers are kept as pictures.

#include "SessionTestSupport.h"

#include "handsets/FirstGenHidReceiver.h"
#include "results/Student.h"
#include "services/CommandIds.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"

#include <QDir>
#include <QPixmap>

namespace {

constexpr int kPupils = 30;
constexpr int kPages = 3;
// The first-generation keypad's codes of the digits 1..4, and the cursor keys.
constexpr BYTE kDigitKeys[] = {0, 14, 9, 4, 13};
constexpr BYTE kLeft = 18;
constexpr BYTE kX = 17;

// A question page: the question, four answers standing in reverse order of their roles, the option
// count tile.
void FillQuizPage(CWall& wall, int page) {
    wall.DeleteAllTiles();
    wall.SetType(WizardKind::Quiz);
    wall.m_columns = 4;
    wall.m_rows = 3;
    wall.m_colour.SetRGB(230, 240, 250);
    tile* question = wall.AddTile(0, 0, 4, 1);
    question->m_code = 30;
    question->m_faceText = QStringLiteral("Question %1").arg(page + 1);
    question->m_shape = 3;
    question->m_faceFill.SetRGB(40, 60, 140);
    question->m_faceTextColour.SetRGB(255, 255, 255);
    question->UpdateShades();
    for (int i = 0; i < 4; ++i) {
        tile* t = wall.AddTile(3 - i, 1, 1, 1);
        t->m_code = 10 + i;
        t->m_faceText = QStringLiteral("Answer %1").arg(QChar(char16_t(u'A' + i)));
        t->m_shape = 3;
        t->m_faceFill.SetRGB(BYTE(60 + 40 * i), 150, BYTE(210 - 40 * i));
        t->m_faceTextColour.SetRGB(255, 255, 255);
        t->UpdateShades();
    }
    wall.AddTile(0, 2, 1, 1)->m_code = 23;
    wall.UpdateAllShades();
}

struct QuizGames : SessionFixture<CInterface_KV1_HID> {
    SimulatedFirstGenReceiver sim;

    QuizGames() {
        // The receiver is there now: the driver starts again on it and runs its set-up.
        app.m_session.SetCurrentReceiver(nullptr);
        EXPECT_EQ(driver.Initialise(&app.m_session), 1);
        app.m_session.SetCurrentReceiver(&driver);
        for (int i = 0; i < 400 && driver.IsSetupPending(); ++i)
            Tick();
        EXPECT_FALSE(driver.IsSetupPending());
        // The pages are added first: a page added to a quiz comes from the wizard.
        for (int page = 1; page < kPages; ++page)
            doc->OnPageAdd();
        for (int page = 0; page < kPages; ++page)
            FillQuizPage(*doc->m_pages[size_t(page)], page);
        doc->OnPageFirst();
        for (int id = 1; id <= kPupils; ++id)
            app.m_session.ConnectHandset(id, -1, true, 0);
    }

    // The answer each pupil gives on a page: 1..4 in turn, shifted from page to page.
    static int AnswerOn(int page, int handset) { return 1 + (handset + page) % 4; }

    // One key of a pupil's keypad, read on the session's next tick.
    void Press(int handset, BYTE key) {
        sim.InjectKey(handset, key);
        Tick();
    }
    // Every pupil answers the page: even handsets with the digit, odd ones with the cursor
    // (left from no highlight reaches option 4, each further left one less) and X.
    void AnswerAll(int page) {
        for (int id = 1; id <= kPupils; ++id) {
            const int answer = AnswerOn(page, id);
            if (id % 2 == 0) {
                Press(id, kDigitKeys[answer]);
            } else {
                for (int n = 0; n < 5 - answer; ++n)
                    Press(id, kLeft);
                Press(id, kX);
            }
        }
        lastAnswerTick = clock.ticks;
        Tick();
    }
    uint32_t lastAnswerTick = 0;
    // The number of the answer the pupil chose on the current page, 0 for none.
    int Answer(int handset) const {
        const CChip* chip = app.m_session.FindChip(handset);
        const CWall* wall = doc->m_pWall;
        if (!chip || !chip->HasChoice() || chip->GetChoice() >= wall->Tiles().size())
            return 0;
        return wall->Tiles()[chip->GetChoice()]->m_code - 9;
    }
    // The answers the question set holds for a page, by handset, as answer numbers.
    QMap<int, int> Recorded(int page) const {
        QMap<int, int> answers;
        const auto* set = dynamic_cast<const CQuestionSet*>(doc->m_pVotedSet);
        const CRecord* record = set ? set->GetRecord(page) : nullptr;
        if (!record)
            return answers;
        // The answer index is the answer tile's role - 10.
        for (const auto& [pupil, entry] : record->GetEntries())
            for (int i = 0; i < app.m_session.GetChipCount(); ++i)
                if (const CChip* chip = app.m_session.GetChip(i);
                    chip->GetStudent() && chip->GetStudent()->m_id == pupil && entry.m_answerIndex >= 0)
                    answers[chip->m_handset] = entry.m_answerIndex + 1;
        return answers;
    }
    QMap<int, int> Expected(int page) const {
        QMap<int, int> answers;
        for (int id = 1; id <= kPupils; ++id)
            answers[id] = AnswerOn(page, id);
        return answers;
    }
    void Shoot(const QString& name) {
        QDir().mkpath(QStringLiteral("test-output/games"));
        for (int i = 0; i < 40; ++i)
            Tick();
        QCoreApplication::processEvents();
        const QPixmap page = ViewOf(doc)->grab();
        EXPECT_FALSE(page.isNull());
        EXPECT_TRUE(page.save(QStringLiteral("test-output/games/") + name));
    }
};

} // namespace

TEST(QuizGames, APrivateQuizOverThreePagesKeepsEveryAnswer) {
    QuizGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivateQuiz));
    ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
    // Every quiz page went into the question set before the game started: each page points at
    // its own record.
    const auto* set = dynamic_cast<const CQuestionSet*>(f.doc->m_pVotedSet);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetItemCount(), kPages);
    for (int k = 0; k < kPages; ++k)
        EXPECT_EQ(f.doc->GetPage(k)->m_record, set->GetRecord(k)) << k;
    // The answers are numbered by role.
    for (const tile* t : f.doc->m_pWall->Tiles())
        EXPECT_EQ(t->m_number, t->IsQuizAnswerTile() ? t->m_code - 9 : 0);

    // Page 1: everybody answers; the chips go to the side stack.
    f.AnswerAll(0);
    for (int id = 1; id <= kPupils; ++id) {
        EXPECT_EQ(f.Answer(id), QuizGames::AnswerOn(0, id)) << id;
        EXPECT_TRUE(f.app.m_session.FindChip(id)->IsStacked()) << id;
    }

    // The totals: the page is recorded, and the answers are locked.
    ASSERT_TRUE(f.Ribbon(ID_ANSWERS_TOTALS));
    EXPECT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Totals);
    EXPECT_EQ(f.Recorded(0), f.Expected(0));
    f.Shoot(QStringLiteral("quiz_private_totals.png"));
    const int highlighted = f.app.m_session.FindChip(3)->m_selection;
    f.Press(2, kDigitKeys[1]);
    f.Press(3, kLeft);
    f.Tick();
    EXPECT_EQ(f.Answer(2), QuizGames::AnswerOn(0, 2));
    EXPECT_EQ(f.app.m_session.FindChip(3)->m_selection, highlighted);

    // The chips stand on the answers they chose.
    ASSERT_TRUE(f.Ribbon(ID_ANSWERS_CHIPS));
    EXPECT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Chips);
    for (int id = 1; id <= kPupils; ++id) {
        const CChip* chip = f.app.m_session.FindChip(id);
        EXPECT_TRUE(chip->IsOnWall()) << id;
        const tile* chosen = f.doc->m_pWall->Tiles()[chip->GetChoice()];
        EXPECT_TRUE(chosen->m_chips.contains(const_cast<CChip*>(chip))) << id;
    }
    f.Shoot(QStringLiteral("quiz_private_chips.png"));

    // Change View goes round to hidden: the chips go back to the side stack and the answers open
    // again; a pupil changes his mind.
    ASSERT_TRUE(f.Ribbon(ID_CHANGE_VIEW));
    EXPECT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_TRUE(f.app.m_session.FindChip(id)->IsStacked()) << id;
    const int changed = QuizGames::AnswerOn(0, 2) % 4 + 1;
    f.Press(2, kDigitKeys[changed]);
    EXPECT_EQ(f.Answer(2), changed);

    // The next page: the quiz starts again there, hidden, with nobody answered.
    ASSERT_TRUE(f.Ribbon(ID_PAGE_NEXT));
    ASSERT_EQ(f.doc->m_nPage, 1);
    EXPECT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
    QMap<int, int> firstPage = f.Expected(0);
    firstPage[2] = changed;
    EXPECT_EQ(f.Recorded(0), firstPage);
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_EQ(f.Answer(id), 0) << id;

    // With the quiz option the page turns by itself 4 s after the last pupil answered.
    ASSERT_TRUE(f.Ribbon(ID_QUIZ_OPTION));
    ASSERT_TRUE(f.app.m_session.GetQuizOption());
    f.AnswerAll(1);
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_EQ(f.Answer(id), QuizGames::AnswerOn(1, id)) << id;
    const uint32_t allAnswered = f.lastAnswerTick;
    while (f.doc->m_nPage == 1 && f.clock.ticks - allAnswered < 10000)
        f.Tick();
    ASSERT_EQ(f.doc->m_nPage, 2);
    EXPECT_GE(f.clock.ticks - allAnswered, 4000u);
    EXPECT_LE(f.clock.ticks - allAnswered, 4000u + 2 * 300u);
    EXPECT_EQ(f.Recorded(1), f.Expected(1));

    // The last page, then Stop: every page's answers are in the set.
    f.AnswerAll(2);
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    EXPECT_EQ(f.app.m_session.GetMode(), SessionMode::Idle);
    EXPECT_EQ(f.Recorded(0), firstPage);
    for (int page = 1; page < kPages; ++page)
        EXPECT_EQ(f.Recorded(page), f.Expected(page)) << page;
}

TEST(QuizGames, APublicQuizShowsItsCountsAndTakesChangedAnswers) {
    QuizGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicQuiz));
    ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Totals);
    f.AnswerAll(0);
    f.Shoot(QStringLiteral("quiz_public_counts.png"));
    // A digit changes an answer while the counts show.
    f.Press(4, kDigitKeys[4]);
    f.Tick();
    EXPECT_EQ(f.Answer(4), 4);
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    QMap<int, int> expected = f.Expected(0);
    expected[4] = 4;
    EXPECT_EQ(f.Recorded(0), expected);
}
