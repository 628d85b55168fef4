// The joypad answer game's own part: the answers its start gives the tiles, and the medals the
// session gives pupils in the current medal table (what the answer keys call for every answer).

#include "GameSession.h"
#include "results/Class.h"
#include "results/ResultSets.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "support/FakeClock.h"
#include "support/RecordingDriver.h"
#include "support/SessionServices.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

class StatusHost : public CSessionHost {
public:
    void ShowSetupProgress(int, int, const QString&) override {}
    void HideSetupProgress(const QString&) override {}
    void SetProgress(const QString& text, int, int) override { progress << text; }
    QStringList progress;
};

class JoypadAnswerGame : public ::testing::Test {
protected:
    void SetUp() override {
        services.SetText(157, QStringLiteral("Right"));
        services.SetText(158, QStringLiteral("Wrong"));
        session.SetHost(&host);
        driver.Initialise(&session);
        session.SetCurrentReceiver(&driver);
        session.SetWallArea(CRect(20, 2, 620, 402));
        wall.SetBlankGrid(3, 3);
        wall.SetType(WizardKind::WordGrid);
    }
    void TearDown() override {
        session.SetCurrentGame(nullptr);
        session.SetCurrentReceiver(nullptr);
        session.RemoveAllChips();
        session.RemoveAllResultSets();
    }
    CGame* Start() {
        CGame* game = session.GetGameOfType(GameType::JoypadAnswer);
        game->Attach(&session);
        session.SetCurrentGame(game);
        session.StartGame(&wall);
        return game;
    }
    CRecordSet* UseSet(int category) {
        auto made = CreateGameResultSet(category);
        CRecordSet* set = made.get();
        session.AddResultSet(std::move(made));
        return set;
    }

    FakeClock clock;
    SessionServices services;
    StatusHost host;
    CClass pupils;
    GameSession session{pupils};
    CRecordingDriver driver;
    CWall wall;
};

TEST_F(JoypadAnswerGame, EveryTileAnswersWithItsOwnTextElseWhatItsNextRevealShows) {
    struct Case {
        bool shown;
        bool marked;
        const char* own;
        const char* answer;
    };
    // Face "Cat", marked face "Dog".
    const Case cases[] = {
        {false, false, "", "Cat"},       // hidden: the face it would show
        {false, true, "", "Dog"},        // hidden and marked: the marked face
        {true, false, "", "Dog"},        // shown: the mark would show the marked face
        {true, true, "", "Cat"},         // shown and marked: unmarking shows the face
        {true, false, "Mouse", "Mouse"}, // an answer of its own (the cover text) wins
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        tile* t = wall.GetTile(i);
        t->m_faceText = QStringLiteral("Cat");
        t->m_markedText = QStringLiteral("Dog");
        t->m_shown = cases[i].shown;
        t->m_marked = cases[i].marked;
        t->m_coverText = QString::fromLatin1(cases[i].own);
        // What an earlier game prepared is not this game's answer.
        t->m_answerText = QStringLiteral("Horse");
    }
    wall.GetTile(0)->m_number = 4;
    CChip* chip = session.ConnectHandset(2, -1, true, 0);
    ASSERT_NE(chip, nullptr);
    chip->SetTextEntryMode(TextEntryMode::UpperCase);
    Start();
    // As the joypad games start: the tile numbers are off, the chips in the chips' display mode
    // and typing in the first way.
    EXPECT_EQ(wall.GetTile(0)->m_number, 0);
    EXPECT_EQ(session.GetGameMode(), GameDisplay::Chips);
    EXPECT_EQ(chip->m_textMode, TextEntryMode::SentenceCase);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        const QString answer = QString::fromLatin1(cases[i].answer);
        EXPECT_EQ(wall.GetTile(i)->m_answerText, answer);
        // The keypad form: the digit key of every letter.
        EXPECT_EQ(wall.GetTile(i)->m_answerKeys.size(), answer.size());
    }
    EXPECT_EQ(wall.GetTile(0)->m_answerKeys, QStringLiteral("228"));
    // A tile with no text offers nothing to answer.
    EXPECT_TRUE(wall.GetTile(8)->m_answerKeys.isEmpty());
}

TEST_F(JoypadAnswerGame, MedalsGoToTheMedalTableTimedAndWithTheUnansweredCount) {
    CChip* chip = session.ConnectHandset(4, -1, true, 0);
    ASSERT_NE(chip, nullptr);
    ASSERT_NE(chip->GetStudent(), nullptr);
    const int pupil = chip->GetStudent()->m_id;
    CGame* game = Start();

    // Without a medal table nothing is kept and the pupil is left alone.
    CRecordSet* poll = UseSet(1);
    session.AwardMedal(chip, 0, 9);
    EXPECT_EQ(chip->m_highlight, 0);
    EXPECT_FALSE(poll->HasAnyAnswers());
    session.RemoveAllResultSets();

    auto* table = dynamic_cast<CMedalSet*>(UseSet(2));
    ASSERT_NE(table, nullptr);
    session.TouchMedalEntry(chip);
    clock.ticks += 1500;
    chip->SetTileAnswered(0, true);
    chip->SetTileAnswered(2, true);
    chip->m_changed = 0;
    session.AwardMedal(chip, 2, 3);
    EXPECT_EQ(chip->m_highlight, 200);
    EXPECT_EQ(chip->m_changed, 1);
    EXPECT_EQ(session.GetMedalMaximum(), 1);
    clock.ticks += 700;
    session.RecordSecondMedal(chip, 1, 3);
    ASSERT_EQ(table->GetEntries().size(), 1u);
    const CMedalEntry& entry = table->GetEntries().at(pupil);
    ASSERT_EQ(entry.m_first.size(), 1);
    EXPECT_EQ(entry.m_first[0].m_kind, 2);
    EXPECT_EQ(entry.m_first[0].m_elapsed, 1500);
    ASSERT_EQ(entry.m_second.size(), 1);
    EXPECT_EQ(entry.m_second[0].m_kind, 1);
    EXPECT_EQ(entry.m_second[0].m_elapsed, 700);
    EXPECT_EQ(table->m_firstTotal, 1);
    EXPECT_EQ(table->m_secondTotal, 1);
    // Tile 1 of the three is still unanswered.
    EXPECT_EQ(entry.m_unanswered, 1);
    EXPECT_TRUE(table->HasAnyAnswers());

    host.progress.clear();
    game->ShowStatus(&session, &wall);
    ASSERT_EQ(host.progress.size(), 1);
    EXPECT_EQ(host.progress[0], QStringLiteral("Right 1, Wrong 1"));
}

TEST_F(JoypadAnswerGame, AJoiningPupilStartsWaitingWithHisCountersCleared) {
    CChip* chip = session.ConnectHandset(7, -1, true, 0);
    CGame* game = Start();
    chip->SetGameScreen(GameScreen::AnswerResult);
    chip->m_gameCounters[0] = 3;
    chip->m_gameCounters[2] = 2;
    game->OnChipJoined(chip, &session);
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::Waiting);
    EXPECT_EQ(chip->m_gameCounters[0], 0);
    EXPECT_EQ(chip->m_gameCounters[2], 0);
    EXPECT_EQ(chip->m_screenDirty, 1);
}

} // namespace
