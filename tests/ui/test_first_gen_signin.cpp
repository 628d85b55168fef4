// The class register's sign-in modes on first-generation handsets, driven through the real HID
// driver with a simulated receiver: key reports go in, ProcessSignInInput runs as the register's
// timer runs it, and the screens written to the receiver are checked byte by byte.

#include "document/VoteDoc.h"
#include "handsets/FirstGenHidReceiver.h"
#include "handsets/ProgramSession.h"
#include "results/Class.h"
#include "results/DataSet.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/Printers.h"
#include "support/ScriptedReceiverWindows.h"
#include "support/SessionServices.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "support/TestDocHosts.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Key codes of the keypad: digits 0..9, then the named keys.
constexpr int kDigitKey[10] = {6, 14, 9, 4, 13, 8, 3, 12, 7, 2};
constexpr int kDelete = 5, kDown = 10, kRight = 16, kLeft = 18, kUp = 19, kR = 15, kX = 17;

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}
// An unmapped text record: 1, x, y, n and the text.
QByteArray Record(int x, int y, const QByteArray& text) {
    return Bytes({1, x, y, int(text.size())}) + text;
}

class FirstGenSignInTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(driver.Initialise(&session), 1);
        // Handsets join through the session's current receiver.
        session.SetCurrentReceiver(&driver);
        sim.ClearWritten();
    }
    void TearDown() override { session.SetCurrentReceiver(nullptr); }

    CStudent* AddPupil(int index, const QString& forename, const QString& surname) {
        CStudent* pupil = pupils.GetStudent(index);
        pupil->SetForename(forename);
        pupil->SetSurname(surname);
        pupil->UpdateKeypadKey();
        return pupil;
    }
    CDataSet* AddQuestion(const QString& name, int kind, int maximum = 0, const QString& list = {}) {
        session.AddDataQuestion(std::make_unique<CDataSet>(name, false, kind, maximum, list));
        return session.GetSavedResultSet(session.GetDataQuestionCount() - 1);
    }

    // One key report from the receiver, read and handled as the register's timer does.
    int Press(int handset, int key, SignInMode mode) {
        sim.InjectKey(handset, key);
        driver.PollInput();
        const int changed = driver.ProcessSignInInput(mode);
        driver.ClearKeyQueue();
        return changed;
    }
    void PressDigits(int handset, std::initializer_list<int> digits, SignInMode mode) {
        for (int d : digits)
            Press(handset, kDigitKey[d], mode);
    }
    // Multi-tap letters: each (key, presses) after a pause, the presses of one letter quick.
    void Type(int handset, std::initializer_list<std::pair<int, int>> letters, SignInMode mode) {
        for (const auto& [key, presses] : letters) {
            clock.ticks += 1500;
            for (int i = 0; i < presses; ++i)
                Press(handset, key, mode);
        }
        clock.ticks += 1500;
    }
    CChip* Join(int handset, SignInMode mode) {
        Press(handset, 0, mode);
        return session.FindChip(handset);
    }

    // The screens written for one handset so far, oldest first (the display bytes only).
    std::vector<QByteArray> Screens(int handset) {
        for (int i = 0; i < 50; ++i)
            driver.ServiceOutput();
        std::vector<QByteArray> screens;
        for (const QByteArray& report : sim.Written())
            if (uint8_t(report[2]) == 0x21 && uint8_t(report[3]) == handset)
                screens.push_back(report.mid(4, uint8_t(report[1]) - 2));
        return screens;
    }
    QByteArray LastScreen(int handset) {
        const std::vector<QByteArray> screens = Screens(handset);
        return screens.empty() ? QByteArray() : screens.back();
    }

    FakeClock clock;
    SessionServices services{{400, "abc"},   {401, "def"},  {402, "ghi"},  {403, "jkl"},   {404, "mno"},
                             {405, "pqrs"},  {406, "tuv"},  {407, "wxyz"}, {408, ".,?!"},  {411, ".,"},
                             {1623, "Yes"},  {1624, "No"},  {121, "True"}, {122, "False"}, {1742, "Team"},
                             {168, "First"}, {169, "Last"}, {171, "Name"}, {1137, "Code"}};
    SimulatedFirstGenReceiver sim;
    CClass pupils;
    ScriptedReceiverWindows windows;
    ProgramSession session{windows, &pupils};
    CInterface_KV1_HID driver;
};

TEST_F(FirstGenSignInTest, PupilCardShowsTheThirdNameAndCodeItHas) {
    struct Case {
        QString third, code;
        QByteArray screen;
    };
    const Case cases[] = {
        {"Amy", "A1", Bytes({10}) + Record(32, 4, "Amy") + Bytes({1, 32, 17, 3, 4, 'A', '1'})},
        {"Amy", "", Bytes({10}) + Record(32, 8, "Amy")},
        {"", "A1", Bytes({10}) + Record(32, 8, "A1")},
        {"", "", Bytes({9, 35, 3})},
    };
    CChip* chip = Join(3, SignInMode::Idle);
    ASSERT_NE(chip, nullptr);
    for (const Case& c : cases) {
        chip->m_student->GetDisplayNameBuffer() = c.third;
        chip->m_student->SetCode(c.code);
        sim.ClearWritten();
        driver.ShowSignInScreen(nullptr, SignInMode::Idle);
        EXPECT_EQ(LastScreen(3), c.screen) << c.third.toStdString() << "/" << c.code.toStdString();
    }
}

TEST_F(FirstGenSignInTest, DataValueScreensShowWhatTheAnswerHolds) {
    CChip* chip = Join(3, SignInMode::DataEntry);
    ASSERT_NE(chip, nullptr);
    const int id = chip->m_student->m_id;
    CDataSet* date = AddQuestion("Born", CDataSet::Date);
    CDataSet* score = AddQuestion("Mark", CDataSet::Score, 10);
    // Completed to eight characters from the end of the pattern.
    date->SetAnswer(id, "123");
    chip->m_dataQuestion = 0;
    driver.ShowSignInScreen(chip, SignInMode::DataEntry);
    EXPECT_TRUE(LastScreen(3).endsWith(Record(44, 0x4F, "123--/--")));
    date->SetAnswer(id, "12/0");
    driver.ShowSignInScreen(chip, SignInMode::DataEntry);
    EXPECT_TRUE(LastScreen(3).endsWith(Record(44, 0x4F, "12/0-/--")));
    // A score that is no number counts as 0; an empty one shows the blank.
    chip->m_dataQuestion = 1;
    score->SetAnswer(id, "lots");
    driver.ShowSignInScreen(chip, SignInMode::DataEntry);
    EXPECT_TRUE(LastScreen(3).endsWith(Record(3, 15, "= 0 / 10")));
    score->SetAnswer(id, "");
    driver.ShowSignInScreen(chip, SignInMode::DataEntry);
    EXPECT_TRUE(LastScreen(3).endsWith(Record(3, 15, "= _ / 10")));
    // The second of two questions marks the earlier page.
    EXPECT_EQ(uint8_t(LastScreen(3)[0]), 11);
}

TEST_F(FirstGenSignInTest, WithoutAQuestionTheValueScreensSendNothing) {
    CChip* chip = Join(3, SignInMode::DataEntry);
    ASSERT_NE(chip, nullptr);
    sim.ClearWritten();
    driver.ShowTextValue(chip);
    driver.ShowScoreValue(chip);
    driver.ShowDateValue(chip);
    driver.ShowChoiceValue(chip, 1);
    driver.ShowListValue(chip);
    EXPECT_TRUE(Screens(3).empty());
    // The mode itself falls back to the pupil card.
    driver.ShowSignInScreen(chip, SignInMode::DataEntry);
    EXPECT_EQ(LastScreen(3), Bytes({9, 35, 3}));
}

TEST_F(FirstGenSignInTest, TeamKeysWrapAndTheChipColourFollows) {
    CChip* chip = Join(3, SignInMode::TeamChoice);
    ASSERT_NE(chip, nullptr);
    chip->SetColour(0);
    Press(3, kLeft, SignInMode::TeamChoice);
    EXPECT_EQ(chip->m_colour, 7);
    EXPECT_TRUE(LastScreen(3).startsWith(Bytes({10}) + Record(44, 0x16, "\x0A\x23") +
                                         Bytes({1, 56, 0x12, 2, 3, 0x77})));
    Press(3, kRight, SignInMode::TeamChoice);
    EXPECT_EQ(chip->m_colour, 0);
    // Team 7 has its own glyph.
    PressDigits(3, {7}, SignInMode::TeamChoice);
    EXPECT_EQ(chip->m_colour, 6);
    EXPECT_TRUE(LastScreen(3).contains(Bytes({1, 56, 0x12, 2, 3, 0x81})));
    // Beyond the session's teams a digit does nothing.
    session.SetTeamCount(4);
    sim.ClearWritten();
    PressDigits(3, {5}, SignInMode::TeamChoice);
    EXPECT_EQ(chip->m_colour, 6);
    EXPECT_TRUE(Screens(3).empty());
}

TEST_F(FirstGenSignInTest, BuzzerGoesToTheFirstHandsetOnly) {
    CChip* first = Join(3, SignInMode::Buzzer);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Join(4, SignInMode::Buzzer), nullptr);
    std::vector<std::pair<int, int>> opened; // handset, holder while open
    windows.buzzer = [&](CChip& chip) { opened.push_back({chip.m_handset, session.GetBuzzerHolder()}); };
    services.sounds.clear();

    Press(3, kDigitKey[1], SignInMode::Buzzer);
    EXPECT_EQ(services.sounds, QStringList{"20 0 0 22050"});
    EXPECT_EQ(session.GetBuzzerHolder(), 3);
    // Not inside the tick: the window opens once it is over.
    EXPECT_TRUE(opened.empty());
    // While handset 3 holds the buzzer another handset's key does nothing.
    Press(4, kDigitKey[1], SignInMode::Buzzer);
    EXPECT_EQ(services.sounds.size(), 1);
    EXPECT_EQ(session.GetBuzzerHolder(), 3);

    QCoreApplication::processEvents();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(3, 3));
    EXPECT_EQ(session.GetBuzzerHolder(), 0);
}

// The register's sign-in modes switch the handsets' mode: on for the handsets' status screen, off
// for every other mode, before anything else is sent.
TEST_F(FirstGenSignInTest, TheHandsetStatusModeSwitchesTheHandsetModeOnAndTheOthersOff) {
    const struct {
        SignInMode mode;
        const char* report;
    } cases[] = {
        {SignInMode::HandsetStatus, "00 02 2F 01"}, {SignInMode::Idle, "00 02 2F 00"},
        {SignInMode::NameEntry, "00 02 2F 00"},     {SignInMode::PickName, "00 02 2F 00"},
        {SignInMode::TeamChoice, "00 02 2F 00"},    {SignInMode::DataEntry, "00 02 2F 00"},
        {SignInMode::Buzzer, "00 02 2F 00"},
    };
    for (const auto& c : cases) {
        sim.ClearWritten();
        driver.ShowSignInScreen(nullptr, c.mode);
        ASSERT_FALSE(sim.WrittenHex().isEmpty()) << NameOf(c.mode);
        EXPECT_EQ(sim.WrittenHex().first(), c.report) << NameOf(c.mode);
    }
}

TEST_F(FirstGenSignInTest, NameEntryShowsTheFieldItsLockAndTheMode) {
    CChip* chip = Join(3, SignInMode::NameEntry);
    ASSERT_NE(chip, nullptr);
    chip->m_student->SetForename("Al");
    chip->m_student->SetCode("A1");
    // The forename with the cursor after it.
    driver.ShowSignInScreen(chip, SignInMode::NameEntry);
    EXPECT_EQ(LastScreen(3),
              Bytes({8, 1, 18, 2, 6, 4, 'F', 'i', 'r', 's', 't', 13, 1, 1, 17, 3, 'A', 'l', 22}));
    // The code is locked by the class: its value without a cursor, and the lock.
    Press(3, kDown, SignInMode::NameEntry);
    Press(3, kDown, SignInMode::NameEntry);
    EXPECT_EQ(chip->m_nameField, 3);
    EXPECT_EQ(LastScreen(3), Bytes({8, 1, 18, 2,    5,  4, 'C', 'o', 'd', 'e', 1,  72,
                                    0, 2, 3,  0xC7, 11, 1, 1,   17,  2,   'A', '1'}));
    sim.ClearWritten();
    PressDigits(3, {4}, SignInMode::NameEntry);
    EXPECT_EQ(chip->m_student->GetCode(), "A1");
    // Unlocked, the mode key steps the typing mode and shows it.
    pupils.m_codeLock = 0;
    chip->m_textMode = TextEntryMode::Numeric;
    Press(3, 1, SignInMode::NameEntry);
    EXPECT_EQ(chip->m_textMode, TextEntryMode::LowerCase);
    EXPECT_EQ(LastScreen(3), Bytes({8, 1, 20, 0, 3, 3, 0xBF, 0xC3, 11, 1, 1, 17, 1, 22}));
    // The symbol-grid key sends nothing here.
    sim.ClearWritten();
    Press(3, 139, SignInMode::NameEntry);
    EXPECT_TRUE(Screens(3).empty());
}

TEST_F(FirstGenSignInTest, ReviewScreensDrawTheScoreBarsAndTheQuestionNumber) {
    CChip* chip = Join(3, SignInMode::Idle);
    ASSERT_NE(chip, nullptr);
    // Bars of 75 pixels shared by the counts; no answers at all draw empty bars.
    struct Case {
        int correct, wrong, unanswered, a, b;
    };
    for (const Case& c : {Case{2, 1, 0, 50, 25}, Case{0, 0, 0, 0, 0}, Case{1, 1, 2, 18, 18}}) {
        driver.ShowReviewScore(chip, c.correct, c.wrong, c.unanswered);
        const QByteArray expected = Record(1, 3, "\x07\xAE") + Record(1, 19, "\x07\xAD") +
                                    Bytes({3, 15, 1, 30, 5, 15, 4, c.a + 15, 12, 5, 15, 20, c.b + 15, 28}) +
                                    Record(c.a + 17, 3, "\x04" + QByteArray::number(c.correct)) +
                                    Record(c.b + 17, 19, "\x04" + QByteArray::number(c.wrong));
        EXPECT_EQ(LastScreen(3), expected) << c.correct << " " << c.wrong << " " << c.unanswered;
    }
    services.SetText(1617, "Question");
    driver.ShowReviewAnswer(chip, 12, "cat", "dog", 1);
    EXPECT_TRUE(LastScreen(3).endsWith(Record(0, 18, "\x04Q12")));
    // Numbers from 1000 on are not shown.
    driver.ShowReviewAnswer(chip, 1000, "cat", "", 2);
    EXPECT_FALSE(LastScreen(3).contains("Q1000"));
}

// The whole class: a running game on the activity redraws every handset itself.
class CountingGame : public CGame {
public:
    void SendToHandsets() override { ++shown; }
    int shown = 0;
};
class KindDoc : private OwnDocHosts, public CVoteDoc {
public:
    explicit KindDoc(bool activity) : CVoteDoc(m_ownHosts), m_activity(activity) {}
    bool IsActivityDoc() const override { return m_activity; }
    bool IsRegistrationDoc() const override { return !m_activity; }

private:
    bool m_activity;
};

TEST_F(FirstGenSignInTest, RefreshGoesToTheGameOnlyWhenItRunsOnTheActivity) {
    CountingGame game;
    KindDoc activity(true);
    KindDoc registerDoc(false);
    driver.RefreshAllHandsets(&activity);
    EXPECT_EQ(game.shown, 0);
    driver.SetListener(&game);
    driver.RefreshAllHandsets(&activity);
    EXPECT_EQ(game.shown, 1);
    driver.RefreshAllHandsets(&registerDoc);
    driver.RefreshAllHandsets(nullptr);
    driver.SignalAllHandsets(1);
    EXPECT_EQ(game.shown, 1);
    driver.SignalAllHandsets(0);
    EXPECT_EQ(game.shown, 2);
    driver.SetListener(nullptr);
}

class FirstGenPickTest : public FirstGenSignInTest {
protected:
    void SetUp() override {
        FirstGenSignInTest::SetUp();
        AddPupil(0, "Ann", "Smith"); // 76484
        AddPupil(1, "Ben", "Smart"); // 76278
        AddPupil(2, "Cat", "Jones"); // 56637
        AddPupil(3, "Dan", "Smyth"); // 76984
    }
};

TEST_F(FirstGenPickTest, KeyRCyclesThroughTheMatchesAndWraps) {
    CChip* chip = Join(5, SignInMode::PickName);
    ASSERT_NE(chip, nullptr);
    PressDigits(5, {7, 6}, SignInMode::PickName);
    EXPECT_EQ(chip->m_pickIndex, 0);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        Press(5, kR, SignInMode::PickName);
        seen.push_back(chip->m_pickIndex);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 0, 1}));
    // The shown name is another pupil's: no own-pupil mark, the typed part underlined.
    const QByteArray screen = LastScreen(5);
    EXPECT_EQ(uint8_t(screen[0]), 28);
    EXPECT_TRUE(screen.contains("Smart"));
    EXPECT_TRUE(screen.contains(Bytes({2, 18, 16 + 13})));
}

TEST_F(FirstGenPickTest, ADigitMatchingNobodyIsUndone) {
    CChip* chip = Join(5, SignInMode::PickName);
    ASSERT_NE(chip, nullptr);
    PressDigits(5, {7, 6}, SignInMode::PickName);
    PressDigits(5, {2}, SignInMode::PickName); // 762 is Smart
    EXPECT_EQ(chip->m_searchDigits, "762");
    EXPECT_EQ(chip->m_pickIndex, 1);
    PressDigits(5, {1}, SignInMode::PickName);
    EXPECT_EQ(chip->m_searchDigits, "762");
    EXPECT_EQ(chip->m_pickIndex, 1);
    Press(5, kDelete, SignInMode::PickName);
    EXPECT_EQ(chip->m_searchDigits, "");
}

TEST_F(FirstGenPickTest, PickingAPupilBoundElsewhereShowsTheErrorAndMovesNobody) {
    CChip* a = Join(5, SignInMode::PickName);
    CChip* b = Join(6, SignInMode::PickName);
    ASSERT_TRUE(a && b);
    CStudent* aOwn = a->m_student;
    CStudent* bOwn = b->m_student;
    // Both look at Smith; a takes it first.
    PressDigits(5, {7}, SignInMode::PickName);
    PressDigits(6, {7}, SignInMode::PickName);
    Press(5, kX, SignInMode::PickName);
    EXPECT_EQ(a->m_student, pupils.GetStudent(0));
    EXPECT_EQ(pupils.GetStudent(0)->m_chip, a);
    EXPECT_EQ(aOwn->m_chip, nullptr);

    Press(6, kX, SignInMode::PickName);
    EXPECT_EQ(LastScreen(6), Record(10, 10, "\x03\xAD"));
    EXPECT_EQ(b->m_student, bOwn);
    EXPECT_EQ(pupils.GetStudent(0)->m_chip, a);
    EXPECT_EQ(b->m_pickIndex, -1);
}

TEST_F(FirstGenSignInTest, DataKeysFollowTheDateAndScoreRules) {
    CChip* chip = Join(3, SignInMode::DataEntry);
    ASSERT_NE(chip, nullptr);
    const int id = chip->m_student->m_id;
    struct Case {
        int kind, maximum;
        std::vector<int> digits;
        QString answer;
    };
    const Case cases[] = {
        {CDataSet::Date, 0, {4, 5}, "04/5"},
        {CDataSet::Date, 0, {1, 2, 1, 5}, "12/01/5"},
        {CDataSet::Date, 0, {1, 2, 0, 3, 0, 9}, "12/03/09"},
        // Day or month 00 is undone.
        {CDataSet::Date, 0, {0, 0}, "0"},
        {CDataSet::Date, 0, {1, 2, 0, 0}, "12/0"},
        {CDataSet::Score, 7, {5, 3}, "3"},
        {CDataSet::Score, 7, {9}, ""},
        {CDataSet::Score, 20, {2, 5}, "2"},
        {CDataSet::Score, 20, {1, 5}, "15"},
    };
    for (const Case& c : cases) {
        session.RemoveAllDataQuestions();
        CDataSet* set = AddQuestion("Q", c.kind, c.maximum);
        chip->m_dataQuestion = 0;
        for (int d : c.digits)
            PressDigits(3, {d}, SignInMode::DataEntry);
        EXPECT_EQ(set->GetAnswer(id), c.answer)
            << c.kind << " " << c.maximum << " " << c.answer.toStdString();
    }
}

TEST_F(FirstGenSignInTest, ALockedQuestionIsNotChanged) {
    CChip* chip = Join(3, SignInMode::DataEntry);
    ASSERT_NE(chip, nullptr);
    const int id = chip->m_student->m_id;
    CDataSet* set = AddQuestion("Pet", CDataSet::Score, 9);
    set->SetAnswer(id, "4");
    set->ToggleLock();
    chip->m_changed = 0;
    sim.ClearWritten();
    EXPECT_EQ(Press(3, kDigitKey[7], SignInMode::DataEntry), 0);
    EXPECT_EQ(set->GetAnswer(id), "4");
    // The screen comes again, with the lock.
    const QByteArray screen = LastScreen(3);
    EXPECT_TRUE(screen.contains(Record(72, 0, "\x03\xC7")));
    EXPECT_TRUE(screen.endsWith(Record(3, 15, "= 4 / 9")));
}

TEST_F(FirstGenSignInTest, GameTitlesOfTheLaterGamesHaveTextsOfTheirOwn) {
    const std::pair<int, int> cases[] = {{0, 1900}, {9, 1909}, {10, 1721}, {11, 1931}, {19, 1939}};
    for (const auto& [type, id] : cases) {
        services.SetText(id, QStringLiteral("title %1").arg(id));
        EXPECT_EQ(driver.GetGameTitle(GameTypeFromStored(type)), QStringLiteral("title %1").arg(id)) << type;
    }
    EXPECT_EQ(driver.GetGameTitle(GameTypeFromStored(20)), QString());
}

// A whole register session: handsets join, type names, pick names, choose teams and answer every
// kind of data question.
TEST_F(FirstGenPickTest, RegisterSessionFillsTheClassListAndDataSets) {
    CDataSet* pet = AddQuestion("Pet", CDataSet::Text);
    CDataSet* age = AddQuestion("Age", CDataSet::Number);
    CDataSet* mark = AddQuestion("Mark", CDataSet::Score, 20);
    CDataSet* born = AddQuestion("Born", CDataSet::Date);
    CDataSet* lunch = AddQuestion("Lunch", CDataSet::YesNo);
    CDataSet* bus = AddQuestion("Bus", CDataSet::TrueFalse);
    CDataSet* colour = AddQuestion("Colour", CDataSet::FromList, 0, "red\nblue\ngreen");
    ASSERT_EQ(colour->GetOptionCount(), 3);

    // Mode 1: two unknown handsets join and get vacant slots; one types a forename and surname.
    driver.ShowSignInScreen(nullptr, SignInMode::NameEntry);
    CChip* seven = Join(7, SignInMode::NameEntry);
    CChip* eight = Join(8, SignInMode::NameEntry);
    ASSERT_TRUE(seven && eight);
    CStudent* typed = seven->m_student;
    EXPECT_EQ(pupils.IndexOf(typed), 4);
    EXPECT_EQ(pupils.IndexOf(eight->m_student), 5);
    Type(7, {{4, 1}, {13, 3}}, SignInMode::NameEntry); // D, i
    Press(7, kDown, SignInMode::NameEntry);
    Type(7, {{3, 2}, {13, 1}}, SignInMode::NameEntry); // N, g
    EXPECT_EQ(typed->GetForename(), "Di");
    EXPECT_EQ(typed->GetSurname(), "Ng");
    driver.ProcessSignInInput(SignInMode::NameEntry);
    // The pending letter was accepted after the pause: the screen shows the plain cursor.
    EXPECT_EQ(seven->m_wordStart, seven->m_cursor);
    EXPECT_TRUE(LastScreen(7).contains("Ng\x16"));

    // Mode 2: the register refreshes the keypad keys; both handsets pick their names.
    pupils.UpdateAllKeypadKeys();
    driver.ShowSignInScreen(nullptr, SignInMode::PickName);
    PressDigits(8, {7, 6}, SignInMode::PickName);
    Press(8, kR, SignInMode::PickName);
    Press(8, kX, SignInMode::PickName);
    PressDigits(7, {5}, SignInMode::PickName);
    Press(7, kX, SignInMode::PickName);

    // Mode 3: teams.
    driver.ShowSignInScreen(nullptr, SignInMode::TeamChoice);
    PressDigits(7, {3}, SignInMode::TeamChoice);
    PressDigits(8, {5}, SignInMode::TeamChoice);

    // Mode 6: handset 7 answers every question, moving down after each.
    driver.ShowSignInScreen(nullptr, SignInMode::DataEntry);
    EXPECT_EQ(seven->m_dataQuestion, 0);
    Type(7, {{9, 3}, {9, 1}, {7, 1}}, SignInMode::DataEntry); // C, a, t
    Press(7, kDown, SignInMode::DataEntry);
    PressDigits(7, {1, 2}, SignInMode::DataEntry);
    Press(7, kDown, SignInMode::DataEntry);
    PressDigits(7, {1, 5}, SignInMode::DataEntry);
    Press(7, kDown, SignInMode::DataEntry);
    PressDigits(7, {1, 2, 0, 3, 0, 9}, SignInMode::DataEntry);
    Press(7, kDown, SignInMode::DataEntry);
    PressDigits(7, {9}, SignInMode::DataEntry); // Y
    Press(7, kDown, SignInMode::DataEntry);
    PressDigits(7, {3}, SignInMode::DataEntry); // F
    Press(7, kDown, SignInMode::DataEntry);
    Press(7, kR, SignInMode::DataEntry);
    Press(7, kR, SignInMode::DataEntry);
    Press(7, kDown, SignInMode::DataEntry); // stays on the last question
    EXPECT_EQ(seven->m_dataQuestion, 6);
    // Up goes back without touching the answers.
    Press(7, kUp, SignInMode::DataEntry);
    EXPECT_EQ(seven->m_dataQuestion, 5);

    // The class list.
    EXPECT_EQ(pupils.GetStudent(0)->m_chip, nullptr);
    EXPECT_EQ(pupils.GetStudent(1)->m_chip, eight);
    EXPECT_EQ(pupils.GetStudent(2)->m_chip, seven);
    EXPECT_EQ(typed->m_chip, nullptr);
    EXPECT_EQ(typed->GetForenameSurname(), "Di Ng");
    EXPECT_EQ(pupils.GetStudent(5)->m_chip, nullptr);
    EXPECT_EQ(seven->m_colour, 2);
    EXPECT_EQ(eight->m_colour, 4);
    EXPECT_TRUE(pupils.GetStudent(2)->IsChanged());

    // The data sets hold the answers of the pupil handset 7 picked, and nothing for the others.
    const int id = pupils.GetStudent(2)->m_id;
    const std::pair<CDataSet*, QString> answers[] = {{pet, "Cat"},       {age, "12"},    {mark, "15"},
                                                     {born, "12/03/09"}, {lunch, "Yes"}, {bus, "False"},
                                                     {colour, "blue"}};
    for (const auto& [set, answer] : answers) {
        EXPECT_EQ(set->GetAnswer(id), answer) << set->GetName().toStdString();
        EXPECT_EQ(set->GetAnswer(pupils.GetStudent(1)->m_id), "") << set->GetName().toStdString();
    }
}

} // namespace
