// A whole poll in the main window and then its review on the handsets: thirty keypads behind the
// real first-generation driver answer through the session's poll tick, the teacher stops the
// game, and the analysis window (a test document standing in for it) shows the poll's set: every
// pupil is sent his own choice, and a paging key from a handset the session had not met joins it.

#include "SessionTestSupport.h"
#include "support/TestDocHosts.h"

#include "document/VoteDoc.h"
#include "handsets/FirstGenHidReceiver.h"
#include "results/Student.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QMap>

namespace {

constexpr BYTE kDigitKeys[] = {0, 14, 9, 4};
constexpr int kPupils = 30;

// The real driver; the review's choices it draws are written down on the way.
class ReviewingKeypadDriver : public CInterface_KV1_HID {
public:
    void ShowReviewChoice(CChip* chip, QString first, QString second) override {
        if (chip)
            choices[chip->m_handset] = second;
        title = first;
        CInterface_KV1_HID::ShowReviewChoice(chip, first, second);
    }
    QMap<int, QString> choices;
    QString title;
};

class AnalysisDocument : private OwnDocHosts, public CVoteDoc {
public:
    AnalysisDocument() : CVoteDoc(m_ownHosts) {}
    bool IsResultsDocument() const override { return true; }
    bool IsAnalysisDoc() const override { return true; }
    void OnSessionTick() override {
        if (receiver)
            receiver->DispatchReviewKeys(set, AnalysisGrouping::ByItem, 0, 0);
    }
    void UpdateReceiver() override {
        if (receiver)
            receiver->SendReview(nullptr, set, AnalysisGrouping::ByItem, 0, 0);
    }
    CInterface* receiver = nullptr;
    CRecordSet* set = nullptr;
};

struct ReceiverHolder {
    SimulatedFirstGenReceiver sim;
};

struct ReviewGames : ReceiverHolder, SessionFixture<ReviewingKeypadDriver> {
    ReviewGames() {
        FillSamplePage(*doc->m_pWall);
        doc->m_pWall->SetType(WizardKind::WordGrid);
        for (int id = 1; id <= kPupils; ++id)
            app.m_session.ConnectHandset(id, -1, true, 0);
    }
    static int FirstAnswer(int handset) { return 1 + handset % 3; }
};

} // namespace

TEST(ReviewGames, ThirtyKeypadsAnswerAPollThenEachSeesHisOwnChoice) {
    ReviewGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicPoll));
    for (int i = 0; i < 1000 && f.driver.IsSetupPending(); ++i)
        f.Tick();
    ASSERT_FALSE(f.driver.IsSetupPending());
    for (int id = 1; id <= kPupils; ++id)
        f.sim.InjectKey(id, kDigitKeys[ReviewGames::FirstAnswer(id)]);
    f.Tick();
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));

    // The poll's set as the game left it: one question whose options are the numbered tiles.
    auto* set = dynamic_cast<CPollSet*>(f.doc->m_pVotedSet);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetItemCount(), 1);
    ASSERT_EQ(set->GetRecord(0)->GetEntryCount(), kPupils);
    QStringList options;
    for (int k = 0; k < set->GetOptionCount(0); ++k)
        options << set->GetOptionText(0, k);
    ASSERT_GE(options.size(), 3);

    AnalysisDocument analysis;
    analysis.receiver = &f.driver;
    analysis.set = set;
    const size_t written = f.sim.Written().size();
    analysis.UpdateReceiver();
    ASSERT_EQ(f.driver.choices.size(), kPupils);
    EXPECT_EQ(f.driver.title, GetText(1025) + QStringLiteral(" 1"));
    // The three tiles of one row are numbered 1, 2, 3 in list order: the digit names the tile.
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_EQ(f.driver.choices[id], options[ReviewGames::FirstAnswer(id) - 1]) << id;
    // Thirty screens reach the receiver on the following ticks.
    for (int i = 0; i < 200 && f.sim.Written().size() < written + kPupils; ++i)
        f.Tick(&analysis);
    EXPECT_GE(f.sim.Written().size(), written + kPupils);

    // A key of a handset the session has not met joins it during the review.
    f.sim.InjectKey(40, 19);
    f.Tick(&analysis);
    EXPECT_NE(f.app.m_session.FindChip(40), nullptr);
}
