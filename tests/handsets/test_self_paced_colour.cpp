// The self-paced quiz on the colour handsets, through the real driver: at the game's start every
// handset stores each quiz page's lines and frame; the pupils page with keys 35, 44 and 45 and
// answer with selection records, whose bits name the line an option starts on. The answers reach
// the results with their response times, and the page hint tells the pupil where to go next.

#include "ColourReceiverFixture.h"
#include "games/SelfPacedState.h"
#include "results/Class.h"
#include "results/Record.h"
#include "results/ResultSets.h"
#include "results/Student.h"
#include "session/Game.h"
#include "support/ColourScreenDecoder.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Register = ColourScreenDecoder::Register;

constexpr int kNextOpen = 35;
constexpr int kPrevious = 44;
constexpr int kNext = 45;

class SelfPacedColour : public ColourReceiverTest {
protected:
    SelfPacedColour() : ColourReceiverTest(WithPupils{}) {}
    void SetUp() override {
        ColourReceiverTest::SetUp();
        auto owned = std::make_unique<SteppingClock>();
        stepClock = owned.get();
        UseClock(std::move(owned));
        ConnectAndPlay();
        session.SetWallArea(CRect(20, 2, 620, 402));
    }
    void TearDown() override {
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.RemoveAllResultSets();
        session.SetWallList(nullptr);
    }
    // A quiz of that many pages: a one-line question and three options each, the second right.
    void Build(int count) {
        for (int k = 0; k < count; ++k) {
            auto page = std::make_unique<CWall>();
            page->m_columns = 4;
            page->m_rows = 2;
            page->SetType(WizardKind::Quiz);
            tile* question = page->AddTile(0, 0, 4, 1);
            question->m_code = 31;
            question->m_faceText = QStringLiteral("Question %1").arg(k + 1);
            for (int option = 0; option < 3; ++option) {
                tile* answer = page->AddTile(option, 1, 1, 1);
                answer->m_code = 10 + option;
                answer->m_faceText = QStringLiteral("A%1").arg(option + 1);
                if (option == 1)
                    answer->m_coverText = QStringLiteral("right");
            }
            pageList.append(page.get());
            pages.push_back(std::move(page));
        }
    }
    // The game starts on the first page: every handset stores the quiz (a new session first).
    void Start(int count) {
        Build(count);
        game = session.GetGameOfType(GameType::SelfPaced);
        ASSERT_NE(game, nullptr);
        game->Attach(&session);
        session.SetCurrentGame(game);
        session.SetMode(SessionMode::Running);
        session.SetWallList(&pageList);
        driver.BindGame(pageList[0], game, CRect(20, 2, 620, 402), &pageList);
        driver.SetQuizDataSent(false);
        auto made = CreateGameResultSet(3);
        set = made.get();
        session.AddResultSet(std::move(made));
        for (int k = 0; k < count; ++k)
            session.StoreWallAnswers(pageList[k], k);
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
        stepClock->step = 5;
        game->Start(&session, pageList[0]);
        stepClock->step = 0;
        ASSERT_EQ(session.GetCurrentReceiver(), &driver);
        chip = session.ConnectHandset(kHandset, -1, true, 0);
        ASSERT_NE(chip, nullptr);
        ASSERT_NE(chip->GetStudent(), nullptr);
        // The handset joined the running game.
        game->OnChipJoined(chip, &session);
    }
    void Press(int key) {
        sim.InjectKeys({{kHandset, key}});
        Tick(1);
    }
    // A selection record with the given bits set among count items.
    void Select(std::initializer_list<int> bits, int count = 8) {
        std::vector<uint8_t> mask(size_t((count + 7) / 8), 0);
        for (int bit : bits)
            mask[size_t(bit / 8)] |= uint8_t(1 << (bit % 8));
        QByteArray packet;
        packet.append(char(0xE6));
        packet.append(char(kHandset));
        packet.append(char(1));
        packet.append(char(2));
        packet.append(char(0));
        packet.append(char(count));
        for (uint8_t b : mask)
            packet.append(char(b));
        packet.prepend(char(packet.size()));
        sim.InjectRaw(packet);
        Tick(1);
    }
    int Page() const { return int(pageList.indexOf(chip->m_wall)); }
    // The pupil's answer in the page's question record, -1 none.
    int Answer(int page) { return GetRecordEntryAnswer(*pageList[page], chip->GetStudent()->m_id); }
    // "page answer" for every page the pupil answered, and the response time kept with an answer.
    QStringList Stored() {
        QStringList stored;
        for (int k = 0; k < int(pageList.size()); ++k)
            if (Answer(k) >= 0)
                stored << QStringLiteral("%1 %2").arg(k).arg(Answer(k));
        return stored;
    }
    uint32_t Time(int page) {
        return pageList[page]->m_record->GetEntry(chip->GetStudent()->m_id).m_responseTime;
    }
    const ColourScreenDecoder::Command* Last() const { return screens.LastScreen(kHandset); }
    size_t ScreenCount() const { return screens.Screens(kHandset).size(); }
    // The page hint the last command to the handset wrote, empty when none.
    QString Hint() const { return Last() ? Last()->TextOf(2, 0x50) : QString(); }

    static constexpr int kHandset = 12;
    std::vector<std::unique_ptr<CWall>> pages;
    QList<CWall*> pageList;
    CGame* game = nullptr;
    CRecordSet* set = nullptr;
    CChip* chip = nullptr;
    ColourScreenDecoder screens;
    SteppingClock* stepClock = nullptr;
};

TEST_F(SelfPacedColour, EveryHandsetStoresEachPagesLinesFrameAndTheIntroduction) {
    Start(5);
    EXPECT_TRUE(driver.IsQuizDataSent());
    // Per page: the question's line, then the options on lines 1, 2 and 3.
    ASSERT_EQ(driver.GetSelfPacedOptions().size(), 5u);
    ASSERT_EQ(driver.GetSelfPacedLineCounts(), (std::vector<int>{4, 4, 4, 4, 4}));
    for (const auto& options : driver.GetSelfPacedOptions()) {
        ASSERT_EQ(options.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(options[size_t(i)].line, i + 1);
            EXPECT_EQ(options[size_t(i)].text, QStringLiteral("A%1").arg(i + 1));
        }
    }
    // The page frames 31..35 name their page; the lines follow from block 36, four per page.
    for (int k = 0; k < 5; ++k) {
        const auto* frame = screens.Block(31 + k);
        ASSERT_NE(frame, nullptr) << k;
        EXPECT_EQ(frame->TextOf(14, 0x50), QStringLiteral("  %1 of 5  ").arg(k + 1));
        ASSERT_TRUE(frame->Has(0x1C));
        // The list over the page's four line blocks.
        EXPECT_EQ(frame->All(0x1C)[0].operands[5], 36 + 4 * k);
        EXPECT_EQ(frame->All(0x1C)[0].operands[6], 4);
        // Four entries: the question's one line, each option's one.
        ASSERT_TRUE(frame->Has(0x46));
        EXPECT_EQ(frame->All(0x46)[0].operands[0], 4);
    }
    EXPECT_NE(screens.Block(55), nullptr);
    EXPECT_EQ(screens.Block(56), nullptr);
    // The completion screen, the message frame with the hint's place, the introduction.
    ASSERT_NE(screens.Block(29), nullptr);
    EXPECT_EQ(screens.Block(29)->TextOf(10), QStringLiteral("ACTIVITY COMPLETED"));
    ASSERT_NE(screens.Block(25), nullptr);
    EXPECT_EQ(screens.Block(25)->TextOf(2), QStringLiteral("______"));
    ASSERT_NE(screens.Block(2), nullptr);
    EXPECT_EQ(screens.Block(2)->TextOf(0), QStringLiteral("Self-Paced Quiz"));
    // The loading bar's maximum is the highest block stored.
    ASSERT_NE(screens.Block(3), nullptr);
    ASSERT_TRUE(screens.Block(3)->Has(0x1A));
    EXPECT_EQ(screens.Block(3)->All(0x1A)[0].operands[7], 55);
    ASSERT_NE(screens.Block(5), nullptr);
    EXPECT_EQ(screens.Block(5)->TextOf(3), QStringLiteral("PRESS ANY KEY"));

    // The pupil who joined sees the introduction.
    ASSERT_NE(Last(), nullptr);
    EXPECT_TRUE(Last()->HasRegister(2, 5, 1)) << Last()->Describe().toStdString();
    EXPECT_EQ(SelfPaced::ScreenOf(*chip), SelfPaced::Screen::Introduction);

    // Once sent, the quiz is not stored again: the game only sends the pupils' screens.
    screens.Clear();
    game->SendToHandsets();
    EXPECT_TRUE(screens.BlockNumbers().empty());
    EXPECT_EQ(ScreenCount(), 1u);
}

TEST_F(SelfPacedColour, PageKeysWrapRoundAndTheNextOpenPageNeedsAnAnswer) {
    Start(5);
    // The first key only wakes the screen: the first page.
    Press(kNext);
    EXPECT_EQ(SelfPaced::ScreenOf(*chip), SelfPaced::Screen::Working);
    EXPECT_EQ(Page(), 0);
    ASSERT_NE(Last(), nullptr);
    EXPECT_TRUE(Last()->HasRegister(23, 25, 4)) << Last()->Describe().toStdString();
    EXPECT_TRUE(Last()->HasRegister(0, 17, 8));
    EXPECT_TRUE(Last()->HasRegister(7, 31, 1));

    struct Step {
        int key;
        int page;
    };
    const Step steps[] = {{kPrevious, 4}, {kPrevious, 3}, {kNext, 4}, {kNext, 0}, {kNext, 1}, {kPrevious, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        Press(step.key);
        EXPECT_EQ(Page(), step.page);
        ASSERT_NE(Last(), nullptr);
        EXPECT_TRUE(Last()->HasRegister(7, 31 + step.page, 1)) << Last()->Describe().toStdString();
    }
    // Key 35 on a page not answered does nothing; another key neither.
    const size_t sent = ScreenCount();
    Press(kNextOpen);
    Press(32);
    EXPECT_EQ(ScreenCount(), sent);
    EXPECT_EQ(Page(), 0);
}

TEST_F(SelfPacedColour, AnswersAreTimedAndTheHintLeadsThroughTheOpenPagesToCompletion) {
    Start(5);
    Press(kNext);
    // Page 3 first: its option 2 starts on line 2.
    Press(kNext);
    Press(kNext);
    ASSERT_EQ(Page(), 2);
    stepClock->now += 4000;
    Select({2});
    EXPECT_EQ(Stored(), QStringList{"2 1"});
    EXPECT_EQ(Time(2), 4000u);
    EXPECT_EQ(Answer(2), 1);
    EXPECT_EQ(Hint(), QStringLiteral("go to 4"));
    // The chip waits for the wall's page, not this one.
    EXPECT_TRUE(chip->IsWaiting());
    // A changed answer is stored, timed from the first, and no hint comes again.
    const size_t sent = ScreenCount();
    stepClock->now += 1500;
    Select({3});
    EXPECT_EQ(Stored(), QStringList{"2 2"});
    EXPECT_EQ(Time(2), 1500u);
    EXPECT_EQ(ScreenCount(), sent);
    // The page's screen marks the chosen line and shows the hint.
    Press(kPrevious);
    Press(kNext);
    ASSERT_NE(Last(), nullptr);
    ASSERT_TRUE(Last()->Has(0x42));
    EXPECT_EQ(Last()->All(0x42)[0].operands[0], 3);
    EXPECT_EQ(Hint(), QStringLiteral("go to 4"));

    // Key 35 goes on through the open pages, wrapping round: 4, 5, 1, 2.
    const struct {
        int page;
        const char* hint;
    } steps[] = {{3, "go to 5"}, {4, "go to 1"}, {0, "go to 2"}, {1, "  done"}};
    for (const auto& step : steps) {
        Press(kNextOpen);
        ASSERT_EQ(Page(), step.page);
        Select({1});
        EXPECT_EQ(Hint(), QString::fromLatin1(step.hint)) << step.page;
    }
    // On the wall's page the answer sends the chip to the side stack.
    EXPECT_TRUE(chip->IsStacked());
    EXPECT_EQ(Stored(), (QStringList{"0 0", "1 0", "2 2", "3 0", "4 0"}));

    // Nothing open: key 35 completes the quiz.
    Press(kNextOpen);
    EXPECT_EQ(SelfPaced::ScreenOf(*chip), SelfPaced::Screen::Completed);
    EXPECT_EQ(chip->m_gameCounters[0], 1);
    ASSERT_NE(Last(), nullptr);
    EXPECT_TRUE(Last()->HasRegister(0, 29, 2)) << Last()->Describe().toStdString();
    // Any key starts again at the first page, which keeps its answer but shows no hint now.
    Press(kNext);
    EXPECT_EQ(SelfPaced::ScreenOf(*chip), SelfPaced::Screen::Working);
    EXPECT_EQ(Page(), 0);
    ASSERT_NE(Last(), nullptr);
    EXPECT_TRUE(Last()->Has(0x42));
    EXPECT_EQ(Hint(), QString());
}

TEST_F(SelfPacedColour, SelectionBitsOutsideTheRecordOrThePageSelectNothing) {
    Start(2);
    Press(kNext);
    const struct {
        const char* what;
        std::vector<int> bits;
        int count;
    } cases[] = {
        {"the question's line", {0}, 8},
        {"no bit", {}, 8},
        {"a bit beyond the record's items", {1}, 1},
        {"a bit beyond the page's lines", {9}, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> mask(size_t((c.count + 7) / 8), 0);
        for (int bit : c.bits)
            mask[size_t(bit / 8)] |= uint8_t(1 << (bit % 8));
        QByteArray packet;
        for (int b : {0xE6, kHandset, 1, 2, 0, c.count})
            packet.append(char(b));
        for (uint8_t b : mask)
            packet.append(char(b));
        packet.prepend(char(packet.size()));
        sim.InjectRaw(packet);
        Tick(1);
        EXPECT_TRUE(Stored().isEmpty());
    }
    // A page of no list: ignored.
    CWall stranger;
    chip->SetPage(&stranger);
    Select({1});
    EXPECT_TRUE(Stored().isEmpty());
    chip->SetPage(pageList[1]);
    Select({1});
    EXPECT_EQ(Stored(), QStringList{"1 0"});
}

TEST_F(SelfPacedColour, AQuizOfMorePagesThanTheTablesOnceHeldKeepsEveryPage) {
    Start(210);
    ASSERT_EQ(driver.GetSelfPacedOptions().size(), 210u);
    ASSERT_EQ(driver.GetSelfPacedOptions()[209].size(), 3u);
    // No block beyond those a register reaches.
    const std::vector<int> blocks = screens.BlockNumbers();
    ASSERT_FALSE(blocks.empty());
    EXPECT_LT(blocks.back(), 512);
    // The last page's lines found no block: its frame lists none.
    const auto* lastFrame = screens.Block(31 + 209);
    ASSERT_NE(lastFrame, nullptr);
    ASSERT_TRUE(lastFrame->Has(0x1C));
    EXPECT_EQ(lastFrame->All(0x1C)[0].operands[6], 0);
    Press(kNext);
    Press(kPrevious);
    ASSERT_EQ(Page(), 209);
    Select({3});
    EXPECT_EQ(Answer(209), 2);
    EXPECT_EQ(Hint(), QStringLiteral("go to 1"));
}

} // namespace
