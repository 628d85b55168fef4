// The self-paced quiz on the keypad handsets, through the real driver: key reports from a
// simulated receiver reach the self-paced game, which hands them to the receiver's key handling.
// Each pupil pages through the quiz himself, scrolls the question lines with the highlight and
// answers with X; the answers reach the results with their response times.

#include "ProgramSession.h"
#include "handsets/FirstGenHidReceiver.h"
#include "results/Class.h"
#include "results/Record.h"
#include "results/ResultSets.h"
#include "results/Student.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/SessionServices.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr int kKeyR = 15;
constexpr int kKeyX = 17;
constexpr int kUp = 19;
constexpr int kDown = 10;
constexpr int kLeft = 18;
constexpr int kRight = 16;

// A quiz page as the keypad handsets get it: two question lines, option 1 on line 2, option 2 on
// lines 3 and 4, option 3 on line 5; option 2 is right.
void BuildPage(CWall& page, int number) {
    page.m_columns = 4;
    page.m_rows = 3;
    page.SetType(WizardKind::Quiz);
    page.m_questionCodes = {QStringLiteral("Q%1").arg(number),
                            QStringLiteral("q."),
                            QStringLiteral("1 a"),
                            QStringLiteral("2 b"),
                            QStringLiteral("b."),
                            QStringLiteral("3 c")};
    page.m_questionCodeLengths = QByteArray("\x02\x03\x05", 3);
    for (int option = 0; option < 3; ++option) {
        tile* t = page.AddTile(option, 0, 1, 1);
        t->m_code = 10 + option;
        t->m_faceText = QStringLiteral("p%1o%2").arg(number).arg(option + 1);
        if (option == 1)
            t->m_coverText = QStringLiteral("right");
    }
    page.AddTile(3, 0, 1, 1)->m_code = 22;
}

class SelfPacedKeypads : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            pages[i] = std::make_unique<CWall>();
            BuildPage(*pages[i], i + 1);
            pageList.append(pages[i].get());
        }
        ASSERT_EQ(driver.Initialise(&session), 1);
        session.SetCurrentReceiver(&driver);
        session.SetWallList(&pageList);
        chip = session.ConnectHandset(kHandset, -1, true, 0);
        ASSERT_NE(chip, nullptr);
        ASSERT_NE(chip->GetStudent(), nullptr);
        game = session.GetGameOfType(GameType::SelfPaced);
        ASSERT_NE(game, nullptr);
        game->Attach(&session);
        session.SetCurrentGame(game);
        session.SetMode(SessionMode::Running);
        driver.BindGame(pageList[0], game, CRect(20, 2, 620, 402), &pageList);
        auto made = CreateGameResultSet(3);
        set = made.get();
        session.AddResultSet(std::move(made));
        // The document records every page of a quiz into the new set: each page points at its
        // question record.
        for (int k = 0; k < int(pageList.size()); ++k)
            session.StoreWallAnswers(pageList[k], k);
        game->Start(&session, pageList[0]);
        session.TakeResultsChanged();
        Sent();
    }
    void TearDown() override {
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.RemoveAllResultSets();
        session.SetWallList(nullptr);
        session.SetCurrentReceiver(nullptr);
    }

    // One key of the pupil's handset, read and dispatched as the session's tick does; the keys
    // are a second apart.
    void Press(int key) {
        clock.ticks += 1000;
        sim.InjectKey(kHandset, key);
        ASSERT_EQ(driver.PollInput(), 1);
        driver.DispatchKeys();
        driver.ClearKeyQueue();
    }
    int Sent() {
        for (int i = 0; i < 20; ++i)
            driver.ServiceOutput();
        const int count = int(sim.WrittenHex().size());
        sim.ClearWritten();
        return count;
    }
    int Page() const { return int(pageList.indexOf(chip->m_wall)); }
    // The pupil's entry in the page's question record.
    CRecordEntry& Entry(int page) { return pageList[page]->m_record->GetEntry(chip->GetStudent()->m_id); }
    int Answer(int page) { return GetRecordEntryAnswer(*pageList[page], chip->GetStudent()->m_id); }
    // "page answer" for every page the pupil answered, and the response time kept with an answer.
    QStringList Stored() {
        QStringList stored;
        for (int k = 0; k < int(pageList.size()); ++k)
            if (Answer(k) >= 0)
                stored << QStringLiteral("%1 %2").arg(k).arg(Answer(k));
        return stored;
    }
    uint32_t Time(int page) { return Entry(page).m_responseTime; }

    static constexpr int kHandset = 7;
    FakeClock clock;
    SessionServices services;
    CClass pupils;
    SimulatedFirstGenReceiver sim;
    ProgramSession session{pupils};
    CInterface_KV1_HID driver;
    std::unique_ptr<CWall> pages[3];
    QList<CWall*> pageList;
    CGame* game = nullptr;
    CRecordSet* set = nullptr;
    CChip* chip = nullptr;
};

TEST_F(SelfPacedKeypads, UpAndDownScrollTheLinesAndMoveTheHighlightOverTheOptions) {
    ASSERT_EQ(Page(), 0);
    ASSERT_EQ(chip->m_firstLine, 0);
    ASSERT_EQ(chip->m_selection, 0);
    struct Step {
        int key;
        int line;
        int highlight;
    };
    const Step steps[] = {
        // Down: the line below the new first line starts option 1, then option 2; a line that
        // continues option 2 keeps it; the last line stops.
        {kDown, 1, 1},
        {kDown, 2, 2},
        {kDown, 3, 2},
        {kDown, 4, 3},
        {kDown, 5, 3},
        {kDown, 5, 3},
        // Up: back line by line, the highlight on the option starting on the first line shown.
        {kUp, 4, 3},
        {kUp, 3, 2},
        {kUp, 2, 1},
        // Options 1 and 2 start on the two lines shown: the highlight moves between them.
        {kDown, 2, 2},
        {kUp, 2, 1},
        {kUp, 1, 1},
        {kUp, 0, 0},
        {kUp, 0, 0},
    };
    int at = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(at++);
        Press(step.key);
        EXPECT_EQ(chip->m_firstLine, step.line);
        EXPECT_EQ(chip->m_selection, step.highlight);
        // Every key redraws the pupil's screen.
        EXPECT_EQ(Sent(), 1);
    }
    EXPECT_TRUE(Stored().isEmpty());
}

TEST_F(SelfPacedKeypads, XAnswersWithTheHighlightTimedFromThePreviousAnswer) {
    // X without a highlighted option does nothing but redraw.
    Press(kKeyX);
    EXPECT_TRUE(Stored().isEmpty());
    EXPECT_TRUE(chip->IsWaiting());
    EXPECT_FALSE(session.TakeResultsChanged());

    // Game start at 1000; down at 3000 highlights option 1, X at 4000 answers it after 3000 ms.
    Press(kDown);
    Press(kKeyX);
    EXPECT_EQ(Stored(), QStringList{"0 0"});
    EXPECT_EQ(Time(0), 3000u);
    EXPECT_TRUE(session.TakeResultsChanged());
    EXPECT_EQ(chip->m_gameCounters[3], 1);
    // The answer was on the page the wall shows: the chip goes to the side stack.
    EXPECT_TRUE(chip->IsStacked());
    EXPECT_EQ(Answer(0), 0);

    // A changed answer replaces it, timed from the first answer.
    Press(kDown);
    Press(kDown);
    Press(kKeyX);
    EXPECT_EQ(Stored(), QStringList{"0 1"});
    EXPECT_EQ(Time(0), 3000u);
    EXPECT_EQ(Answer(0), 1);
    EXPECT_EQ(Entry(0).m_answerText, QStringLiteral("p1o2"));

    // On another page the chip stays where it is.
    Press(kRight);
    ASSERT_EQ(Page(), 1);
    Press(kDown);
    Press(kKeyX);
    EXPECT_EQ(Stored(), (QStringList{"0 1", "1 0"}));
    EXPECT_EQ(Time(1), 3000u);
    EXPECT_EQ(Answer(1), 0);
    EXPECT_TRUE(chip->IsStacked());
}

TEST_F(SelfPacedKeypads, RLeftAndRightMoveThroughThePagesFromTheirTop) {
    // Left on the first page: nothing changes.
    Press(kDown);
    Press(kLeft);
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(chip->m_firstLine, 1);
    EXPECT_EQ(chip->m_selection, 1);

    // Right: the next page, from its top without a highlight.
    Press(kRight);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(chip->m_firstLine, 0);
    EXPECT_EQ(chip->m_selection, 0);
    Press(kRight);
    Press(kRight);
    EXPECT_EQ(Page(), 2);

    // Pages 1 and 3 answered: R goes to page 2, the first one open.
    Press(kDown);
    Press(kKeyX);
    Press(kLeft);
    Press(kLeft);
    ASSERT_EQ(Page(), 0);
    Press(kDown);
    Press(kKeyX);
    ASSERT_TRUE(chip->IsStacked());
    Press(kRight);
    Press(kRight);
    Press(kDown);
    Press(kKeyR);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(chip->m_firstLine, 0);
    EXPECT_EQ(chip->m_selection, 0);

    // Back on the page the wall shows, the chip is placed in the column again.
    Press(kLeft);
    EXPECT_EQ(Page(), 0);
    EXPECT_TRUE(chip->IsWaiting());

    // Every page answered: R goes to the last page.
    Press(kRight);
    Press(kDown);
    Press(kKeyX);
    Press(kKeyR);
    EXPECT_EQ(Page(), 2);
}

} // namespace
