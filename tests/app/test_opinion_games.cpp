// Whole opinion games in the main window. Thirty keypads behind the real first-generation driver
// give their opinions on two pages of a private game through the session's poll tick; the teacher
// shows the opinions (the wall arranges itself and is kept as a picture), the next page starts
// without the opinions of the first, and the game's link set keeps each page's records. Thirty
// colour handsets behind the real colour driver move their pointers in a public game whose wall
// follows every key, and on boards the wizard made the count badges leave every topic's text in
// sight, at every window size.

#include "SessionTestSupport.h"
#include "app/support/ColourClassSupport.h"
#include "app/support/TileTextInk.h"
#include "handsets/SessionReceivers.h"
#include "services/CommandIds.h"

#include "handsets/FirstGenHidReceiver.h"
#include "handsets/KV2Receiver.h"
#include "results/Student.h"
#include "support/SimulatedColourReceiver.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <QDir>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int kDigitKey[10] = {6, 14, 9, 4, 13, 8, 3, 12, 7, 2};
constexpr int kDown = 10;
constexpr int kPupils = 30;

// An opinion page: the choices along the top, the topics in the middle column below.
void FillOpinionPage(CWall& wall, const QStringList& choices, const QStringList& topics) {
    wall.DeleteAllTiles();
    wall.SetType(WizardKind::OpinionBoard);
    wall.m_colour.SetRGB(235, 240, 250);
    const int n = int(choices.size());
    wall.m_columns = std::max(4 * n, 12);
    wall.m_rows = std::max(int(topics.size()), 6) + 1;
    for (int k = 0; k < n; ++k) {
        tile* t = wall.AddTile(4 * k, 0, 4, 1);
        t->m_faceText = choices[k];
        t->m_code = 400 + k;
        t->m_locked = 1;
        t->m_shape = 3;
        t->m_faceFill.SetHSV(float(k * 360 / n), 0.5f, 0.4f);
        t->m_faceTextColour.SetRGB(240, 240, 240);
        t->UpdateShades();
    }
    for (int i = 0; i < int(topics.size()); ++i) {
        tile* t = wall.AddTile(4 * (n / 2), i + 1, 4, 1);
        t->m_faceText = topics[i];
        t->m_code = 410;
        t->m_shape = 3;
        t->m_faceFill.SetRGB(250, 250, 250);
        t->UpdateShades();
    }
    wall.UpdateAllShades();
}

struct ReceiverHolder {
    SimulatedFirstGenReceiver sim;
};

struct OpinionGames : ReceiverHolder, SessionFixture<CInterface_KV1_HID> {
    OpinionGames() {
        FillOpinionPage(
            *doc->m_pWall, {"never", "rarely", "sometimes", "often", "always"},
            {"Homework helps", "School starts too early", "Lunch is long enough", "We read at home"});
        doc->OnPageAdd();
        FillOpinionPage(*doc->m_pWall, {"no", "maybe", "yes"}, {"Trips", "Sport", "Music"});
        doc->OnPageFirst();
        for (int id = 1; id <= kPupils; ++id)
            app.m_session.ConnectHandset(id, -1, true, 0);
    }

    void Press(int handset, int key) { sim.InjectKey(handset, key); }
    CChip* Chip(int handset) const { return app.m_session.FindChip(handset); }
    // Every pupil gives topic after topic the choice that opinion(pupil, topic) names.
    template <class Opinion> void AnswerAll(int topics, Opinion opinion) {
        for (int topic = 0; topic < topics; ++topic) {
            for (int id = 1; id <= kPupils; ++id)
                Press(id, kDigitKey[opinion(id, topic) + 1]);
            Tick();
            for (int id = 1; id <= kPupils; ++id)
                Press(id, kDown);
            Tick();
        }
    }
    const CLinkSet* LinkSet() const { return dynamic_cast<const CLinkSet*>(doc->m_pVotedSet); }
    // The answer the link set (the game's, unless another is given) keeps for the pupil of the
    // handset on a topic (the page's topics in the order recorded), -2 when none is kept.
    int Recorded(int topic, int handset, const CLinkSet* from = nullptr) const {
        const CLinkSet* set = from ? from : LinkSet();
        const CRecord* record = set ? set->GetRecord(topic) : nullptr;
        const CChip* chip = Chip(handset);
        if (!record || !chip || !chip->GetStudent() || !record->HasEntry(chip->GetStudent()->m_id))
            return -2;
        return record->GetEntries().at(chip->GetStudent()->m_id).m_answerIndex;
    }
    QImage Shoot(const QString& name) {
        // The session's tick lays the arranged wall out again.
        Tick();
        PlaceChipsAtTheirTargets(app.m_session);
        CZephkoraView* view = ViewOf(doc);
        // The badges fade in over 20 drawings; the last shows them at rest.
        for (int i = 0; i < 22; ++i)
            view->repaint();
        const QImage shot = frame->grab().toImage();
        const QString folder = QDir::current().filePath(QStringLiteral("test-output/games"));
        QDir().mkpath(folder);
        EXPECT_TRUE(shot.save(folder + QLatin1Char('/') + name));
        return shot;
    }
};

// Topic 0: everyone "never"; topic 1: everyone "always"; topic 2: half "never", half "often";
// topic 3: the five choices in turn.
int FirstPageOpinion(int id, int topic) {
    switch (topic) {
    case 0:
        return 0;
    case 1:
        return 4;
    case 2:
        return id % 2 ? 0 : 3;
    default:
        return id % 5;
    }
}

// ---- the colour handsets ----

struct ColourReceiverHolder {
    SimulatedColourReceiver sim;
};

struct ColourOpinionGames : ColourReceiverHolder, SessionFixture<CRecordingDriver> {
    SteppingClock stepClock;

    ColourOpinionGames() {
        FillOpinionPage(*doc->m_pWall, {"never", "rarely", "sometimes", "often", "always"},
                        {"Homework helps", "School starts too early"});
        // The colour receiver takes over from the fixture's driver.
        ConnectColourClass(app.m_session, stepClock, kPupils);
    }
    ~ColourOpinionGames() { StopColourClass(app.m_session, stepClock); }
    CInterface_KV2_HID& Driver() { return ColourReceiverOf(app.m_session); }
    // Every pupil presses the key the function gives for his handset; one tick.
    template <typename KeyOf> void EveryPupil(KeyOf keyOf) {
        ASSERT_TRUE(PressOnEveryHandset(sim, Driver(), kPupils, keyOf));
        stepClock.now += 300;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    const CLinkSet* LinkSet() const { return dynamic_cast<const CLinkSet*>(doc->m_pVotedSet); }
    // The answer the link set keeps for the pupil of the handset on a topic, -2 when none is kept.
    int Recorded(int topic, int handset) const {
        const CLinkSet* set = LinkSet();
        const CRecord* record = set ? set->GetRecord(topic) : nullptr;
        const CChip* chip = app.m_session.FindChip(handset);
        if (!record || !chip || !chip->GetStudent() || !record->HasEntry(chip->GetStudent()->m_id))
            return -2;
        return record->GetEntries().at(chip->GetStudent()->m_id).m_answerIndex;
    }
};

// The opinion board as the wizard makes it of the choices and topics.
void GenerateBoard(CWall& wall, const QStringList& choices, const QStringList& topics) {
    CWizardSettings settings;
    settings.kind = WizardKind::OpinionBoard;
    settings.colourText1 = choices.join(QLatin1Char('\n'));
    for (const QString& topic : topics) {
        wiztile entry;
        entry.text = topic;
        settings.entries.append(entry);
    }
    wall.DeleteAllTiles();
    ASSERT_TRUE(GenerateFromWizard(wall, settings));
    wall.UpdateAllShades();
}

} // namespace

TEST(OpinionGames, APrivateOpinionOverTwoPagesKeepsEachPagesOpinionsAndCarriesNoneOver) {
    OpinionGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivateOpinion));
    ASSERT_EQ(f.app.m_session.GetRunningGameType(), GameType::PrivateOpinion);
    ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
    for (int i = 0; i < 1000 && f.driver.IsSetupPending(); ++i)
        f.Tick();
    ASSERT_FALSE(f.driver.IsSetupPending());
    CWall& first = *f.doc->m_pWall;
    // The choices are numbered along the scale.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(first.GetTile(k)->m_number, k + 1);

    f.AnswerAll(4, FirstPageOpinion);
    for (int id = 1; id <= kPupils; ++id) {
        for (int topic = 0; topic < 4; ++topic)
            ASSERT_EQ(f.Chip(id)->GetItemChoice(topic), FirstPageOpinion(id, topic)) << id << " " << topic;
        EXPECT_TRUE(f.Chip(id)->IsStacked()) << id;
    }
    // A private game leaves the wall as it is while the pupils answer.
    for (int topic = 0; topic < 4; ++topic)
        EXPECT_EQ(f.app.m_session.GetItemTile(topic)->m_column, 8);

    // The teacher shows the opinions: each topic moves to the average of its row's opinions.
    ASSERT_TRUE(f.Ribbon(ID_CHANGE_VIEW));
    ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Totals);
    const int columns[4] = {0, 16, 6, 8};
    for (int topic = 0; topic < 4; ++topic) {
        const tile* t = f.app.m_session.GetItemTile(topic);
        EXPECT_EQ(t->m_column, columns[topic]) << topic;
        EXPECT_EQ(t->m_row, topic + 1) << topic;
    }
    EXPECT_EQ(first.m_columns, 20);
    EXPECT_EQ(first.m_rows, 7);
    f.Shoot(QStringLiteral("opinion_private_arranged.png"));
    // The view shows the topics where the arrangement put them: left to right 0, 2, 3, 1.
    auto left = [&f](int topic) { return f.app.m_session.GetItemTile(topic)->m_rect.left; };
    EXPECT_LT(left(0), left(2));
    EXPECT_LT(left(2), left(3));
    EXPECT_LT(left(3), left(1));
    // Every topic carries the count of pupils who gave it an opinion.
    for (int topic = 0; topic < 4; ++topic)
        EXPECT_EQ(f.app.m_session.GetItemTile(topic)->m_badgeValue, kPupils) << topic;
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(f.app.m_session.GetOptionTile(k)->m_badgeValue, 0) << k;

    // The opinions are locked while the wall shows them.
    f.Press(1, kDigitKey[5]);
    f.Tick();
    EXPECT_EQ(f.Chip(1)->GetItemChoice(0), 0);

    // The page's records are in the game's set, one per topic with every pupil's opinion.
    ASSERT_NE(f.LinkSet(), nullptr);
    ASSERT_EQ(f.LinkSet()->GetItemCount(), 4);
    EXPECT_EQ(f.LinkSet()->GetItemText(2), "Lunch is long enough");
    EXPECT_EQ(f.LinkSet()->GetOptionCount(2), 5);
    for (int id = 1; id <= kPupils; ++id)
        for (int topic = 0; topic < 4; ++topic)
            EXPECT_EQ(f.Recorded(topic, id), FirstPageOpinion(id, topic)) << id << " " << topic;

    // The next page starts without the first page's opinions: nobody has answered there.
    ASSERT_TRUE(f.Ribbon(ID_PAGE_NEXT));
    ASSERT_EQ(f.doc->m_nPage, 1);
    ASSERT_EQ(f.app.m_session.GetRunningGameType(), GameType::PrivateOpinion);
    EXPECT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
    EXPECT_EQ(f.app.m_session.GetItemCount(), 3);
    for (int id = 1; id <= kPupils; ++id) {
        for (int topic = 0; topic < 4; ++topic)
            EXPECT_EQ(f.Chip(id)->GetItemChoice(topic), -1) << id << " " << topic;
        EXPECT_TRUE(f.Chip(id)->IsWaiting()) << id;
    }
    // Half of the class answers the second page's first topic.
    for (int id = 1; id <= kPupils; id += 2)
        f.Press(id, kDigitKey[3]);
    f.Tick();
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_EQ(f.Chip(id)->GetItemChoice(0), id % 2 ? 2 : -1) << id;

    // The second page records in a set of its own: its three topics, beside the first page's
    // set, whose four topics keep their opinions.
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    const auto* firstSet = dynamic_cast<const CLinkSet*>(f.doc->GetPage(0)->m_recordSet);
    ASSERT_NE(firstSet, nullptr);
    ASSERT_NE(firstSet, f.LinkSet());
    ASSERT_EQ(f.LinkSet()->GetItemCount(), 3);
    EXPECT_EQ(f.LinkSet()->GetItemText(0), f.app.m_session.GetItemText(0));
    ASSERT_EQ(firstSet->GetItemCount(), 4);
    EXPECT_EQ(firstSet->GetItemText(2), "Lunch is long enough");
    for (int id = 1; id <= kPupils; ++id) {
        EXPECT_EQ(f.Recorded(0, id), id % 2 ? 2 : -1) << id;
        EXPECT_EQ(f.Recorded(1, id), -1) << id;
        EXPECT_EQ(f.Recorded(2, id), -1) << id;
        for (int topic = 0; topic < 4; ++topic)
            EXPECT_EQ(f.Recorded(topic, id, firstSet), FirstPageOpinion(id, topic)) << id << " " << topic;
    }
}

TEST(OpinionGames, APageVisitedAgainRecordsInANewSetAndItsFirstSetKeepsItsOpinions) {
    OpinionGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivateOpinion));
    for (int i = 0; i < 1000 && f.driver.IsSetupPending(); ++i)
        f.Tick();
    ASSERT_FALSE(f.driver.IsSetupPending());
    f.AnswerAll(4, FirstPageOpinion);
    ASSERT_TRUE(f.Ribbon(ID_PAGE_NEXT));
    const CLinkSet* firstSet = dynamic_cast<const CLinkSet*>(f.doc->GetPage(0)->m_recordSet);
    ASSERT_NE(firstSet, nullptr);
    const CLinkSet* secondSet = f.LinkSet();
    ASSERT_NE(secondSet, firstSet);

    // Back on the first page nobody's opinions can come back to the handsets: the page records
    // anew, and what the class said there first stays.
    ASSERT_TRUE(f.Ribbon(ID_PAGE_PREVIOUS));
    ASSERT_EQ(f.doc->m_nPage, 0);
    const CLinkSet* again = f.LinkSet();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, firstSet);
    EXPECT_NE(again, secondSet);
    f.Press(1, kDigitKey[2]);
    f.Tick();
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    EXPECT_EQ(f.app.m_session.GetResultSetCount(), 3);
    EXPECT_EQ(f.Recorded(0, 1, again), 1);
    ASSERT_EQ(firstSet->GetItemCount(), 4);
    for (int id = 1; id <= kPupils; ++id)
        for (int topic = 0; topic < 4; ++topic)
            EXPECT_EQ(f.Recorded(topic, id, firstSet), FirstPageOpinion(id, topic)) << id << " " << topic;
    // Started again, the game asks nothing and records in a new set.
    SetMessageBoxHandler([](const QString& text, UINT) -> int {
        ADD_FAILURE() << "asked: " << text.toStdString();
        return IDNO;
    });
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivateOpinion));
    EXPECT_EQ(f.app.m_session.GetResultSetCount(), 4);
    SetMessageBoxHandler({});
}

TEST(OpinionGames, APublicOpinionFollowsEveryKeyOnTheWall) {
    OpinionGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicOpinion));
    ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Totals);
    for (int i = 0; i < 1000 && f.driver.IsSetupPending(); ++i)
        f.Tick();
    const tile* topic = f.app.m_session.GetItemTile(0);
    f.Press(1, kDigitKey[5]);
    f.Tick();
    EXPECT_EQ(topic->m_column, 16);
    f.Press(2, kDigitKey[1]);
    f.Tick();
    EXPECT_EQ(topic->m_column, 8);
    f.AnswerAll(4, FirstPageOpinion);
    EXPECT_EQ(f.app.m_session.GetItemTile(1)->m_column, 16);
    EXPECT_EQ(f.app.m_session.GetItemTile(2)->m_column, 6);
    f.Shoot(QStringLiteral("opinion_public_arranged.png"));
    EXPECT_EQ(f.app.m_session.GetItemTile(3)->m_badgeValue, kPupils);
}

TEST(OpinionGames, ThirtyColourHandsetsMoveTheirPointersAndThePublicWallFollows) {
    constexpr int kAnyKey = 35, kRightKey = 3, kLeftKey = 19, kDownKey = 11, kFiveKey = 33;
    ColourOpinionGames f;
    f.stepClock.step = 5;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicOpinion));
    f.stepClock.step = 0;
    ASSERT_EQ(f.app.m_session.GetRunningGameType(), GameType::PublicOpinion);
    ASSERT_TRUE(f.app.m_session.IsColourReceiver());

    // The first key leaves the introduction; the first move puts the pointer in the middle.
    f.EveryPupil([](int) { return kAnyKey; });
    f.EveryPupil([](int) { return kRightKey; });
    for (int id = 1; id <= kPupils; ++id)
        ASSERT_EQ(f.app.m_session.FindChip(id)->GetItemChoice(0), 2) << id;
    // Twenty pupils one step right, ten one step left: 4 x (20 x 3 + 10 x 1) / 30.
    f.EveryPupil([=](int id) { return id <= 20 ? kRightKey : kLeftKey; });
    EXPECT_EQ(f.app.m_session.GetItemTile(0)->m_column, 9);
    // The second topic, everyone "always" by its digit.
    f.EveryPupil([=](int) { return kDownKey; });
    f.EveryPupil([=](int) { return kFiveKey; });
    EXPECT_EQ(f.app.m_session.GetItemTile(1)->m_column, 16);
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_TRUE(f.app.m_session.FindChip(id)->IsStacked()) << id;

    f.stepClock.step = 5;
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    f.stepClock.step = 0;
    ASSERT_NE(f.LinkSet(), nullptr);
    ASSERT_EQ(f.LinkSet()->GetItemCount(), 2);
    for (int id = 1; id <= kPupils; ++id) {
        EXPECT_EQ(f.Recorded(0, id), id <= 20 ? 3 : 1) << id;
        EXPECT_EQ(f.Recorded(1, id), 4) << id;
    }
}

TEST(OpinionGames, TheCountBadgesOnAWizardsBoardLeaveEveryTopicsTextInSightAtEveryWindowSize) {
    constexpr int kAnyKey = 35, kRightKey = 3, kDownKey = 11;
    const struct {
        QStringList choices;
        QStringList topics;
    } boards[] = {
        {{"never", "rarely", "sometimes", "often", "always"},
         {"Homework helps", "School starts too early", "Wir lesen zu Hause"}},
        {{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
         {"Trips", "Sport", "Music", "Art", "Maths", "Reading", "Writing", "Drama", "Science", "History",
          "Geography", "Languages"}},
    };
    const QSize sizes[] = {{1280, 800}, {800, 600}, {1920, 1080}};
    for (const auto& board : boards) {
        ColourOpinionGames f;
        GenerateBoard(*f.doc->m_pWall, board.choices, board.topics);
        f.stepClock.step = 5;
        ASSERT_TRUE(f.StartFromRibbon(GameType::PublicOpinion));
        f.stepClock.step = 0;
        const int topics = int(board.topics.size());
        ASSERT_EQ(f.app.m_session.GetItemCount(), topics);
        // Every pupil gives every topic an opinion: each topic carries the class's count.
        f.EveryPupil([](int) { return kAnyKey; });
        for (int topic = 0; topic < topics; ++topic) {
            if (topic > 0)
                f.EveryPupil([](int) { return kDownKey; });
            f.EveryPupil([](int) { return kRightKey; });
        }
        std::vector<tile*> topicTiles;
        for (int topic = 0; topic < topics; ++topic)
            topicTiles.push_back(f.app.m_session.GetItemTile(topic));

        for (const QSize& size : sizes) {
            f.frame->resize(size);
            QCoreApplication::processEvents();
            const std::vector<std::vector<QPoint>> ink = TextInk(f, topicTiles);
            for (int topic = 0; topic < topics; ++topic) {
                const tile* t = topicTiles[size_t(topic)];
                const std::string which = t->m_faceText.toStdString() + " at " +
                                          std::to_string(size.width()) + " x " +
                                          std::to_string(size.height());
                ASSERT_EQ(t->m_badgeValue, kPupils) << which;
                ASSERT_GT(ink[size_t(topic)].size(), 20u) << which << ": the text is not drawn";
                EXPECT_EQ(InkInside(ink[size_t(topic)], t->GetBadgeRect()), 0)
                    << which << ": the badge covers the text";
            }
        }

        // After the game the texts have their whole tiles again.
        f.stepClock.step = 5;
        ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
        f.stepClock.step = 0;
        const std::vector<std::vector<QPoint>> after = TextInk(f, topicTiles);
        const auto longest = std::max_element(topicTiles.begin(), topicTiles.end(), [](tile* a, tile* b) {
            return a->m_faceText.size() < b->m_faceText.size();
        });
        const size_t index = size_t(longest - topicTiles.begin());
        EXPECT_GT(InkInside(after[index], (*longest)->GetBadgeRect()), 0)
            << (*longest)->m_faceText.toStdString() << " keeps its text clear of a badge no game draws";
    }
}
