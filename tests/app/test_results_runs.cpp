// Whole games in the main window, from the keys of simulated keypads behind the first-generation
// receiver to the result sets they leave: a quiz, a poll, a text game and an answer game. Each set
// is read back as the analysis and the register read it (records and their entries, texts, medals)
// and its class statistics are computed over the pupils who played; a quiz page left and visited
// again gives every chip its choice back; a set removed from the session is freed.

#include "SessionTestSupport.h"

#include "handsets/FirstGenHidReceiver.h"
#include "results/Class.h"
#include "results/Record.h"
#include "results/Student.h"
#include "services/CommandIds.h"
#include "session/TextResource.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <algorithm>

namespace {

constexpr int kPupils = 6;
// The keypad's codes of the digits 0..9, the cursor left and X (send).
constexpr BYTE kDigitKey[10] = {6, 14, 9, 4, 13, 8, 3, 12, 7, 2};
constexpr BYTE kX = 17;
constexpr BYTE kLetterKey = 9; // "2": a, b, c

struct ResultsRuns : SessionFixture<CInterface_KV1_HID> {
    SimulatedFirstGenReceiver sim;

    ResultsRuns() {
        // The receiver is there now: the driver starts again on it and runs its set-up.
        app.m_session.SetCurrentReceiver(nullptr);
        EXPECT_EQ(driver.Initialise(&app.m_session), 1);
        app.m_session.SetCurrentReceiver(&driver);
        for (int i = 0; i < 400 && driver.IsSetupPending(); ++i)
            Tick();
        EXPECT_FALSE(driver.IsSetupPending());
    }
    void Join() {
        for (int id = 1; id <= kPupils; ++id)
            ASSERT_NE(app.m_session.ConnectHandset(id, -1, true, 0), nullptr) << id;
    }
    void Tick(uint32_t ms = 300) {
        clock.ticks += ms;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    void Press(int handset, BYTE key) {
        sim.InjectKey(handset, key);
        Tick();
    }
    CChip* Chip(int handset) const { return app.m_session.FindChip(handset); }
    CStudent* Pupil(int handset) const { return Chip(handset)->GetStudent(); }
    int PupilId(int handset) const { return Chip(handset)->GetStudentId(); }
    // The places the class statistics give for these correct counts, in handset order: most first,
    // equal counts share the first of their places with "=".
    static QStringList Ranks(const std::vector<int>& correct) {
        QStringList ranks;
        for (int c : correct) {
            const int place =
                1 + int(std::count_if(correct.begin(), correct.end(), [c](int o) { return o > c; }));
            const bool shared = std::count(correct.begin(), correct.end(), c) > 1;
            ranks << (shared ? QStringLiteral("=") : QString()) + QString::number(place) +
                         GetOrdinalSuffix(place);
        }
        return ranks;
    }
};

// The answer (1..4) each pupil gives on a quiz page, and the right one of each page.
int QuizAnswer(int page, int handset) {
    return page == 0 ? 1 + handset % 4 : (handset <= 3 ? 1 : 3);
}
constexpr int kRight[2] = {1, 0}; // answer B on the first page, A on the second

} // namespace

TEST(ResultsRuns, AQuizLeavesOneRecordAPageWithEveryAnswerAndRanksTheClass) {
    ResultsRuns f;
    f.doc->OnPageAdd();
    for (int page = 0; page < 2; ++page)
        FillFourAnswerQuizPage(*f.doc->m_pages[size_t(page)], page, kRight[page]);
    f.doc->OnPageFirst();
    f.Join();
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivateQuiz)); // the private quiz
    auto* set = dynamic_cast<CQuestionSet*>(f.doc->m_pVotedSet);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetItemCount(), 2);
    EXPECT_EQ(set->GetPupilCount(), kPupils);
    EXPECT_EQ(set->GetCorrectIndex(0), kRight[0]);

    const auto answerPage = [&f](int page) {
        for (int id = 1; id <= kPupils; ++id)
            f.Press(id, kDigitKey[QuizAnswer(page, id)]);
        f.Tick();
    };
    // The answer shown by the pupil's chip: the role of the tile it chose, as 1..4; 0 none.
    const auto shown = [&f](int id) {
        const CChip* chip = f.Chip(id);
        if (!chip->HasChoice() || chip->GetChoice() >= f.doc->m_pWall->GetTileCount())
            return 0;
        return f.doc->m_pWall->GetTile(chip->GetChoice())->m_code - 9;
    };
    answerPage(0);
    for (int id = 1; id <= kPupils; ++id)
        ASSERT_EQ(shown(id), QuizAnswer(0, id)) << id;

    // The next page starts with nobody answered; its answers are given.
    ASSERT_TRUE(f.Ribbon(ID_PAGE_NEXT));
    ASSERT_EQ(f.doc->m_nPage, 1);
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_EQ(shown(id), 0) << id;
    answerPage(1);

    // Back on the first page every chip has its choice again, in the side stack.
    ASSERT_TRUE(f.Ribbon(ID_PAGE_PREVIOUS));
    ASSERT_EQ(f.doc->m_nPage, 0);
    for (int id = 1; id <= kPupils; ++id) {
        EXPECT_EQ(shown(id), QuizAnswer(0, id)) << id;
        EXPECT_TRUE(f.Chip(id)->IsStacked()) << id;
    }
    // And forward again: the second page's choices come back too.
    ASSERT_TRUE(f.Ribbon(ID_PAGE_NEXT));
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_EQ(shown(id), QuizAnswer(1, id)) << id;
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));

    // Each page's record holds every pupil's answer as the answer's role - 10 and its text.
    std::vector<int> correct;
    for (int id = 1; id <= kPupils; ++id) {
        SCOPED_TRACE(id);
        int right = 0;
        for (int page = 0; page < 2; ++page) {
            const int index = QuizAnswer(page, id) - 1;
            EXPECT_EQ(set->GetAnswerIndex(page, f.PupilId(id)), index) << page;
            EXPECT_EQ(set->GetAnswerText(page, f.PupilId(id)),
                      QStringLiteral("%1%2").arg(QChar(char16_t(u'A' + index))).arg(page + 1));
            EXPECT_EQ(set->IsCorrect(page, f.PupilId(id)), index == kRight[page]) << page;
            right += index == kRight[page] ? 1 : 0;
        }
        correct.push_back(right);
    }

    // The class statistics: every pupil's counters and his place by correct answers.
    set->ComputeStatistics();
    EXPECT_FALSE(set->IsChanged());
    const QStringList ranks = ResultsRuns::Ranks(correct);
    int total = 0;
    for (int id = 1; id <= kPupils; ++id) {
        SCOPED_TRACE(id);
        const CStudent* pupil = f.Pupil(id);
        EXPECT_EQ(pupil->m_correct, correct[size_t(id - 1)]);
        EXPECT_EQ(pupil->m_wrong, 2 - correct[size_t(id - 1)]);
        EXPECT_EQ(pupil->m_unanswered, 0);
        EXPECT_EQ(pupil->GetRankText(), ranks[id - 1]);
        total += correct[size_t(id - 1)];
    }
    EXPECT_EQ(set->m_totalCorrect, total);
    EXPECT_DOUBLE_EQ(set->m_mean, double(total) / kPupils);
    EXPECT_FALSE(set->GetCountStatistics().isEmpty());

    // A set the session removes is freed with its records; the pages and the document that
    // pointed at them must not reach them afterwards (the activity closes at the end).
    const int sets = f.app.m_session.GetResultSetCount();
    ASSERT_EQ(f.app.m_session.RemoveResultSet(set), 1);
    EXPECT_EQ(f.app.m_session.GetResultSetCount(), sets - 1);
    EXPECT_EQ(f.app.m_session.GetResultSet(), nullptr);
    for (int page = 0; page < f.doc->GetPageCount(); ++page) {
        EXPECT_EQ(f.doc->GetPage(page)->m_record, nullptr) << page;
        // A single answer written on the page afterwards goes nowhere.
        SetRecordEntryAnswer(*f.doc->GetPage(page), f.PupilId(1), 0, QStringLiteral("A"), 100);
    }
}

TEST(ResultsRuns, APollKeepsEveryPupilsOptionAndTalliesThem) {
    ResultsRuns f;
    f.doc->m_pWall->SetType(WizardKind::WordGrid);
    f.Join();
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicPoll)); // the public poll
    auto* set = dynamic_cast<CPollSet*>(f.doc->m_pVotedSet);
    ASSERT_NE(set, nullptr);
    // Pupil h answers 1 + h mod 3; handset 6 answers twice and keeps his second answer.
    for (int id = 1; id <= kPupils; ++id)
        f.Press(id, kDigitKey[1 + id % 3]);
    f.Press(6, kDigitKey[3]);
    f.Tick();
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));

    ASSERT_EQ(set->GetItemCount(), 1);
    const auto option = [](int id) { return id == 6 ? 2 : id % 3; };
    int tally[3] = {};
    for (int id = 1; id <= kPupils; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(set->GetAnswerIndex(0, f.PupilId(id)), option(id));
        EXPECT_EQ(set->GetAnswerText(0, f.PupilId(id)), QStringLiteral("T%1").arg(option(id)));
        ++tally[option(id)];
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(set->CountPupilsWithOption(0, k), tally[k]) << k;
    EXPECT_TRUE(set->HasAnyAnswers());
    // The register's option numbers for a pupil.
    set->SetDisplayMode(ResultDisplay::Number);
    EXPECT_EQ(set->FormatPupilAnswers(*f.Pupil(4)), QString::number(option(4) + 1));
    // A poll has no right answers: nobody is ranked above another.
    set->ComputeStatistics();
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_EQ(f.Pupil(id)->m_correct, 0) << id;
    EXPECT_EQ(f.Pupil(1)->GetRankText(), f.Pupil(6)->GetRankText());
}

TEST(ResultsRuns, ATextGameKeepsEveryMessageForItsPupil) {
    ResultsRuns f;
    CWall& wall = *f.doc->m_pWall;
    wall.DeleteAllTiles();
    wall.m_columns = kPupils;
    wall.m_rows = 1;
    for (int i = 0; i < kPupils; ++i)
        wall.AddTile(i, 0, 1, 1)->m_faceText = QStringLiteral("idea %1").arg(i + 1);
    wall.UpdateAllShades();
    wall.SetType(WizardKind::BlankGrid);
    f.Join();
    f.app.ClearTextBank();
    f.app.m_session.SetTextEntryChoice(1); // the messages go into the text bank
    ASSERT_TRUE(f.StartFromRibbon(GameType::Text));
    auto* set = dynamic_cast<CTextSet*>(f.doc->m_pVotedSet);
    ASSERT_NE(set, nullptr);
    // Every pupil sends one message; handset 2 a second one; handset 5 sends nothing typed.
    for (int id = 1; id <= kPupils; ++id) {
        if (id != 5)
            f.Press(id, kLetterKey);
        f.Press(id, kX);
    }
    f.Press(2, kLetterKey);
    f.Press(2, kX);

    // Every message is an entry of the text bank (emptied when the game stops) and a text of
    // its pupil in the set.
    ASSERT_EQ(int(f.app.m_textBank.size()), kPupils);
    int bank = 0;
    for (int id = 1; id <= kPupils; ++id) {
        SCOPED_TRACE(id);
        const QStringList texts = set->Answers().value(f.PupilId(id));
        if (id == 5) {
            EXPECT_TRUE(texts.isEmpty());
            EXPECT_FALSE(set->HasAnswerFrom(f.PupilId(id)));
            continue;
        }
        ASSERT_EQ(texts.size(), id == 2 ? 2 : 1);
        for (const QString& text : texts)
            EXPECT_EQ(text, f.app.m_textBank[bank++]->m_text);
        // The register's line of the pupil's texts.
        QStringList quoted;
        for (const QString& text : texts)
            quoted << QLatin1Char('"') + text + QLatin1Char('"');
        EXPECT_EQ(set->FormatPupilAnswers(*f.Pupil(id)), quoted.join(QLatin1Char(',')));
    }
    EXPECT_EQ(set->GetLongestCount(), 2);
    EXPECT_EQ(set->GetItemCount(), 2);
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    EXPECT_EQ(set->Answers().value(f.PupilId(2)).size(), 2);
}

TEST(ResultsRuns, AnAnswerGameGivesAMedalForEveryAnswerAndRanksByRightOnes) {
    constexpr int kTiles = 3;
    ResultsRuns f;
    // Hidden tiles whose answers are numbers.
    CWall& wall = *f.doc->m_pWall;
    wall.DeleteAllTiles();
    wall.m_columns = kTiles;
    wall.m_rows = 1;
    wall.SetType(WizardKind::WordSearch);
    const auto answer = [](int tileIndex) { return 21 + 11 * tileIndex; };
    for (int i = 0; i < kTiles; ++i) {
        tile* t = wall.AddTile(i, 0, 1, 1);
        t->m_faceText = QString::number(answer(i));
        t->m_shown = 0;
    }
    f.Join();
    ASSERT_TRUE(f.StartFromRibbon(GameType::Answer));
    for (int i = 0; i < 1000 && f.driver.IsSetupPending(); ++i)
        f.Tick();
    // No tile turns while the class answers: every finder gets his medal.
    f.app.m_session.SetRevealThreshold(10);
    auto* table = dynamic_cast<CMedalSet*>(f.doc->m_pVotedSet);
    ASSERT_NE(table, nullptr);
    for (int id = 1; id <= kPupils; ++id)
        ASSERT_EQ(f.Chip(id)->m_textMode, TextEntryMode::Numeric) << id;
    const auto send = [&f](int id, int number) {
        const QString digits = QString::number(number);
        for (const QChar d : digits)
            f.Press(id, kDigitKey[d.digitValue()]);
        f.Press(id, kX);
    };
    // Handsets 1..3 find tile 0 and then tile 1; handset 4 finds tile 2; handset 5 is wrong
    // once; handset 6 sends nothing.
    for (int id = 1; id <= 3; ++id) {
        send(id, answer(0));
        send(id, answer(1));
    }
    send(4, answer(2));
    send(5, 99);
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));

    const std::vector<std::vector<int>> firsts = {{0, 1}, {0, 1}, {0, 1}, {2}, {}, {}};
    EXPECT_EQ(table->m_firstTotal, 7);
    EXPECT_EQ(table->m_secondTotal, 1);
    std::vector<int> correct;
    for (int id = 1; id <= kPupils; ++id) {
        SCOPED_TRACE(id);
        std::vector<int> kinds;
        const auto& entries = table->GetEntries();
        const auto found = entries.find(f.PupilId(id));
        if (found != entries.end())
            for (const CMedal& medal : found->second.m_first)
                kinds.push_back(medal.m_kind);
        EXPECT_EQ(kinds, firsts[size_t(id - 1)]);
        correct.push_back(int(kinds.size()));
        for (int item = 0; item < kTiles; ++item)
            EXPECT_EQ(table->IsCorrect(item, f.PupilId(id)), std::count(kinds.begin(), kinds.end(), item) > 0)
                << item;
    }
    ASSERT_NE(table->GetEntries().count(f.PupilId(5)), 0u);
    EXPECT_EQ(table->GetEntries().at(f.PupilId(5)).m_second.size(), 1);
    EXPECT_EQ(table->CountPupilsWithOption(0, 0), 3);

    table->ComputeStatistics();
    const QStringList ranks = ResultsRuns::Ranks(correct);
    for (int id = 1; id <= kPupils; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(f.Pupil(id)->m_correct, correct[size_t(id - 1)]);
        EXPECT_EQ(f.Pupil(id)->GetRankText(), ranks[id - 1]);
    }
    EXPECT_EQ(f.Pupil(5)->m_wrong, 1);
    EXPECT_EQ(table->m_totalCorrect, 7);
}
