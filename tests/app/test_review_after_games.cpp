// Whole link games in the main window, then their review on the handsets: thirty keypads give
// their opinions on two pages of a private opinion game, thirty colour handsets pair the keywords
// of a public match; the teacher stops each game, and the analysis window (a test document
// standing in for it) hands the game's link set to the receiver. Each pupil is sent his own
// answers as the set's page records keep them: the keypads the window's item, the colour
// handsets pages they step through with their keys.

#include "SessionTestSupport.h"
#include "app/support/ColourClassSupport.h"
#include "handsets/SessionReceivers.h"
#include "services/CommandIds.h"
#include "support/TestDocHosts.h"

#include "document/VoteDoc.h"
#include "handsets/FirstGenHidReceiver.h"
#include "handsets/KV2Receiver.h"
#include "results/Student.h"
#include "services/TextHelpers.h"
#include "support/ColourScreenDecoder.h"
#include "support/SimulatedColourReceiver.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QMap>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int kPupils = 30;

// The analysis window as the review sees it: its tick dispatches the review keys, its refresh
// sends the review of its set.
class AnalysisDocument : private OwnDocHosts, public CVoteDoc {
public:
    AnalysisDocument() : CVoteDoc(m_ownHosts) {}
    bool IsResultsDocument() const override { return true; }
    bool IsAnalysisDoc() const override { return true; }
    void OnSessionTick() override {
        if (receiver)
            receiver->DispatchReviewKeys(set, grouping, item, 0);
    }
    void UpdateReceiver() override {
        if (receiver)
            receiver->SendReview(nullptr, set, grouping, item, 0);
    }
    CInterface* receiver = nullptr;
    CRecordSet* set = nullptr;
    AnalysisGrouping grouping = AnalysisGrouping::ByItem;
    int item = 0;
};

// ---- a private opinion over two pages on keypads ----

constexpr int kDigitKey[10] = {6, 14, 9, 4, 13, 8, 3, 12, 7, 2};
constexpr int kDownKey = 10;
const QStringList kFirstChoices = {"never", "rarely", "sometimes", "often", "always"};
const QStringList kSecondChoices = {"no", "maybe", "yes"};

// An opinion page: the choices along the top row, the topics below them.
void FillOpinionPage(CWall& wall, const QStringList& choices, const QStringList& topics) {
    wall.DeleteAllTiles();
    wall.SetType(WizardKind::OpinionBoard);
    const int n = int(choices.size());
    wall.m_columns = std::max(4 * n, 12);
    wall.m_rows = std::max(int(topics.size()), 6) + 1;
    for (int k = 0; k < n; ++k) {
        tile* t = wall.AddTile(4 * k, 0, 4, 1);
        t->m_faceText = choices[k];
        t->m_code = 400 + k;
        t->m_locked = 1;
    }
    for (int i = 0; i < int(topics.size()); ++i) {
        tile* t = wall.AddTile(4 * (n / 2), i + 1, 4, 1);
        t->m_faceText = topics[i];
        t->m_code = 410;
    }
    wall.UpdateAllShades();
}

// The real keypad driver; the review's choices and waiting patterns are written down on the way.
class ReviewingKeypadDriver : public CInterface_KV1_HID {
public:
    void ShowReviewChoice(CChip* chip, QString first, QString second) override {
        if (chip)
            choices[chip->m_handset] = second;
        title = first;
        CInterface_KV1_HID::ShowReviewChoice(chip, first, second);
    }
    void PlaySignalPattern() override {
        ++waiting;
        CInterface_KV1_HID::PlaySignalPattern();
    }
    QMap<int, QString> choices;
    QString title;
    int waiting = 0;
};

struct KeypadHolder {
    SimulatedFirstGenReceiver sim;
};

struct KeypadOpinionReview : KeypadHolder, SessionFixture<ReviewingKeypadDriver> {
    KeypadOpinionReview() {
        FillOpinionPage(*doc->m_pWall, kFirstChoices, {"Homework helps", "School starts early", "We read"});
        doc->OnPageAdd();
        FillOpinionPage(*doc->m_pWall, kSecondChoices, {"Trips", "Sport"});
        doc->OnPageFirst();
        for (int id = 1; id <= kPupils; ++id)
            app.m_session.ConnectHandset(id, -1, true, 0);
    }
    // The first page's opinions: every choice in turn along the class, shifted per topic.
    static int FirstPageOpinion(int handset, int topic) { return (handset + topic) % 5; }
};

// ---- a public match on colour handsets ----

constexpr int kPairs = 5;
constexpr int kMatchDigitKey[6] = {7, 1, 9, 17, 25, 33};
constexpr int kLetterKey[5] = {2, 37, 28, 18, 17};
constexpr int kExitKey = 35;
constexpr int kRightKey = 3;
constexpr int kLeftKey = 19;
const QStringList kMatches = {"miaow", "woof", "moo", "hoot", "buzz"};

struct ColourHolder {
    SimulatedColourReceiver sim;
};

struct ColourMatchReview : ColourHolder, SessionFixture<CRecordingDriver> {
    SteppingClock stepClock;
    ColourScreenDecoder screens;

    ColourMatchReview() {
        CWall& wall = *doc->m_pWall;
        wall.DeleteAllTiles();
        wall.SetType(WizardKind::MatchPairs);
        wall.m_columns = 4;
        wall.m_rows = kPairs;
        const QStringList keywords = {"dog", "cat", "cow", "bee", "owl"};
        for (int i = 0; i < kPairs; ++i) {
            tile* k = wall.AddTile(0, i, 1, 1);
            k->m_code = 151 + i;
            k->m_faceText = keywords[i];
            tile* m = wall.AddTile(2, i, 1, 1);
            m->m_code = 101 + i;
            m->m_faceText = kMatches[i];
        }
        // The colour receiver takes over from the fixture's driver.
        ConnectColourClass(app.m_session, stepClock, kPupils);
    }
    ~ColourMatchReview() {
        Driver().SetCommitObserver(nullptr);
        StopColourClass(app.m_session, stepClock);
    }
    CInterface_KV2_HID& Driver() { return ColourReceiverOf(app.m_session); }
    // Every pupil presses the key the function gives for his handset; one tick of the document
    // (the game's while it runs, else the analysis window's).
    template <typename KeyOf> void EveryPupil(KeyOf keyOf, CDocument* active = nullptr) {
        ASSERT_TRUE(PressOnEveryHandset(sim, Driver(), kPupils, keyOf));
        stepClock.now += 300;
        if (active)
            app.m_session.PollTick(active);
        else
            frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    // The twenty first pupils pair keyword i with match (i + 1) mod 5, the ten others with match i.
    static int PairOf(int handset, int keyword) { return handset <= 20 ? (keyword + 1) % kPairs : keyword; }
    // The page a handset's screen selects with register 0.
    static int PageBlock(const ColourScreenDecoder::Command* screen) {
        for (const auto& r : screen->registers)
            if (r.reg == 0)
                return r.value;
        return -1;
    }
    // Every pupil's screen shows the question's number and, on the page it selects, the text of
    // the answer the set's record of the question keeps for him.
    void ExpectOwnAnswers(CRecordSet& set, int question, int questions) {
        SCOPED_TRACE(question);
        for (int id = 1; id <= kPupils; ++id) {
            const ColourScreenDecoder::Command* screen = screens.LastScreen(id);
            ASSERT_NE(screen, nullptr) << id;
            EXPECT_EQ(screen->TextOf(0, 0x50), QStringLiteral("%1/%2").arg(question + 1).arg(questions))
                << id;
            const ColourScreenDecoder::Command* shown = screens.Block(PageBlock(screen));
            ASSERT_NE(shown, nullptr) << id;
            const int answer = set.GetAnswerIndex(question, app.m_session.FindChip(id)->GetStudentId());
            EXPECT_EQ(shown->TextOf(21),
                      answer < 0 ? QStringLiteral("no answer") : set.GetOptionText(question, answer))
                << id;
        }
    }
    // The analysis window shows the set: the stored pages and every pupil's first page.
    void Review(AnalysisDocument& analysis, CRecordSet* set) {
        analysis.receiver = &Driver();
        analysis.set = set;
        Driver().SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
        stepClock.step = 5;
        analysis.UpdateReceiver();
        stepClock.step = 0;
    }
};

} // namespace

TEST(ReviewAfterGames, KeypadsReviewTheirOpinionsOfBothPagesOfAPrivateOpinionGame) {
    KeypadOpinionReview f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivateOpinion));
    ASSERT_EQ(f.app.m_session.GetRunningGameType(), GameType::PrivateOpinion);
    for (int i = 0; i < 1000 && f.driver.IsSetupPending(); ++i)
        f.Tick();
    ASSERT_FALSE(f.driver.IsSetupPending());

    // The first page: every pupil gives each of the three topics an opinion.
    for (int topic = 0; topic < 3; ++topic) {
        for (int id = 1; id <= kPupils; ++id)
            f.sim.InjectKey(id, kDigitKey[KeypadOpinionReview::FirstPageOpinion(id, topic) + 1]);
        f.Tick();
        for (int id = 1; id <= kPupils; ++id)
            f.sim.InjectKey(id, kDownKey);
        f.Tick();
    }
    ASSERT_TRUE(f.Ribbon(ID_CHANGE_VIEW));
    // The second page: only the odd handsets say "yes" to its first topic.
    ASSERT_TRUE(f.Ribbon(ID_PAGE_NEXT));
    ASSERT_EQ(f.doc->m_nPage, 1);
    for (int id = 1; id <= kPupils; id += 2)
        f.sim.InjectKey(id, kDigitKey[3]);
    f.Tick();
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));

    // Each page keeps its opinions in a set of its own.
    auto* first = dynamic_cast<CLinkSet*>(f.doc->GetPage(0)->m_recordSet);
    auto* second = dynamic_cast<CLinkSet*>(f.doc->m_pVotedSet);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    // The review reads a page's items as its questions, without a right option.
    EXPECT_EQ(second->GetSetType(), 1);
    ASSERT_EQ(first->GetItemCount(), 3);
    ASSERT_EQ(second->GetItemCount(), 2);
    EXPECT_EQ(second->GetItemText(0), "Trips");
    EXPECT_EQ(second->GetOptionCount(0), 3);
    EXPECT_EQ(second->GetCorrectIndex(0), -1);

    AnalysisDocument analysis;
    analysis.receiver = &f.driver;
    // Each of the window's items: every pupil sees his own choice for it, nothing where he gave
    // none; the second page's opinions are not the first page's.
    const struct {
        CLinkSet* set;
        int item;
    } items[] = {{first, 0}, {first, 1}, {first, 2}, {second, 0}, {second, 1}};
    for (const auto& shown : items) {
        SCOPED_TRACE(QStringLiteral("%1 page, item %2")
                         .arg(shown.set == first ? "first" : "second")
                         .arg(shown.item)
                         .toStdString());
        f.driver.choices.clear();
        analysis.set = shown.set;
        analysis.item = shown.item;
        analysis.UpdateReceiver();
        EXPECT_EQ(f.driver.title, GetText(1025) + QLatin1Char(' ') + QString::number(shown.item + 1));
        ASSERT_EQ(f.driver.choices.size(), kPupils);
        for (int id = 1; id <= kPupils; ++id) {
            QString expected;
            if (shown.set == first)
                expected = kFirstChoices[KeypadOpinionReview::FirstPageOpinion(id, shown.item)];
            else if (shown.item == 0 && id % 2)
                expected = kSecondChoices[2];
            EXPECT_EQ(f.driver.choices[id], expected) << id;
        }
    }
    analysis.set = first;
    // Grouped by pupil, the first question under the window's item number.
    f.driver.choices.clear();
    analysis.grouping = AnalysisGrouping::ByPupil;
    analysis.item = 3;
    analysis.UpdateReceiver();
    EXPECT_EQ(f.driver.title, GetText(1025) + QStringLiteral(" 4"));
    EXPECT_EQ(f.driver.choices.value(7), kFirstChoices[KeypadOpinionReview::FirstPageOpinion(7, 0)]);
    // No such item: the waiting pattern, and no choices.
    f.driver.choices.clear();
    analysis.grouping = AnalysisGrouping::ByItem;
    analysis.item = 5;
    const int waiting = f.driver.waiting;
    analysis.UpdateReceiver();
    EXPECT_EQ(f.driver.waiting, waiting + 1);
    EXPECT_TRUE(f.driver.choices.isEmpty());

    // The review's screens reach the receiver on the analysis window's ticks.
    analysis.item = 0;
    const size_t written = f.sim.Written().size();
    analysis.UpdateReceiver();
    for (int i = 0; i < 200 && f.sim.Written().size() < written + kPupils; ++i)
        f.Tick(&analysis);
    EXPECT_GE(f.sim.Written().size(), written + kPupils);
}

TEST(ReviewAfterGames, ColourHandsetsPageThroughTheirPairsOfAPublicMatch) {
    ColourMatchReview f;
    f.stepClock.step = 5;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicMatch));
    f.stepClock.step = 0;
    ASSERT_EQ(f.app.m_session.GetRunningGameType(), GameType::PublicMatch);
    f.EveryPupil([](int) { return kExitKey; });
    for (int i = 0; i < kPairs; ++i) {
        f.EveryPupil([i](int) { return kLetterKey[i]; });
        f.EveryPupil([i](int id) { return kMatchDigitKey[ColourMatchReview::PairOf(id, i) + 1]; });
    }
    f.stepClock.step = 5;
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    f.stepClock.step = 0;
    auto* set = dynamic_cast<CLinkSet*>(f.doc->m_pVotedSet);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetItemCount(), kPairs);

    AnalysisDocument analysis;
    f.Review(analysis, set);

    // One stored page per answer: none, then the matches in the page's order, each in large type.
    const std::vector<int> firsts = f.Driver().GetReviewPageFirst();
    ASSERT_EQ(firsts.size(), size_t(kPairs + 1));
    for (int k = 0; k < kPairs; ++k) {
        const ColourScreenDecoder::Command* page = f.screens.Block(firsts[size_t(k + 1)]);
        ASSERT_NE(page, nullptr) << k;
        EXPECT_EQ(page->TextOf(21), kMatches[k]) << k;
    }
    // Each pupil's screen: the keyword's number among five and the page of his own match.
    auto expectKeyword = [&f, &firsts](int keyword) {
        SCOPED_TRACE(keyword);
        for (int id = 1; id <= kPupils; ++id) {
            const ColourScreenDecoder::Command* screen = f.screens.LastScreen(id);
            ASSERT_NE(screen, nullptr) << id;
            EXPECT_EQ(screen->TextOf(0, 0x50), QStringLiteral("%1/%2").arg(keyword + 1).arg(kPairs)) << id;
            EXPECT_EQ(ColourMatchReview::PageBlock(screen),
                      firsts[size_t(ColourMatchReview::PairOf(id, keyword) + 1)])
                << id;
        }
    };
    expectKeyword(0);
    // The pupils' keys page forwards, and backwards round the first keyword to the last.
    f.EveryPupil([](int) { return kRightKey; }, &analysis);
    expectKeyword(1);
    f.EveryPupil([](int) { return kLeftKey; }, &analysis);
    f.EveryPupil([](int) { return kLeftKey; }, &analysis);
    expectKeyword(kPairs - 1);
    f.ExpectOwnAnswers(*set, kPairs - 1, kPairs);
}

TEST(ReviewAfterGames, ColourHandsetsPageThroughTheirRankingOfAPublicRank) {
    constexpr int kDown = 11, kUp = 13, kSubmit = 32, kMode = 35, kTiles = 6;
    ColourMatchReview f;
    // Six tiles to rank, three by two.
    CWall& wall = *f.doc->m_pWall;
    wall.DeleteAllTiles();
    wall.m_columns = 3;
    wall.m_rows = 2;
    const QStringList names = {"apples", "pears", "plums", "cherries", "grapes", "figs"};
    for (int i = 0; i < kTiles; ++i)
        wall.AddTile(i % 3, i / 3, 1, 1)->m_faceText = names[i];
    wall.UpdateAllShades();
    wall.SetType(WizardKind::BlankGrid);
    f.stepClock.step = 5;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicRank));
    f.stepClock.step = 0;
    ASSERT_EQ(f.app.m_session.GetRunningGameType(), GameType::PublicRank);

    // Pupils 1..20 carry "figs" to the top, the others keep the list's order; all submit.
    // The others send key 0, which the game takes no notice of.
    auto firstTwenty = [](int key) { return [key](int id) { return id <= 20 ? key : 0; }; };
    f.EveryPupil([=](int) { return kDown; });
    for (int step = 0; step < kTiles - 1; ++step)
        f.EveryPupil(firstTwenty(kDown));
    f.EveryPupil(firstTwenty(kMode));
    for (int step = 0; step < kTiles - 1; ++step)
        f.EveryPupil(firstTwenty(kUp));
    f.EveryPupil([=](int) { return kSubmit; });
    f.stepClock.step = 5;
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    f.stepClock.step = 0;
    auto* set = dynamic_cast<CLinkSet*>(f.doc->m_pVotedSet);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetItemCount(), kTiles);
    // The two groups' rankings differ on the first item.
    ASSERT_NE(set->GetAnswerIndex(0, f.app.m_session.FindChip(1)->GetStudentId()),
              set->GetAnswerIndex(0, f.app.m_session.FindChip(30)->GetStudentId()));

    AnalysisDocument analysis;
    f.Review(analysis, set);
    f.ExpectOwnAnswers(*set, 0, kTiles);
    for (int item = 1; item < kTiles; ++item) {
        f.EveryPupil([=](int) { return kRightKey; }, &analysis);
        f.ExpectOwnAnswers(*set, item, kTiles);
    }
    // Past the last item, round to the first.
    f.EveryPupil([=](int) { return kRightKey; }, &analysis);
    f.ExpectOwnAnswers(*set, 0, kTiles);
}
