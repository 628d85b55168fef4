// The results review on the colour handsets through the real driver: an analysis window (a test
// document) hands the session's tick to the review, the simulated receiver carries the pupils'
// keys, and the pages each handset is sent are read back with the colour screen decoder. Each test
// gives the review a small set of its own.

#include "ColourReceiverFixture.h"
#include "CommittedCommands.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/MedalSet.h"
#include "results/ResultSets.h"
#include "results/Student.h"
#include "support/ColourScreenDecoder.h"
#include "support/TestDocHosts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace {

using Decoded = ColourScreenDecoder::Command;

constexpr int kRight = 3;
constexpr int kLeft = 19;
constexpr int kExit = 35;
constexpr int kAction = 32;

// The analysis window as the review sees it: its tick dispatches the review keys, its refresh
// sends the review of its set.
class ReviewDocument : private OwnDocHosts, public CVoteDoc {
public:
    ReviewDocument() : CVoteDoc(m_ownHosts) {}
    bool IsResultsDocument() const override { return true; }
    bool IsAnalysisDoc() const override { return true; }
    void OnSessionTick() override {
        if (receiver)
            receiver->DispatchReviewKeys(set, grouping, item, detail);
    }
    void UpdateReceiver() override {
        if (receiver)
            receiver->SendReview(nullptr, set, grouping, item, detail);
    }
    CInterface* receiver = nullptr;
    CRecordSet* set = nullptr;
    AnalysisGrouping grouping = AnalysisGrouping::ByItem;
    int item = 0;
    int detail = 0;
};

// The main window with the analysis window active.
class AnalysisActiveHost : public ReceiverTestHost {
public:
    CDocument* GetActiveDocument() const override { return active; }
    CDocument* active = nullptr;
};

std::string Describe(const Decoded* command) {
    return command ? command->Describe().toStdString() : std::string("<not sent>");
}

class ColourReview : public ColourReceiverTest {
protected:
    ColourReview() : ColourReceiverTest(WithPupils{}) {}
    void SetUp() override {
        ColourReceiverTest::SetUp();
        analysisHost.active = &review;
        session.SetHost(&analysisHost);
        auto owned = std::make_unique<SteppingClock>();
        stepClock = owned.get();
        UseClock(std::move(owned));
        ConnectAndPlay();
        // No game runs while the analysis window is active.
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.m_gameDocument = nullptr;
        review.receiver = &driver;
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
    }
    void TearDown() override {
        driver.SetCommitObserver(nullptr);
        session.RemoveAllResultSets();
        session.RemoveAllChips();
        session.SetHost(&host);
    }
    CChip* Join(int handset) {
        CChip* chip = session.ConnectHandset(handset, -1, true, 0);
        EXPECT_NE(chip, nullptr);
        EXPECT_NE(chip ? chip->GetStudent() : nullptr, nullptr);
        return chip;
    }
    int PupilOf(const CChip* chip) const { return chip->GetStudent()->m_id; }
    // A set the session owns, under review in the analysis window.
    CRecordSet* Review(int category) {
        auto made = CreateGameResultSet(category);
        CRecordSet* set = made.get();
        session.AddResultSet(std::move(made));
        review.set = set;
        return set;
    }
    static CMedalSet* Medals(CRecordSet* set) { return dynamic_cast<CMedalSet*>(set); }
    // A medal set of ten items under review: three right and twelve wrong for the pupil (more
    // than the axis holds), two unanswered.
    void ReviewMedals(CChip* pupil) {
        CRecordSet* set = Review(2);
        Medals(set)->m_itemCount = 10;
        for (int i = 0; i < 3; ++i)
            Medals(set)->AddMedal(PupilOf(pupil), i);
        for (int i = 0; i < 12; ++i)
            Medals(set)->AddSecondMedal(PupilOf(pupil), i);
        Medals(set)->SetCounter(PupilOf(pupil), 2);
    }
    // A question record of a choice set: its text, options, right option and the pupils' choices
    // (pupil id, option).
    static CRecord* Ask(CRecordSet* set, const QString& text, const QStringList& options, int correct,
                        std::initializer_list<std::pair<int, int>> answers = {}) {
        auto record = std::make_unique<CRecord>();
        record->m_question = text;
        record->m_options = options;
        record->m_optionCount = int(options.size());
        record->m_correctIndex = correct;
        for (const auto& [pupil, answer] : answers) {
            CRecordEntry& entry = record->GetEntry(pupil);
            entry.m_answerIndex = answer;
            entry.m_answerText = options.value(answer);
        }
        CRecord* kept = record.get();
        dynamic_cast<CChoiceSet*>(set)->AppendRecord(std::move(record));
        return kept;
    }
    // The analysis window shows its set: every handset gets the stored pages (a new handset
    // session first) and then its first page.
    void Show() {
        stepClock->step = 5;
        review.UpdateReceiver();
        stepClock->step = 0;
        ASSERT_EQ(session.GetCurrentReceiver(), &driver);
    }
    void Press(int handset, int key) {
        sim.InjectKeys({{handset, key}});
        ASSERT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= 1; }));
        session.PollTick(&review);
    }
    const Decoded* Last(int handset) const { return screens.LastScreen(handset); }
    size_t SentTo(int handset) const { return screens.Screens(handset).size(); }
    // The page a handset's screen selects with register 0.
    static int PageBlock(const Decoded* screen) {
        for (const auto& r : screen->registers)
            if (r.reg == 0)
                return r.value;
        return -1;
    }

    AnalysisActiveHost analysisHost;
    ReviewDocument review;
    ColourScreenDecoder screens;
    SteppingClock* stepClock = nullptr;
};

TEST_F(ColourReview, AxisStepAndMaximumFollowTheItemCount) {
    const struct {
        int total, step, divisions, maximum;
    } cases[] = {{1, 1, 1, 1}, {10, 2, 5, 10}, {11, 5, 3, 15}, {100, 20, 5, 100}, {0, 1, 0, 0}};
    Join(5);
    for (const auto& c : cases) {
        SCOPED_TRACE("items " + std::to_string(c.total));
        CRecordSet* set = Review(2);
        Medals(set)->m_itemCount = c.total;
        screens.Clear();
        Show();
        EXPECT_EQ(driver.GetReviewAxisMaximum(), c.maximum);
        int divisions = -1;
        EXPECT_EQ(CInterface_KV2_HID::GetReviewAxisStep(c.total, &divisions), c.step);
        EXPECT_EQ(divisions, c.divisions);

        // The labels 0, step, ... right-aligned on x 13, d pixels apart from y 110.
        const Decoded* labels = screens.Block(5);
        ASSERT_NE(labels, nullptr);
        const int d = c.divisions ? 62 / c.divisions : 0;
        ASSERT_EQ(int(labels->texts.size()), c.divisions + 1) << Describe(labels);
        for (int k = 0; k <= c.divisions; ++k) {
            const auto& label = labels->texts[size_t(k)];
            EXPECT_EQ(label.text, QString::number(c.step * k));
            EXPECT_EQ(label.id, 15 + k);
            EXPECT_EQ(label.y, 110 - d * k);
            EXPECT_EQ(label.x, std::max(0, 13 - driver.MeasureText(label.text, 0)));
        }
        // The rules, the axis, the base line and one tick per division.
        const Decoded* axis = screens.Block(4);
        ASSERT_NE(axis, nullptr);
        ASSERT_TRUE(axis->Has(0x1B00)) << Describe(axis);
        std::vector<int> expected = {0xA0, 0,  15, 159,        15 + 0x80, 0,   39,  159,       39 + 0x80,
                                     0xA1, 0,  14, 159,        14 + 0x80, 0,   38,  159,       38 + 0x80,
                                     16,   50, 16, 116 + 0x80, 12,        112, 156, 112 + 0x80};
        for (int k = 1; k <= c.divisions; ++k)
            expected.insert(expected.end(), {14, 112 - d * k, 15, 112 - d * k + 0x80});
        EXPECT_EQ(axis->All(0x1B00)[0].operands, expected);
        session.RemoveResultSet(set);
    }
}

TEST_F(ColourReview, MedalSummaryShowsMarksRankAndBarsUpToTheMaximum) {
    CChip* first = Join(5);
    CChip* second = Join(6);
    ReviewMedals(first);
    first->GetStudent()->m_rankText = QStringLiteral("=2nd");
    second->GetStudent()->m_rankText = QStringLiteral("10th of 30");
    Show();

    const Decoded* labels = screens.Block(7);
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->TextList(), (QStringList{"summary", "Rank", "", "Marks", ""}));
    EXPECT_EQ(labels->FindText(6)->x, 3);
    EXPECT_EQ(labels->FindText(7)->x, 36);
    EXPECT_EQ(labels->FindText(9)->x, 116);
    for (int icon = 0; icon < 3; ++icon) {
        const Decoded* block = screens.Block(1 + icon);
        ASSERT_NE(block, nullptr);
        ASSERT_TRUE(block->Has(0x12)) << Describe(block);
        EXPECT_EQ(block->All(0x12)[0].operands[0], 2 + icon);
    }

    const Decoded* screen = Last(5);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->valid) << Describe(screen);
    EXPECT_EQ(screen->flags & 0x0F, 0) << "the first page is a fresh screen";
    EXPECT_TRUE(screen->HasRegister(0, 0, 8));
    EXPECT_EQ(screen->TextOf(9, 0x50), "3/10");
    EXPECT_EQ(screen->TextOf(7, 0x50), "=2nd");
    // Bars from y 111: right 61 x 3 / 10 high; wrong over the maximum, full height and flagged;
    // unanswered 61 x 2 / 10.
    const auto bars = screen->All(0x11);
    ASSERT_EQ(bars.size(), 3u) << Describe(screen);
    EXPECT_EQ(bars[0].operands, (std::vector<int>{10, 19, 111 - 18, 58, 111, 14}));
    EXPECT_EQ(bars[1].operands, (std::vector<int>{11, 64, (111 - 61) | 0x80, 103, 111, 12}));
    EXPECT_EQ(bars[2].operands, (std::vector<int>{12, 109, 111 - 12, 149, 111, 9}));

    // No medal at all: the medal table counts every item unanswered, which is the only bar.
    const Decoded* other = Last(6);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->TextOf(9, 0x50), "0/10");
    EXPECT_EQ(other->TextOf(7, 0x50), "10th of 30");
    EXPECT_TRUE(other->Has(0x11));

    // The medal review has one page: its keys send nothing.
    const size_t before = SentTo(5);
    Press(5, kRight);
    EXPECT_EQ(SentTo(5), before);
}

TEST_F(ColourReview, PollReviewPagesThroughTheQuestionsRoundTheEnds) {
    CChip* chip = Join(7);
    CRecordSet* set = Review(1);
    const int pupil = PupilOf(chip);
    Ask(set, "Colour?", {"red", "a much longer answer that needs a few lines of text"}, -1, {{pupil, 1}});
    Ask(set, "Size?", {"small", "big"}, -1);
    Ask(set, "Shape?", {"round", "square"}, -1, {{pupil, 0}});
    Show();

    // One page per answer text, no answer first: the first question's options, then the later
    // questions' own ("small", "big", "round", "square"), so that each answer shows its own text.
    const auto& firsts = driver.GetReviewPageFirst();
    ASSERT_EQ(firsts.size(), 7u);
    ASSERT_NE(screens.Block(firsts[5]), nullptr);
    EXPECT_EQ(screens.Block(firsts[5])->TextOf(21), "round");
    const Decoded* none = screens.Block(firsts[0]);
    ASSERT_NE(none, nullptr);
    ASSERT_NE(none->FindText(21), nullptr) << Describe(none);
    EXPECT_EQ(none->TextOf(21), "no answer");
    EXPECT_EQ(none->FindText(21)->font, 0x80);
    EXPECT_EQ(none->FindText(21)->y, 64);
    EXPECT_TRUE(none->Has(0x01));
    // The long answer in middle-font lines, 13 pixels apart and centred as a group.
    const int lines = driver.GetReviewPageCount()[2] - 1;
    ASSERT_GE(lines, 2);
    for (int i = 0; i < lines; ++i) {
        const Decoded* line = screens.Block(firsts[2] + 1 + i);
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->texts.size(), 1u);
        EXPECT_EQ(line->texts[0].font, 0x40);
        EXPECT_EQ(line->texts[0].y, (112 - 13 * lines) / 2 + 16 + 13 * i);
    }
    // The arrows' keys.
    const Decoded* keys = screens.Block(3);
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->All(0x61).size(), 4u) << Describe(keys);
    EXPECT_EQ(keys->All(0x61)[0].operands, (std::vector<int>{13, 32}));
    EXPECT_EQ(keys->All(0x61)[3].operands, (std::vector<int>{14, 3}));

    const struct {
        int key;
        const char* title;
        int answerPage;
    } steps[] = {{-1, "1/3", 2},     {kRight, "2/3", 0}, {kExit, "3/3", 5},
                 {kRight, "1/3", 2}, {kLeft, "3/3", 5},  {kAction, "2/3", 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.title);
        if (s.key >= 0)
            Press(7, s.key);
        const Decoded* screen = Last(7);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->TextOf(0, 0x50), s.title);
        EXPECT_EQ(PageBlock(screen), firsts[size_t(s.answerPage)]) << Describe(screen);
        EXPECT_TRUE(screen->HasRegister(1, 1, 3));
        EXPECT_EQ(screen->flags & 0x0F, s.key < 0 ? 0 : 1);
    }
}

TEST_F(ColourReview, LinkSetReviewPagesThroughEveryPagesItemsWithTheirOwnOptions) {
    CChip* chip = Join(9);
    const int pupil = PupilOf(chip);
    CRecordSet* set = Review(6);
    // Items of an opinion game with options of their own; the pupil's choices differ.
    Ask(set, "Homework", {"never", "always"}, -1, {{pupil, 0}});
    Ask(set, "Sport", {"never", "always"}, -1);
    Ask(set, "Trips", {"no", "yes"}, -1, {{pupil, 1}});
    Show();
    const auto& firsts = driver.GetReviewPageFirst();
    ASSERT_EQ(firsts.size(), 5u);
    const char* const texts[] = {"no answer", "never", "always", "no", "yes"};
    for (size_t k = 0; k < 5; ++k) {
        ASSERT_NE(screens.Block(firsts[k]), nullptr) << k;
        EXPECT_EQ(screens.Block(firsts[k])->TextOf(21), texts[k]) << k;
    }
    const struct {
        const char* title;
        int answerPage;
    } pages[] = {{"1/3", 1}, {"2/3", 0}, {"3/3", 4}, {"1/3", 1}};
    for (size_t i = 0; i < std::size(pages); ++i) {
        SCOPED_TRACE(pages[i].title);
        if (i > 0)
            Press(9, kRight);
        const Decoded* screen = Last(9);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->TextOf(0, 0x50), pages[i].title);
        EXPECT_EQ(PageBlock(screen), firsts[size_t(pages[i].answerPage)]) << Describe(screen);
    }
}

TEST_F(ColourReview, OneQuestionPollIgnoresThePagingKeys) {
    Join(8);
    CRecordSet* set = Review(1);
    Ask(set, "Only?", {"yes", "no"}, -1);
    Show();
    const size_t before = SentTo(8);
    ASSERT_GT(before, 0u);
    for (int key : {kRight, kLeft, kExit, kAction})
        Press(8, key);
    EXPECT_EQ(SentTo(8), before);
}

TEST_F(ColourReview, OneQuestionQuizPagesBetweenSummaryAndQuestion) {
    CChip* right = Join(9);
    CChip* wrong = Join(10);
    CChip* silent = Join(11);
    CRecordSet* set = Review(3);
    Ask(set, "Two and two?", {"three", "four", "five"}, 1, {{PupilOf(right), 1}, {PupilOf(wrong), 2}});
    Show();

    ASSERT_EQ(driver.GetReviewPageFirst().size(), 2u);
    const int page = driver.GetReviewPageFirst()[1];
    const Decoded* header = screens.Block(page);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->TextOf(0), "Q 1/1");
    ASSERT_NE(screens.Block(page + 1), nullptr);
    EXPECT_EQ(screens.Block(page + 1)->TextOf(21), "Two and two?");
    EXPECT_EQ(screens.Block(page + 1)->FindText(21)->y, 24);

    // The summary: score in percent and marks of the one question.
    const struct {
        int handset;
        const char* score;
        const char* marks;
    } summaries[] = {{9, "100%", "1/1"}, {10, "0%", "0/1"}, {11, "0%", "0/1"}};
    for (const auto& s : summaries) {
        const Decoded* screen = Last(s.handset);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->HasRegister(0, 0, 11)) << Describe(screen);
        EXPECT_EQ(screen->TextOf(7, 0x50), s.score);
        EXPECT_EQ(screen->TextOf(9, 0x50), s.marks);
        EXPECT_EQ(screen->All(0x11).size(), 1u);
    }

    // Right to the question, right again back to the summary, left to the question.
    const struct {
        int key;
        bool summary;
    } steps[] = {{kRight, false}, {kRight, true}, {kLeft, false}, {kLeft, true}};
    for (const auto& s : steps) {
        Press(10, s.key);
        const Decoded* screen = Last(10);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(PageBlock(screen), s.summary ? 0 : page) << Describe(screen);
    }

    // On the question page each pupil sees his own answer's blocks: the right icon alone for the
    // right answer, both icons with the answer and the right one below otherwise.
    for (CChip* chip : {right, wrong, silent})
        Press(chip->m_handset, kRight);
    const Decoded* rightScreen = Last(9);
    const Decoded* wrongScreen = Last(10);
    const Decoded* silentScreen = Last(11);
    ASSERT_TRUE(rightScreen && wrongScreen && silentScreen);
    EXPECT_TRUE(rightScreen->HasRegister(2, 4, 1));
    EXPECT_TRUE(wrongScreen->HasRegister(2, 4, 2));
    auto answerBlock = [&](const Decoded* screen) -> const Decoded* {
        for (const auto& r : screen->registers)
            if (r.reg == 3)
                return screens.Block(r.value);
        return nullptr;
    };
    ASSERT_NE(answerBlock(rightScreen), nullptr);
    EXPECT_EQ(answerBlock(rightScreen)->TextOf(25), "four");
    ASSERT_NE(answerBlock(wrongScreen), nullptr);
    EXPECT_EQ(answerBlock(wrongScreen)->TextOf(25), "five");
    ASSERT_NE(answerBlock(silentScreen), nullptr);
    EXPECT_EQ(answerBlock(silentScreen)->TextOf(25), "no answer");
}

TEST_F(ColourReview, ASetWithoutItemsShowsItsSummaryWithoutDivisionsOrBars) {
    Join(12);
    Review(3);
    Show();
    const Decoded* screen = Last(12);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->TextOf(7, 0x50), "-");
    EXPECT_EQ(screen->TextOf(9, 0x50), "0/0");
    EXPECT_FALSE(screen->Has(0x11));
    ASSERT_NE(screens.Block(8), nullptr);
    EXPECT_EQ(screens.Block(8)->TextList(), QStringList{"0"});
}

TEST_F(ColourReview, ASetOfAnotherKindGetsThePleaseWaitScreenOnce) {
    CChip* chip = Join(13);
    Review(4);
    auto pleaseWaits = [&] {
        int count = 0;
        for (const Decoded& c : screens.Commands())
            count += c.TextList().contains("PLEASE WAIT") ? 1 : 0;
        return count;
    };
    Show();
    EXPECT_EQ(pleaseWaits(), 1);
    Show();
    EXPECT_EQ(pleaseWaits(), 1);
    // One pupil asked for: his identity screen.
    screens.Clear();
    driver.SendReview(chip, review.set, AnalysisGrouping::ByItem, 0, 0);
    const Decoded* screen = Last(13);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->HasRegister(0, 5, 1)) << Describe(screen);

    // A review that starts again clears the mark.
    CRecordSet* poll = Review(1);
    Ask(poll, "Q", {"a"}, -1);
    Show();
    Review(4);
    screens.Clear();
    Show();
    EXPECT_EQ(pleaseWaits(), 1);
}

TEST_F(ColourReview, KeysJoinNewHandsetsAndLeaveARunningGameAlone) {
    CChip* chip = Join(14);
    CRecordSet* set = Review(1);
    Ask(set, "A", {"x"}, -1);
    Ask(set, "B", {"y"}, -1);
    Show();
    ASSERT_EQ(Last(14)->TextOf(0, 0x50), "1/2");

    // A key of a handset the session does not know joins it.
    Press(40, kRight);
    EXPECT_NE(session.FindChip(40), nullptr);

    // While a game runs its keys are its own.
    session.SetMode(SessionMode::Running);
    size_t before = SentTo(14);
    driver.QueueKey(CKeyCom{0, kRight, 14, 0, 0});
    driver.DispatchReviewKeys(set, AnalysisGrouping::ByItem, 0, 0);
    driver.ClearKeyQueue();
    EXPECT_EQ(SentTo(14), before);
    session.SetMode(SessionMode::Unused);

    // A set the session deleted is no longer reviewed.
    session.RemoveResultSet(set);
    review.set = nullptr;
    before = SentTo(14);
    Press(14, kRight);
    EXPECT_EQ(SentTo(14), before);
    EXPECT_EQ(driver.GetReviewSet(), nullptr);
    EXPECT_EQ(chip->m_screenState, 0);
}

TEST_F(ColourReview, ThirtyPupilsPageThroughTheirOwnAnswersAndAJoiningHandsetStartsAfresh) {
    CRecordSet* set = Review(3);
    CRecord* one = Ask(set, "One", {"a", "b", "c"}, 0);
    Ask(set, "Two", {"a", "b"}, 1);
    Ask(set, "Three", {"x", "y"}, 0);
    std::vector<CChip*> chips;
    for (int handset = 1; handset <= 30; ++handset) {
        CChip* chip = Join(handset);
        chips.push_back(chip);
        // Pupil k answers the first question with option k mod 4 (3 is none).
        if (handset % 4 != 3)
            one->GetEntry(PupilOf(chip)).m_answerIndex = handset % 4;
    }
    Show();
    for (CChip* chip : chips) {
        ASSERT_NE(Last(chip->m_handset), nullptr) << chip->m_handset;
        EXPECT_EQ(PageBlock(Last(chip->m_handset)), 0);
        Press(chip->m_handset, kRight);
        const Decoded* screen = Last(chip->m_handset);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(PageBlock(screen), driver.GetReviewPageFirst()[1]);
        const int option = chip->m_handset % 4;
        const QString expected = option == 3 ? QStringLiteral("no answer") : QString(QChar('a' + option));
        const Decoded* answer = nullptr;
        for (const auto& r : screen->registers)
            if (r.reg == 3)
                answer = screens.Block(r.value);
        ASSERT_NE(answer, nullptr) << chip->m_handset;
        EXPECT_EQ(answer->TextOf(25), expected) << chip->m_handset;
    }

    // A handset that joins the receiver's session while the analysis window is active gets its
    // first page as a fresh screen.
    sim.Inject({0xE8, 17});
    ASSERT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= 1; }));
    session.PollTick(&review);
    const Decoded* joined = Last(17);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(PageBlock(joined), 0);
    EXPECT_EQ(joined->flags & 0x0F, 0);
    EXPECT_EQ(joined->TextOf(7, 0x50), "0%");
}

TEST_F(ColourReview, AQuizTooLongForTheStoredBlocksKeepsWholePagesWithinThem) {
    CChip* chip = Join(15);
    CRecordSet* set = Review(3);
    for (int q = 0; q < 60; ++q)
        Ask(set, QStringLiteral("Question number %1 is long enough for two lines of text").arg(q + 1),
            {"one", "two", "three", "four"}, q % 4);
    Show();
    const auto& firsts = driver.GetReviewPageFirst();
    const auto& counts = driver.GetReviewPageCount();
    ASSERT_GT(firsts.size(), 2u);
    EXPECT_LT(firsts.size(), 61u);
    for (int block : screens.BlockNumbers())
        EXPECT_LT(block, 512);
    // Every page that was kept has all of its blocks.
    for (size_t page = 1; page < firsts.size(); ++page)
        for (int b = firsts[page]; b < firsts[page] + counts[page]; ++b)
            EXPECT_NE(screens.Block(b), nullptr) << b;
    // Left from the summary goes to the last page kept.
    Press(15, kLeft);
    EXPECT_EQ(PageBlock(Last(15)), firsts.back());
    EXPECT_EQ(chip->m_screenState, int(firsts.size()) - 1);
}

// Every kind of review, stored pages and each pupil's pages as he turns them, sends exactly the
// commands recorded here.
TEST_F(ColourReview, EachKindOfReviewSendsTheCommandsItAlwaysSent) {
    CommittedCommands sent;
    driver.SetCommitObserver([&](const COutCom& c) {
        screens.Add(c);
        sent.Add(c);
    });
    CChip* first = Join(5);
    CChip* second = Join(6);
    CChip* third = Join(7);
    first->GetStudent()->m_rankText = QStringLiteral("=2nd");
    second->GetStudent()->m_rankText = QStringLiteral("10th of 30");
    const struct Case {
        const char* kind;
        std::function<void()> play;
        std::string record;
    } cases[] = {
        {"medals",
         [&] {
             ReviewMedals(first);
             Show();
             Press(5, kRight);
         },
         "12:773ff72b150684eb"},
        {"questions",
         [&] {
             CRecordSet* set = Review(3);
             Ask(set, "Two and two?", {"three", "four", "five"}, 1,
                 {{PupilOf(first), 1}, {PupilOf(second), 2}});
             Ask(set, "A question long enough to wrap onto a second line of the page", {"yes", "no"}, 0,
                 {{PupilOf(third), 1}});
             Show();
             for (int handset : {5, 6, 7, 5, 7})
                 Press(handset, kRight);
             Press(6, kLeft);
         },
         "39:1ec99e2349eea47e"},
        {"poll",
         [&] {
             CRecordSet* set = Review(1);
             Ask(set, "Colour?", {"red", "a much longer answer that needs a few lines of text"}, -1,
                 {{PupilOf(first), 1}});
             Ask(set, "Shape?", {"round", "square"}, -1, {{PupilOf(second), 0}});
             Show();
             Press(5, kRight);
             Press(6, kLeft);
         },
         "17:ef13af925b4dd00f"},
        {"another kind",
         [&] {
             Review(4);
             Show();
             Show();
             driver.SendReview(third, review.set, AnalysisGrouping::ByItem, 0, 0);
         },
         "15:2b9b784b15eb9d1a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        sent.Clear();
        c.play();
        EXPECT_EQ(sent.Record(), c.record);
    }
}

} // namespace
