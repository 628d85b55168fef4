// The quiz's screens through the real colour driver and the real quiz game: the question data
// every handset stores, read back with the colour screen decoder, each pupil's screen made of
// them, the handsets that ask before the data exist, and the chosen answer's highlight.

#include "ColourReceiverFixture.h"
#include "games/Games.h"
#include "results/ResultSets.h"
#include "support/ColourScreenDecoder.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using Decoded = ColourScreenDecoder::Command;

constexpr int kShowScreen = 0x0D;
constexpr int kSelect = 0x03;
constexpr int kObjectState = 0x52;
constexpr int kSetColours = 0x22;

// Takes null, so a failed assertion about a command that was not found can still print its message
// instead of crashing while building it.
std::string Describe(const Decoded* command) {
    return command ? command->Describe().toStdString() : std::string("<not sent>");
}

// A question page with the answer texts given, their roles 10.. in order, and the option count
// tile.
void BuildQuizPage(CWall& wall, const QStringList& answers) {
    wall.SetType(WizardKind::Quiz);
    wall.m_columns = 4;
    wall.m_rows = 4;
    tile* question = wall.AddTile(0, 0, 4, 1);
    question->m_code = 30;
    question->m_faceText = QStringLiteral("Which one?");
    // Answers fill the grid from row 1, four to a row: with six answers the last has i = 5 and
    // lands in column 1 of row 2 with role 15. The corner cell (3, 3) stays free for the option
    // count tile as long as there are fewer than twelve answers.
    for (int i = 0; i < int(answers.size()); ++i) {
        tile* t = wall.AddTile(i % 4, 1 + i / 4, 1, 1);
        t->m_code = 10 + i;
        t->m_faceText = answers[i];
    }
    // With no answers the page gets no count tile and holds just its question, which is the case
    // the notice "NO QUESTION DATA" is tested with.
    if (!answers.isEmpty())
        wall.AddTile(3, 3, 1, 1)->m_code = 19 + int(answers.size());
}

// Runs the quiz on three pages and decodes every command the driver commits once SetUp has
// installed the observer. Tests read the result from screens, either for the stored blocks or for
// the last screen of one handset.
class ColourQuizScreens : public ColourReceiverTest {
protected:
    void SetUp() override {
        ColourReceiverTest::SetUp();
        // UseClock takes ownership of the clock; stepClock is a borrowed pointer kept so that Play
        // can change the step later.
        auto owned = std::make_unique<SteppingClock>();
        stepClock = owned.get();
        UseClock(std::move(owned));
        ConnectAndPlay();
        BuildQuizPage(four, {"Paris", "Rome", "Madrid", "Berlin"});
        BuildQuizPage(six, {"one", "two", "three", "four", "five", "six"});
        BuildQuizPage(empty, {});
        // The order matters: a page's place here is its index in the driver's block lists and its
        // number in the header, so six is index 1 and reads "2 of 3".
        pages = {&four, &six, &empty};
        session.SetMode(SessionMode::Running);
        // Installed after ConnectAndPlay, so the commands of connecting are not in the log. The
        // command is decoded before onCommit runs, so a hook already finds it in screens.
        driver.SetCommitObserver([this](const COutCom& c) {
            screens.Add(c);
            if (onCommit)
                onCommit(c);
        });
    }
    void TearDown() override {
        // Comes first because the observer uses screens and onCommit, which are destroyed before
        // the inherited driver, and onCommit may hold references to locals of a test body that has
        // already ended.
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr);
    }
    CChip* Join(int handset, int team) {
        CChip* chip = session.ConnectHandset(handset, -1, false, 0);
        chip->m_colour = team;
        return chip;
    }
    // The quiz of the type starts on the page, as the document starts it: the data sent again.
    void Play(GameType type, CWall* page) {
        // Kept in the fixture because the tests call OnChipJoined and UpdatePupilScreen on the
        // same game object afterwards.
        game = session.GetGameOfType(type);
        ASSERT_NE(game, nullptr);
        game->Attach(&session);
        session.SetCurrentGame(game);
        driver.BindGame(page, game, CRect(0, 0, 800, 600), &pages);
        // Without this a second Play in one test would find the flag still set from the first and
        // could not show that the new data were sent.
        driver.ClearQuizSentFlag();
        // The step is non-zero just while StartGame runs and is back at 0 before the check, so
        // everything a test does afterwards runs with a step of 0.
        stepClock->step = 5;
        session.StartGame(page);
        stepClock->step = 0;
        ASSERT_TRUE(driver.IsQuizDataSent());
    }
    // The block of the page's option numbers.
    const Decoded* FirstBlockOf(int page) const {
        // Valid only after Play, when the driver has laid out its blocks; at() throws for a page
        // index that is not in the list. The result is null when the block was not sent.
        return screens.Block(driver.GetQuizFirstBlocks().at(size_t(page)));
    }

    SteppingClock* stepClock = nullptr;
    CWall four, six, empty;
    QList<CWall*> pages;
    CGame* game = nullptr;
    ColourScreenDecoder screens;
    // Empty unless a test sets it; it is called from inside the driver's commit, so a hook that
    // sends something itself must guard against being entered again.
    std::function<void(const COutCom&)> onCommit;
};

TEST_F(ColourQuizScreens, TheQuestionDataOfEveryPage) {
    Play(GameType::PublicQuiz, &four);
    for (const Decoded& c : screens.Commands())
        EXPECT_TRUE(c.valid) << c.Describe().toStdString();

    // The shared frame: the registers' objects, the page header, object 3, the picture's command
    // objects, the show-screen instruction at the end.
    const Decoded* frame = screens.Block(17);
    ASSERT_NE(frame, nullptr);
    const std::vector<int> selected = frame->SelectedObjects();
    // Seven is the least that lets both checks below hold: six objects in fixed order at the front
    // and object 8 at the end. What lies between them is left open.
    ASSERT_GE(selected.size(), 7u) << Describe(frame);
    EXPECT_EQ(std::vector<int>(selected.begin(), selected.begin() + 6),
              (std::vector<int>{23, 9, 6, 4, 5, 3}));
    EXPECT_EQ(selected.back(), 8);
    const auto* header = frame->FindText(7);
    ASSERT_NE(header, nullptr) << Describe(frame);
    EXPECT_EQ(header->text, "1 of 3");
    EXPECT_EQ(header->font, 0x00);
    EXPECT_EQ(header->x, 159);
    EXPECT_EQ(header->y, 0);
    EXPECT_EQ(frame->instructions.back().op, kShowScreen);

    // The message frame and the picture.
    EXPECT_NE(screens.Block(20), nullptr);
    ASSERT_NE(screens.Block(18), nullptr);
    ASSERT_TRUE(screens.Block(18)->Has(0x12));
    const std::vector<int> picture = screens.Block(18)->All(0x12)[0].operands;
    // Only the first six operands are compared; the size check keeps the copy below within the
    // vector.
    ASSERT_GE(picture.size(), 6u);
    EXPECT_EQ(std::vector<int>(picture.begin(), picture.begin() + 6), (std::vector<int>{6, 2, 150, 0, 8, 8}));

    // Each page's blocks follow on from 21 without gaps.
    ASSERT_EQ(driver.GetQuizFirstBlocks().size(), 3u);
    EXPECT_EQ(driver.GetQuizFirstBlocks()[0], 21);
    for (size_t i = 0; i + 1 < 3; ++i)
        EXPECT_EQ(driver.GetQuizFirstBlocks()[i + 1],
                  driver.GetQuizFirstBlocks()[i] + driver.GetQuizBlockCounts()[i]);
    // The last count is that of the page built last, here the empty one, not the largest or the
    // current page's.
    EXPECT_EQ(driver.GetQuizOptionCounts(), (std::vector<int>{4, 6, 0}));
    EXPECT_EQ(driver.GetQuizLastOptionCount(), 0);

    // Option numbers in colour 9 two pixels in, the texts in colour 2 fifteen pixels in, rows 14
    // pixels apart from y0 = (110 - 14 n) / 2 + 6, the last block of a page showing the screen.
    const struct {
        int page;
        int count;
        // Worked out: four rows give (110 - 56) / 2 + 6 = 33, so the rows stand at 33, 47, 61 and
        // 75; six rows give (110 - 84) / 2 + 6 = 19, and the last row stands at 89.
        int y0;
    } layouts[] = {{0, 4, 33}, {1, 6, 19}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.page);
        const int first = driver.GetQuizFirstBlocks()[size_t(l.page)];
        const int blocks = driver.GetQuizBlockCounts()[size_t(l.page)];
        // A page's texts may be spread over several blocks, so they are gathered in block order
        // first. The checks then rely on all the numbers coming before all the option texts.
        std::vector<ColourScreenDecoder::Text> texts;
        for (int b = first; b < first + blocks; ++b) {
            ASSERT_NE(screens.Block(b), nullptr) << b;
            for (const auto& t : screens.Block(b)->texts)
                texts.push_back(t);
        }
        EXPECT_EQ(screens.Block(first + blocks - 1)->instructions.back().op, kShowScreen);
        QStringList answers;
        int widest = 0;
        for (const tile* t : pages[l.page]->Tiles())
            if (t->IsQuizAnswerTile()) {
                answers << t->m_faceText;
                widest = std::max(widest, driver.MeasureText(t->m_faceText, 0x40));
            }
        // The column is centred by its widest text with integer division: a widest text of 41
        // pixels gives x0 = 52, numbers at 54 and texts at 67.
        const int x0 = (145 - widest) / 2;
        // An exact count, so a stray text in any of the page's blocks fails here before the
        // indexing below.
        ASSERT_EQ(int(texts.size()), 2 * l.count);
        for (int i = 0; i < l.count; ++i) {
            const auto& number = texts[size_t(i)];
            // Numbers use objects 8 onwards and texts 18 onwards; on the page of six that is 8 to
            // 13 and 18 to 23, so the two ranges do not meet.
            EXPECT_EQ(number.id, 8 + i);
            EXPECT_EQ(number.text, QString::number(i + 1));
            EXPECT_EQ(number.colour, 9);
            EXPECT_EQ(number.x, x0 + 2);
            EXPECT_EQ(number.y, l.y0 + 14 * i);
            const auto& option = texts[size_t(l.count + i)];
            EXPECT_EQ(option.id, 18 + i);
            EXPECT_EQ(option.text, answers[i]);
            EXPECT_EQ(option.x, x0 + 15);
            EXPECT_EQ(option.y, l.y0 + 14 * i);
        }
    }

    // A page without answers says so.
    const Decoded* none = FirstBlockOf(2);
    // Even a page without answers has a block of its own, so a handset sent to it has something to
    // show.
    ASSERT_NE(none, nullptr);
    const auto* notice = none->FindText(8);
    ASSERT_NE(notice, nullptr) << Describe(none);
    EXPECT_EQ(notice->text, "NO QUESTION DATA");
    EXPECT_EQ(notice->y, 55);

    // The introduction: the title of the game, the instructions, "PRESS ANY KEY".
    ASSERT_NE(screens.Block(0), nullptr);
    EXPECT_EQ(screens.Block(0)->TextOf(0), "Public Quiz");
    QStringList words;
    for (int b : {1, 2})
        for (const auto& t : screens.Block(b)->texts) {
            words << t.text;
            EXPECT_EQ(t.x + driver.MeasureText(t.text, 0x40), 100);
            EXPECT_LE(driver.MeasureText(t.text, 0x40), 104);
        }
    // Joining the lines with spaces restores the sentence, so the test does not depend on where it
    // was wrapped.
    EXPECT_EQ(words.join(' '), "press a number key to indicate your answer");
    EXPECT_EQ(screens.Block(3)->TextOf(15), "answer");
    EXPECT_EQ(screens.Block(5)->TextOf(4), "PRESS ANY KEY");
}

TEST_F(ColourQuizScreens, TheTitleOfThePrivateQuiz) {
    Play(GameType::PrivateQuiz, &four);
    ASSERT_NE(screens.Block(0), nullptr);
    EXPECT_EQ(screens.Block(0)->TextOf(0), "Private Quiz");
}

TEST_F(ColourQuizScreens, AnOptionWiderThan140PixelsIsCutWithDots) {
    const QString longText = QStringLiteral("an answer far too long for the handset's narrow screen to show");
    const QString twoLines = QStringLiteral("first line\r\nsecond line");
    // Roles 11 and 12 are the second and third answers, found below as options[1] and options[2].
    // The texts must be changed before Play, which builds the question data from them.
    four.FindTileByCode(11)->m_faceText = longText;
    four.FindTileByCode(12)->m_faceText = twoLines;
    Play(GameType::PublicQuiz, &four);
    std::vector<ColourScreenDecoder::Text> options;
    for (int b = 21; b < 21 + driver.GetQuizBlockCounts()[0]; ++b)
        for (const auto& t : screens.Block(b)->texts)
            if (t.id >= 18)
                options.push_back(t);
    ASSERT_EQ(options.size(), 4u);
    const QString cut = options[1].text;
    ASSERT_TRUE(cut.endsWith("...")) << cut.toStdString();
    const QString kept = cut.chopped(3);
    EXPECT_TRUE(longText.startsWith(kept));
    EXPECT_LE(driver.MeasureText(kept, 0x40), 140);
    // Together with the check above this proves the cut is as late as possible: the kept part fits
    // into 140 pixels, and one more character would not. The dots are not counted in that width.
    EXPECT_GT(driver.MeasureText(kept + longText.at(kept.size()), 0x40), 140);
    // A text with a line break is cut at the break and gets the dots even though its first line is
    // narrow enough.
    EXPECT_EQ(options[2].text, "first line...");
    EXPECT_EQ(options[0].text, "Paris");
    // The rows start from the widest cut text.
    const int widest = driver.MeasureText(kept, 0x40);
    EXPECT_EQ(options[0].x, (145 - widest) / 2 + 15);
}

TEST_F(ColourQuizScreens, EachPupilsScreenIsMadeOfTheStoredBlocksOfItsPage) {
    session.AddResultSet(CreateGameResultSet(3));
    CChip* red = Join(3, 0);
    CChip* grey = Join(4, 6);
    Play(GameType::PublicQuiz, &six);
    // After the data every handset waits in the introduction; a joining handset is shown it.
    EXPECT_FALSE(red->m_screenShown);
    screens.Clear();
    // The chip has not left the introduction, so joining sends the introduction. Registers are
    // listed as register, first block and block count: register 1 takes blocks 1 to 4.
    game->OnChipJoined(red, &session);
    const Decoded* intro = screens.LastScreen(3);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->registers,
              (std::vector<ColourScreenDecoder::Register>{{0, 0, 1}, {1, 1, 4}, {2, 5, 1}}));

    // The two chips differ in what depends on the colour: register 5 points to block 0 + 6 = 6 for
    // red and 6 + 6 = 12 for grey, and the number's text colour differs too.
    for (CChip* chip : {red, grey}) {
        SCOPED_TRACE(chip->m_handset);
        // Sets by hand what the handset's first key would set, so that the question is sent and
        // not the introduction.
        chip->m_screenShown = 1;
        game->UpdatePupilScreen(chip);
        const Decoded* screen = screens.LastScreen(chip->m_handset);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->registers, (std::vector<ColourScreenDecoder::Register>{
                                         {23, 20, 1},
                                         {0, 17, 1},
                                         {9, driver.GetQuizFirstBlocks()[1], driver.GetQuizBlockCounts()[1]},
                                         {6, 18, 2},
                                         {4, 14, 3},
                                         {5, chip->m_colour + 6, 1}}))
            << Describe(screen);
        EXPECT_EQ(screen->TextOf(7, 0x50), "2 of 3");
        const auto* number = screen->FindText(17);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text, chip->GetNumberText());
        EXPECT_EQ(number->y, 115);
        EXPECT_EQ(number->colour, chip->m_colour == 6 ? -1 : 15);
    }
    // A chip without a page is shown the first one.
    red->m_wall = nullptr;
    // The game was started on the page of six, so block 21 shows that the fallback is the first
    // page of the list and not the page being played.
    game->UpdatePupilScreen(red);
    EXPECT_TRUE(screens.LastScreen(3)->HasRegister(9, 21, driver.GetQuizBlockCounts()[0]));
    EXPECT_EQ(screens.LastScreen(3)->TextOf(7, 0x50), "1 of 3");
}

TEST_F(ColourQuizScreens, AScreenAskedForWhileTheDataAreBuiltWaitsOnThePendingList) {
    CChip* chip = Join(9, 2);
    Play(GameType::PublicQuiz, &four);
    chip->m_screenShown = 1;
    game->UpdatePupilScreen(chip);
    ASSERT_TRUE(screens.LastScreen(9)->HasRegister(9, 21, driver.GetQuizBlockCounts()[0]));

    // The next game sends the data again; the handset's key arrives while they are built.
    screens.Clear();
    bool asked = false;
    std::vector<int> pendingWhileBuilding;
    // Set after the first Play, so it reacts to the second sending. It waits for stored block 17,
    // the shared frame, which goes out while the pages' blocks are still to come.
    onCommit = [&](const COutCom& c) {
        if (asked || c.Payload()[0] != 0xC2 || c.Payload()[1] != 17)
            return;
        // Set before the screen is asked for, so that a command committed by that call cannot run
        // this part again.
        asked = true;
        // Starting the game put the handset back into the introduction, so the flag has to be set
        // once more.
        chip->m_screenShown = 1;
        game->UpdatePupilScreen(chip);
        // Copied here because the list is already empty again when Play returns.
        pendingWhileBuilding = driver.GetQuizPending();
    };
    Play(GameType::PublicQuiz, &six);
    ASSERT_TRUE(asked);
    EXPECT_EQ(pendingWhileBuilding, std::vector<int>{9});
    EXPECT_TRUE(driver.GetQuizPending().empty());
    // Served once the data were sent: after the last page's blocks, the page of the chip.
    const Decoded* served = screens.LastScreen(9);
    ASSERT_NE(served, nullptr);
    EXPECT_TRUE(served->HasRegister(9, driver.GetQuizFirstBlocks()[1], driver.GetQuizBlockCounts()[1]))
        << Describe(served);
    // Both indexes keep the last match in the log. If the handset were not served, servedAt would
    // stay 0 and the comparison below would fail.
    size_t lastBlock = 0, servedAt = 0;
    for (size_t i = 0; i < screens.Commands().size(); ++i) {
        const Decoded& c = screens.Commands()[i];
        if (c.kind == 0xC2 && c.block >= 21)
            lastBlock = i;
        if (c.kind == 0xC0 && c.handset == 9)
            servedAt = i;
    }
    // ... after every stored block of the data.
    EXPECT_GT(servedAt, lastBlock);
}

TEST_F(ColourQuizScreens, TheHighlightDimsTheRowsOfTheChipsOwnPage) {
    // Pages of four and six answers, the page of six built after the page of four.
    pages = {&four, &six};
    CChip* onFour = Join(5, 1);
    CChip* onSix = Join(6, 2);
    Play(GameType::PublicQuiz, &four);
    // Must follow Play, which puts the connected chips on the page it starts.
    onSix->m_wall = &six;
    // Makes the case telling: for the chip on the page of four, using this count instead of its
    // own page's would also dim rows 22 and 23.
    ASSERT_EQ(driver.GetQuizLastOptionCount(), 6);
    const struct {
        CChip* chip;
        // Key 9 carries digit 2 and key 33 digit 5. Row objects start at 18, so the chosen rows
        // are 18 + 1 = 19 and 18 + 4 = 22, and the page's other rows are dimmed.
        int key; // the colour key of the answer
        int row; // the chosen row's object
        std::vector<int> dimmed;
    } cases[] = {
        {onFour, 9, 19, {18, 20, 21}},
        {onSix, 33, 22, {18, 19, 20, 21, 23}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chip->m_handset);
        // Otherwise the key would merely leave the introduction and no answer would be
        // highlighted.
        c.chip->m_screenShown = 1;
        screens.Clear();
        sim.InjectKeys({{c.chip->m_handset, c.key}});
        Tick(1);
        const Decoded* highlight = screens.LastScreen(c.chip->m_handset);
        ASSERT_NE(highlight, nullptr);
        std::vector<int> dimmed;
        for (const auto& i : highlight->All(kObjectState)) {
            EXPECT_EQ(i.operands.at(1), 2);
            dimmed.push_back(i.operands.at(0));
        }
        EXPECT_EQ(dimmed, c.dimmed) << Describe(highlight);
        ASSERT_EQ(highlight->All(kSetColours).size(), 1u);
        EXPECT_EQ(highlight->All(kSetColours)[0].operands.at(0), c.row);
        EXPECT_EQ(highlight->All(kSetColours)[0].operands.at(1), 5 * 16 + 6);
    }
    (void)kSelect;
}

} // namespace

namespace {

TEST_F(ColourQuizScreens, AReceiverThatNeverStartsTheSessionGetsNoQuestionData) {
    // Switched off after SetUp has connected, so the receiver is present and just the start of the
    // session for the data goes unanswered.
    sim.answersSession = false;
    // The steps of Play are repeated here because Play itself asserts that the data were sent.
    game = session.GetGameOfType(GameType::PublicQuiz);
    ASSERT_NE(game, nullptr);
    game->Attach(&session);
    session.SetCurrentGame(game);
    driver.BindGame(&four, game, CRect(0, 0, 800, 600), &pages);
    driver.ClearQuizSentFlag();
    stepClock->step = 50;
    session.StartGame(&four);
    stepClock->step = 0;
    EXPECT_FALSE(driver.IsQuizDataSent());
    // The observer has been recording since SetUp and the log was not cleared, so a null here
    // means that neither the shared frame nor the first page's block was ever committed.
    EXPECT_EQ(screens.Block(17), nullptr);
    EXPECT_EQ(screens.Block(21), nullptr);
}

} // namespace
