// The polls' handset screens through the real drivers: the colour handsets' stored blocks and each
// pupil's screen read back with the colour screen decoder, the digit keypads' screens byte for
// byte as the simulated receiver got them.

#include "ColourReceiverFixture.h"
#include "PollTestGame.h"
#include "ProgramSession.h"
#include "handsets/FirstGenEncoding.h"
#include "handsets/FirstGenHidReceiver.h"
#include "support/ColourScreenDecoder.h"
#include "support/SessionServices.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "support/WatchedReceivers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

using Decoded = ColourScreenDecoder::Command;
using Register = ColourScreenDecoder::Register;

// The same lookup as in the key tests. Each file keeps its copy in an unnamed namespace, so the
// two do not clash, but a change to the key codes has to be made in both.
int LetterKey(char letter) {
    static const char* const kLetters = "\0QA\0\0\0\0P\0WS\0Z\0LO\0ED\0XMKI\0RF\0CNJU\0TG\0VBHY";
    for (int code = 0; code < 40; ++code)
        if (kLetters[code] == letter)
            return code;
    return -1;
}

// Accepts null, so that a failure message can be built for a block or screen that never came.
std::string Describe(const Decoded* command) {
    return command ? command->Describe().toStdString() : std::string("<not sent>");
}

class ColourPollScreens : public ColourReceiverTest {
protected:
    void SetUp() override {
        ColourReceiverTest::SetUp();
        auto owned = std::make_unique<SteppingClock>();
        // The raw pointer is taken before the clock is moved into the fixture, which owns it from
        // then on; SendAll uses it to change the step.
        stepClock = owned.get();
        UseClock(std::move(owned));
        ConnectAndPlay();
        pollGame.session = &session;
        session.SetCurrentGame(&pollGame, GameType::PublicPoll);
        session.SetMode(SessionMode::Running);
        driver.SetCurrentWall(&wall);
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
    }
    void TearDown() override {
        // The observer refers to screens, which is destroyed before the inherited driver, so it
        // must not outlive the test body.
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr, kIdleGameType);
    }
    void Use(int tiles, int columns, int rows) {
        BuildPollWall(wall, columns, rows, tiles);
        wall.SetCoordinateMode(tiles < 27 ? CoordinateMode::Letter : CoordinateMode::ColumnRow);
        for (int i = 0; i < wall.GetTileCount(); ++i) {
            // A start of its own for each tile makes the tile recognisable in a pupil's screen:
            // tile 19 gets slot 109, and its screen must then carry register 1 with value 109 and
            // count 2.
            wall.GetTile(i)->m_receiverSlot = 90 + i;
            wall.GetTile(i)->m_receiverSlotCount = 2;
        }
    }
    // The game sends every handset its stored blocks: a new handset session first.
    void SendAll() {
        // The clock steps by 5 only while the blocks are being sent. Back at 0, it no longer steps
        // during the presses and screens that follow.
        stepClock->step = 5;
        pollGame.SendToHandsets();
        stepClock->step = 0;
        // Sending begins a new handset session, so this makes sure that the driver the tests
        // observe is still the current receiver.
        ASSERT_EQ(session.GetCurrentReceiver(), &driver);
    }
    CChip* Join(int handset, int team) {
        CChip* chip = session.ConnectHandset(handset, -1, false, 0);
        // The team decides which stored colour block the pupil's screen selects: team 2 leads to
        // block 8, team 6 to block 12.
        chip->m_colour = team;
        return chip;
    }
    // One tick per letter, as a column letter must be handled before its row letter arrives.
    void Press(int handset, const char* letters) {
        for (const char* l = letters; *l; ++l) {
            sim.InjectKeys({{handset, LetterKey(*l)}});
            Tick(1);
        }
    }
    // The texts of the instruction lines, blocks 1 and 2, with where each ends on the right.
    static std::vector<const ColourScreenDecoder::Text*> Lines(const Decoded* one, const Decoded* two) {
        // A missing block is skipped, so the caller has to check the number of lines. The pointers
        // lead into the decoder's own texts and hold only as long as those blocks stay in place.
        std::vector<const ColourScreenDecoder::Text*> lines;
        for (const Decoded* block : {one, two})
            if (block)
                for (const auto& t : block->texts)
                    if (t.id >= 7 && t.id < 13)
                        lines.push_back(&t);
        return lines;
    }

    // Not owned: the clock belongs to the fixture, which received it in SetUp.
    SteppingClock* stepClock = nullptr;
    CPollTestGame pollGame;
    CWall wall;
    ColourScreenDecoder screens;
};

// Twenty-seven tiles is the smallest wall with column and row letters, so the blocks include the
// letter field and what belongs to it.
TEST_F(ColourPollScreens, StoredBlocksOfAPollWithColumnAndRowLetters) {
    Use(27, 9, 3);
    SendAll();

    // Every stored block reads to its end.
    for (const Decoded& c : screens.Commands())
        EXPECT_TRUE(c.valid) << c.Describe().toStdString();

    // The corner-letter icons, one block each, and their palette and styles in block 20.
    for (int i = 0; i < 3; ++i) {
        const Decoded* icon = screens.Block(17 + i);
        ASSERT_NE(icon, nullptr) << 17 + i;
        ASSERT_EQ(icon->All(0x12).size(), 1u) << Describe(icon);
        const std::vector<int> o = icon->All(0x12)[0].operands;
        // The six operands compared are object, 3, x, y, width and height; the data length and the
        // pixels after them are left open. The three icons share one place and size and differ in
        // their object.
        EXPECT_EQ(std::vector<int>(o.begin(), o.begin() + 6), (std::vector<int>{23 + i, 3, 141, 94, 10, 12}));
    }
    const Decoded* styles = screens.Block(20);
    ASSERT_NE(styles, nullptr);
    // Two palettes are stored here. The icons take index 0 in the styles below, the two pictures
    // of a choice index 1.
    EXPECT_EQ(styles->All(0x15).size(), 2u);
    ASSERT_EQ(styles->All(0x54).size(), 3u) << Describe(styles);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(styles->All(0x54)[size_t(i)].operands, (std::vector<int>{23 + i, 0}));

    // The team colours for object 6.
    for (int team = 0; team < 8; ++team) {
        // Each team has a block of its own, 6 for team 0 up to 13 for team 7, and they all colour
        // the same object.
        const Decoded* slot = screens.Block(6 + team);
        ASSERT_NE(slot, nullptr);
        ASSERT_TRUE(slot->Has(0x55));
        EXPECT_EQ(slot->All(0x55)[0].operands[0], 6);
    }

    // The soft-key label.
    const Decoded* cancel = screens.Block(43);
    ASSERT_NE(cancel, nullptr);
    const auto* label = cancel->FindText(1);
    ASSERT_NE(label, nullptr) << Describe(cancel);
    EXPECT_EQ(label->text, "cancel");
    EXPECT_EQ(label->font, 0x40);
    EXPECT_EQ(label->x, 12);
    EXPECT_EQ(label->y, 115);

    // The two pictures of a choice after the label's blocks, styled with the second palette.
    const struct {
        int block, object, x, y, width, height;
    } pictures[] = {{47, 27, 125, 73, 13, 15}, {48, 28, 74, 2, 12, 12}};
    for (const auto& p : pictures) {
        const Decoded* picture = screens.Block(p.block);
        ASSERT_NE(picture, nullptr) << p.block;
        ASSERT_TRUE(picture->Has(0x12)) << Describe(picture);
        const std::vector<int> o = picture->All(0x12)[0].operands;
        EXPECT_EQ(std::vector<int>(o.begin(), o.begin() + 6),
                  (std::vector<int>{p.object, 3, p.x, p.y, p.width, p.height}));
        // Index 1 is the second palette of block 20, so these blocks depend on that one having
        // been stored.
        EXPECT_EQ(picture->All(0x54)[0].operands, (std::vector<int>{p.object, 1}));
    }

    // The introduction: progress bar, cleared screen and bar, the instructions right-aligned on
    // x 100 from y 65 in 13-pixel lines.
    ASSERT_NE(screens.Block(0), nullptr);
    EXPECT_TRUE(screens.Block(0)->Has(0x1A));
    const Decoded* first = screens.Block(1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Has(0x01));
    ASSERT_TRUE(first->Has(0x11));
    EXPECT_EQ(first->All(0x11)[0].operands, (std::vector<int>{1, 8, 38, 150, 44, 0}));
    const auto lines = Lines(first, screens.Block(2));
    // Where the text breaks depends on the measured widths, so the number of lines is not fixed,
    // only that there is more than one.
    ASSERT_GE(lines.size(), 2u);
    QStringList words;
    for (size_t i = 0; i < lines.size(); ++i) {
        words << lines[i]->text;
        EXPECT_EQ(lines[i]->id, 7 + int(i));
        EXPECT_EQ(lines[i]->font, 0x40);
        EXPECT_EQ(lines[i]->y, 65 + 13 * int(i));
        // Start plus measured width gives the right edge. With the width limited to 99 below, no
        // line starts left of x 1.
        EXPECT_EQ(lines[i]->x + driver.MeasureText(lines[i]->text, 0x40), 100);
        EXPECT_LE(driver.MeasureText(lines[i]->text, 0x40), 99);
    }
    // Joining the lines again checks the wording without tying the test to the places where it
    // breaks.
    EXPECT_EQ(words.join(' '), "choose a tile by pressing the corner letter");
    // The second half of the lines is in block 2.
    EXPECT_EQ(int(first->texts.size()), (int(lines.size()) + 1) / 2);

    // The tile box: "TILE" and an outline with cut corners, ending where it began.
    const Decoded* box = screens.Block(3);
    ASSERT_NE(box, nullptr);
    const auto* tileLabel = box->FindText(13);
    ASSERT_NE(tileLabel, nullptr);
    EXPECT_EQ(tileLabel->text, "TILE");
    EXPECT_EQ(tileLabel->colour, 9);
    EXPECT_EQ(tileLabel->x, 116);
    EXPECT_EQ(tileLabel->y, 77);
    ASSERT_TRUE(box->Has(0x1B));
    EXPECT_EQ(box->All(0x1B)[0].operands, std::vector<int>{12});
    // 0x1B00 does not fit in a byte: it is the decoder's own number for a point list, kept apart
    // from the colour instruction 0x1B checked above.
    ASSERT_TRUE(box->Has(0x1B00)) << Describe(box);
    const std::vector<int> outline = box->All(0x1B00)[0].operands;
    // After the first operand come x and y in pairs. Each corner is cut by three pixels, as from
    // 152, 60 to 155, 63, and the last y carries an added 0x80.
    EXPECT_EQ(outline, (std::vector<int>{0xA0, 108, 60, 152, 60, 155, 63, 155, 107, 152, 110, 108, 110, 105,
                                         107, 105, 63, 108, 60 + 0x80}));

    // The title, the icons' colours, the gauge and the letter field.
    const Decoded* title = screens.Block(4);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->TextOf(0), "Public Poll");
    EXPECT_EQ(title->FindText(0)->font, 0x80);
    EXPECT_EQ(title->FindText(0)->y, 18);
    ASSERT_EQ(title->All(0x56).size(), 3u);
    EXPECT_EQ(title->All(0x56)[0].operands, (std::vector<int>{23 + 0x80, 15, 4 + 16 * 6}));
    EXPECT_EQ(title->All(0x56)[1].operands, (std::vector<int>{24 + 0x80, 15, 2 + 16 * 6}));
    EXPECT_EQ(title->All(0x56)[2].operands, (std::vector<int>{25 + 0x80, 15, 0 + 16 * 6}));
    ASSERT_TRUE(title->Has(0x1A));
    const std::vector<int> gauge = title->All(0x1A)[0].operands;
    // The first eight operands and the last are fixed; those between them are not compared.
    EXPECT_EQ(std::vector<int>(gauge.begin(), gauge.begin() + 8),
              (std::vector<int>{2 + 0x80, 10, 40, 148, 42, 8, 21, 49}));
    EXPECT_EQ(gauge.back(), 2);
    ASSERT_NE(title->FindText(26), nullptr);
    EXPECT_EQ(title->FindText(26)->x, 148);
    EXPECT_EQ(title->FindText(26)->y, 115);

    // The notices.
    ASSERT_NE(screens.Block(5), nullptr);
    EXPECT_EQ(screens.Block(5)->TextList(), QStringList{"PRESS TILE LETTER"});
    EXPECT_TRUE(screens.Block(5)->Has(0x0F));
    // 0x0A goes with screens that take no keys: the PAUSED notice has it, the prompt for a letter
    // must not.
    EXPECT_FALSE(screens.Block(5)->Has(0x0A));
    ASSERT_NE(screens.Block(49), nullptr);
    EXPECT_EQ(screens.Block(49)->TextList(), QStringList{"PAUSED"});
    EXPECT_TRUE(screens.Block(49)->Has(0x0A));

    // The frame of a pupil's screen.
    const Decoded* frame = screens.Block(21);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->SelectedObjects(), (std::vector<int>{23, 5, 6, 4, 2, 1, 8, 7}));
    EXPECT_TRUE(frame->Has(0x0F));
    ASSERT_EQ(frame->All(0x51).size(), 2u);
    // These two instructions belong to the letter field; on a wall with single letters the frame
    // has neither.
    EXPECT_EQ(frame->All(0x51)[0].operands, (std::vector<int>{19, 111, 73}));
    EXPECT_EQ(frame->All(0x51)[1].operands, (std::vector<int>{20, 111, 73}));
    ASSERT_NE(frame->FindText(26), nullptr);
    // 0x0D is what EmitShowScreen writes, and it has to close the frame after everything that is
    // drawn.
    EXPECT_EQ(frame->instructions.back().op, 0x0D);

    // What the receiver itself got reads the same.
    ASSERT_TRUE(WaitUntil([&] { return driver.GetDirectCount() == 0 && driver.GetBulkCount() == 0; }));
    // A second decoder, fed from the reports instead of the commit observer, checks the way from
    // the committed command to the bytes sent.
    ColourScreenDecoder device;
    for (const QByteArray& report : sim.Written())
        device.AddReport(report);
    ASSERT_NE(device.Block(4), nullptr);
    EXPECT_EQ(device.Block(4)->TextOf(0), "Public Poll");
    ASSERT_NE(device.Block(21), nullptr);
    EXPECT_TRUE(device.Block(21)->valid);
    EXPECT_EQ(device.Block(49)->TextList(), QStringList{"PAUSED"});
}

TEST_F(ColourPollScreens, TitleAndLetterFieldFollowTheGameAndTheWall) {
    const struct {
        bool privatePoll;
        int tiles;
        const char* title;
        bool field;
    } cases[] = {{false, 26, "Public Poll", false},
                 {true, 26, "Private Poll", false},
                 {true, 27, "Private Poll", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + std::to_string(c.tiles));
        CWall other;
        // The grid stays 9 by 3 in every case, so the step from 26 to 27 tiles alone decides about
        // the letter field.
        BuildPollWall(other, 9, 3, c.tiles);
        other.SetCoordinateMode(c.tiles < 27 ? CoordinateMode::Letter : CoordinateMode::ColumnRow);
        driver.SetCurrentWall(&other);
        pollGame.privatePoll = c.privatePoll;
        // Blocks left from the case before would otherwise satisfy the checks even if nothing were
        // sent.
        screens.Clear();
        SendAll();
        ASSERT_NE(screens.Block(4), nullptr);
        EXPECT_EQ(screens.Block(4)->TextOf(0), c.title);
        EXPECT_EQ(screens.Block(4)->FindText(26) != nullptr, c.field);
        ASSERT_NE(screens.Block(21), nullptr);
        EXPECT_EQ(screens.Block(21)->FindText(26) != nullptr, c.field);
        EXPECT_EQ(screens.Block(21)->Has(0x51), c.field);
        // The local wall ends with this pass of the loop, so the driver must be off it by then.
        driver.SetCurrentWall(&wall);
    }
}

TEST_F(ColourPollScreens, ChosenPupilsScreenSelectsTheBlocksOfItsTile) {
    Use(27, 9, 3);
    CChip* chip = Join(17, 2);
    Press(17, "BC");
    // Row C is 2 and column B is 1, so the index is 2 * 9 + 1 = 19.
    ASSERT_EQ(chip->GetChoice(), 19);
    const Decoded* shown = screens.LastScreen(17);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->flags & 0x20, 0x20);
    // Column 1 of 9 on the last row: the bottom edge, region 8. Register 1's first count of 0
    // travels as 8.
    const std::vector<Register> expected = {{1, 21, 8}, {3, 14, 5},      {6, 8, 1}, {4, 43, 23},
                                            {2, 36, 2}, {1, 90 + 19, 2}, {2, 47, 8}};
    EXPECT_EQ(shown->registers, expected) << Describe(shown);
    // This register belongs to locked screens. A pupil who may still change the choice must not
    // get it.
    EXPECT_FALSE(shown->HasRegister(3, 40, 7));
    EXPECT_FALSE(shown->Has(0x0A));

    // The tile's letters and the pupil's number, in object 4.
    const auto* row = shown->FindText(21);
    const auto* column = shown->FindText(22);
    const auto* number = shown->FindText(17);
    ASSERT_TRUE(row && column && number) << Describe(shown);
    EXPECT_EQ(row->text, "C");
    EXPECT_EQ(column->text, "B");
    // Each text is centred by taking half its measured width from a fixed middle: 132 for the row,
    // 118 for the column, 80 for the number. The column letter therefore stands to the left, and
    // the tile reads "BC" in the order it was typed.
    EXPECT_EQ(row->x, 132 - driver.MeasureText("C", 0x40) / 2);
    EXPECT_EQ(column->x, 118 - driver.MeasureText("B", 0x40) / 2);
    EXPECT_EQ(row->y, 75);
    EXPECT_EQ(row->font, 0x40);
    EXPECT_EQ(number->text, "17");
    EXPECT_EQ(number->font, 0);
    EXPECT_EQ(number->x, 80 - driver.MeasureText("17", 0) / 2);
    EXPECT_EQ(number->y, 115);
    EXPECT_EQ(number->colour, 15);
    for (const auto* t : {row, column, number})
        EXPECT_EQ(t->object, 4);

    // The dark team writes its number in colour 2.
    CChip* dark = Join(23, 6);
    Press(23, "AA");
    ASSERT_NE(screens.LastScreen(23), nullptr);
    ASSERT_NE(screens.LastScreen(23)->FindText(17), nullptr);
    // Colour 2 is the handsets' default: the text carries no colour escape.
    EXPECT_EQ(screens.LastScreen(23)->FindText(17)->colour, -1);
    // Team 6 selects colour block 6 + 6 = 12.
    EXPECT_TRUE(screens.LastScreen(23)->HasRegister(6, 12, 1));
    EXPECT_EQ(dark->GetChoice(), 0);
}

TEST_F(ColourPollScreens, PositionMarkerFollowsWhereTheTileLiesOnTheWall) {
    Use(27, 9, 3);
    CChip* chip = Join(17, 0);
    // The wall falls into three by three regions: first, inner and last column across, first,
    // inner and last row down. E is an inner column, so "EB" lies in the middle, region 5.
    const struct {
        const char* letters;
        int region;
    } cases[] = {{"AA", 1}, {"EA", 2}, {"IA", 3}, {"AB", 4}, {"EB", 5},
                 {"IB", 6}, {"AC", 7}, {"EC", 8}, {"IC", 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        Press(17, c.letters);
        ASSERT_NE(chip->GetChoice(), -1);
        // Each region has two blocks from 22 on, so region 1 starts at 22, region 5 at 30 and
        // region 9 at 38.
        EXPECT_TRUE(screens.LastScreen(17)->HasRegister(2, 22 + 2 * (c.region - 1), 2))
            << Describe(screens.LastScreen(17));
    }
}

TEST_F(ColourPollScreens, SingleLetterWallShowsTheTilesLetterAlone) {
    Use(26, 13, 2);
    Join(17, 0);
    Press(17, "Z");
    const Decoded* shown = screens.LastScreen(17);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->TextOf(21), "Z");
    // Text 22 holds the column letter on walls with two letters; here it must be absent, not
    // merely empty.
    EXPECT_EQ(shown->FindText(22), nullptr);
    // Column 12 of 13 on the last row: the bottom-right corner.
    EXPECT_TRUE(shown->HasRegister(2, 22 + 2 * 8, 2)) << Describe(shown);
}

TEST_F(ColourPollScreens, UnchosenPupilsScreenShowsTheNoticeOfTheMoment) {
    Use(26, 13, 2);
    CChip* chip = Join(18, 6);
    // Locking and notice are separate: a private poll outside Hidden mode keeps the prompt of
    // block 5 but is locked, and a pause changes the notice to block 49 as well.
    const struct {
        bool privatePoll;
        GameDisplay gameMode;
        SessionMode sessionMode;
        int notice;
        bool locked;
    } cases[] = {
        {false, GameDisplay::Totals, SessionMode::Running, 5, false},
        {true, GameDisplay::Hidden, SessionMode::Running, 5, false},
        {true, GameDisplay::Totals, SessionMode::Running, 5, true},
        {true, GameDisplay::Chips, SessionMode::Running, 5, true},
        {false, GameDisplay::Totals, SessionMode::Paused, 49, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("private %1 game mode %2 session mode %3")
                         .arg(c.privatePoll)
                         .arg(int(c.gameMode))
                         .arg(int(c.sessionMode))
                         .toStdString());
        pollGame.privatePoll = c.privatePoll;
        pollGame.SetMode(c.gameMode);
        session.SetMode(c.sessionMode);
        // Cleared so that the check at the end of the loop proves that this update marked the
        // screen.
        chip->m_screenDirty = 0;
        // Called directly, since a locked screen takes no keys that could bring about an update.
        pollGame.UpdatePupilScreen(chip);
        // The mode goes back before the first ASSERT, so a failed case still leaves a running
        // session behind.
        session.SetMode(SessionMode::Running);
        const Decoded* shown = screens.LastScreen(18);
        ASSERT_NE(shown, nullptr);
        // The first four registers are read by index below, so a shorter list has to end the test
        // here.
        ASSERT_GE(shown->registers.size(), 4u) << Describe(shown);
        EXPECT_EQ(shown->registers[0].reg, 1);
        EXPECT_EQ(shown->registers[0].value, 0);
        EXPECT_EQ(shown->registers[1], (Register{4, 1, 1}));
        EXPECT_EQ(shown->registers[2], (Register{2, c.notice, 1}));
        EXPECT_EQ(shown->registers[3], (Register{4, 17, 3}));
        EXPECT_EQ(shown->HasRegister(3, 40, 7), c.locked);
        EXPECT_EQ(shown->Has(0x0A), c.locked);
        // The pupil's number and the tile letters appear only with a valid choice.
        EXPECT_TRUE(shown->texts.empty());
        EXPECT_EQ(chip->m_screenDirty, 1);
    }
}

TEST_F(ColourPollScreens, ChoiceOfATileNoLongerOnTheWallShowsTheNotice) {
    Use(26, 13, 2);
    CChip* chip = Join(18, 0);
    // The 26 tiles have the indices 0 to 25, so 26 is the first one past the wall. It is set by
    // hand because no letter leads to it.
    chip->m_choice = 26;
    pollGame.UpdatePupilScreen(chip);
    ASSERT_NE(screens.LastScreen(18), nullptr);
    EXPECT_TRUE(screens.LastScreen(18)->HasRegister(2, 5, 1)) << Describe(screens.LastScreen(18));
    EXPECT_TRUE(screens.LastScreen(18)->texts.empty());
}

// ---- the decoder against the encoders ----

TEST(ColourScreenDecoderTest, ReadsWhatTheEncodersWrite) {
    CInterface_KV2_HID receiver;
    ColourScreenDecoder decoded;
    receiver.SetCommitObserver([&](const COutCom& c) { decoded.Add(c); });
    CChip chip(9, 0);

    // Every register form, a grouped object with texts, a field text, an object text.
    receiver.BeginChipScreen(&chip, 0, true);
    const struct {
        // The values lie on both sides of 63 and 64 and go beyond one byte with 300, and the
        // counts run from 1 to 9.
        int reg, value, count;
    } registers[] = {{1, 3, 1}, {2, 5, 4}, {3, 40, 7}, {4, 63, 8}, {5, 64, 1}, {6, 10, 9}, {7, 300, 2}};
    for (const auto& r : registers)
        receiver.EmitRegister(r.reg, r.value, r.count);
    receiver.EmitBeginObject(4);
    receiver.EmitText(21, CInterface_KV2_HID::kFont12, 30, 75, QStringLiteral("Q"), 7, true);
    receiver.EmitEndObject();
    // This text follows the end of the object and so must read back as belonging to none. Its
    // character outside ASCII has to survive the round trip.
    receiver.EmitText(3, CInterface_KV2_HID::kFont16, 159, 18, QStringLiteral("x\u00D7y"), kNoColour, false);
    receiver.EmitFieldText(26, QStringLiteral("AB"), CInterface_KV2_HID::kFont12);
    // An empty text is written on purpose: it still counts as one of the four texts and must be
    // found again, not dropped.
    receiver.EmitObjectText(5, QString(), true, CInterface_KV2_HID::kFont8);
    receiver.EmitShowScreen();
    ASSERT_TRUE(receiver.CommitCommand());
    const Decoded* screen = decoded.LastScreen(9);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->valid) << Describe(screen);
    std::vector<Register> expected;
    for (const auto& r : registers)
        expected.push_back({r.reg, r.value, r.count});
    EXPECT_EQ(screen->registers, expected);
    ASSERT_EQ(screen->texts.size(), 4u);
    const auto& q = screen->texts[0];
    EXPECT_EQ(q.id, 21);
    EXPECT_EQ(q.font, CInterface_KV2_HID::kFont12);
    EXPECT_TRUE(q.flag);
    EXPECT_EQ(q.colour, 7);
    EXPECT_EQ(q.object, 4);
    EXPECT_EQ(q.text, "Q");
    EXPECT_EQ(screen->texts[1].object, -1);
    EXPECT_EQ(screen->TextOf(3), QStringLiteral("x\u00D7y"));
    EXPECT_EQ(screen->TextOf(26, 0x50), "AB");
    // Qt treats a null and an empty string as equal, so this holds however the decoder builds the
    // empty text.
    EXPECT_EQ(screen->FindText(5, 0x30)->text, QString());
    EXPECT_EQ(screen->instructions.back().op, 0x0D);

    // A picture spread over three stored blocks, the palette and its style in the last, then a
    // block of its own.
    std::vector<BYTE> pixels(100);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = BYTE(i);
    std::vector<BYTE> palette(14, 0x5A);
    const int packets = receiver.EmitPicture(30, 9, 3, 1, 2, 20, 20, pixels.data(), int(pixels.size()),
                                             palette.data(), int(palette.size()), 1);
    // The return value is the number of blocks used: 30, 31 and 32 are taken, and 33 is the next
    // free one.
    ASSERT_EQ(packets, 3);
    receiver.BeginHandsetCommand(33);
    receiver.EmitSelectObject(9);
    receiver.CommitCommand();
    for (int block = 30; block <= 33; ++block) {
        ASSERT_NE(decoded.Block(block), nullptr) << block;
        EXPECT_TRUE(decoded.Block(block)->valid) << Describe(decoded.Block(block));
    }
    ASSERT_TRUE(decoded.Block(30)->Has(0x12));
    const std::vector<int> header = decoded.Block(30)->All(0x12)[0].operands;
    EXPECT_EQ(std::vector<int>(header.begin(), header.begin() + 8),
              (std::vector<int>{9, 3, 1, 2, 20, 20, 100, 0}));
    EXPECT_TRUE(decoded.Block(32)->Has(0x54));
    EXPECT_EQ(decoded.Block(33)->All(0x03)[0].operands, std::vector<int>{9});

    // A point list after a colour.
    receiver.SendMessageScreen(40, 3, QStringLiteral("T"), QStringLiteral("L"), QString(), 10);
    ASSERT_NE(decoded.Block(41), nullptr);
    EXPECT_TRUE(decoded.Block(41)->valid) << Describe(decoded.Block(41));
    EXPECT_TRUE(decoded.Block(41)->Has(0x1B00));
    EXPECT_EQ(decoded.Block(40)->TextOf(1), "L");
}

// ---- digit keypads ----

using Bytes = std::vector<int>;

// Builds the expected report as the simulator logs it. The length counts the 0x21 and the handset
// as well, so a screen of 8 bytes for handset 5 begins "00 0A 21 05". Masking with 0xFF keeps a
// negative code at two hex digits.
QString ScreenReport(int handset, const Bytes& screen) {
    QStringList parts;
    Bytes report = {0, int(screen.size()) + 2, 0x21, handset};
    report.insert(report.end(), screen.begin(), screen.end());
    for (int b : report)
        parts << QStringLiteral("%1").arg(b & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(' ');
}

class FirstGenPollScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(driver.Initialise(&session), 1);
        session.SetCurrentReceiver(&driver);
        game.session = &session;
        session.SetCurrentGame(&game, GameType::PublicPoll);
        driver.SetCurrentWall(&wall);
        session.SetMode(SessionMode::Running);
        chip = session.ConnectHandset(5, -1, true, 0);
        ASSERT_NE(chip, nullptr);
        // As the game's start puts every chip on its page.
        chip->m_wall = &wall;
        // Output from connecting is dropped, so that a test compares complete lists of its own
        // screens.
        Sent();
    }
    void TearDown() override {
        // The session is declared before the game and the driver and outlives both, so it must not
        // keep pointers to them.
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.SetCurrentReceiver(nullptr);
    }
    void Press(int key) {
        clock.ticks += 1000;
        sim.InjectKey(5, key);
        ASSERT_EQ(driver.PollInput(), 1);
        driver.DispatchKeys();
        driver.ClearKeyQueue();
    }
    QStringList Sent() {
        for (int i = 0; i < 20; ++i)
            driver.ServiceOutput();
        const QStringList written = sim.WrittenHex();
        sim.ClearWritten();
        return written;
    }

    FakeClock clock;
    SessionServices services{{1911, QStringLiteral("N%")}, {1912, QStringLiteral("P%")}};
    SimulatedFirstGenReceiver sim;
    WatchedProgramSession session;
    CInterface_KV1_HID driver;
    CPollTestGame game;
    CWall wall;
    CChip* chip = nullptr;
};

TEST_F(FirstGenPollScreens, EveryHandsetGetsThePromptWithTheNumberOfTiles) {
    BuildPollWall(wall, 3, 3, 9);
    CChip* other = session.ConnectHandset(6, -1, true, 0);
    ASSERT_NE(other, nullptr);
    other->m_wall = &wall;
    // What the screen showed in an earlier game is not what was typed in this one.
    chip->m_pollEntries[0] = 4;
    Sent();
    game.SendToHandsets();
    // Nine tiles: one line, lower down.
    const Bytes nine = {8, 1, 57, 0x48, 3, 4, 'N', '9'};
    EXPECT_EQ(Sent(), (QStringList{ScreenReport(5, nine), ScreenReport(6, nine)}));
}

TEST_F(FirstGenPollScreens, TypedDigitsThenTheChosenTileThenThePromptAgain) {
    BuildPollWall(wall, 4, 3, 12);
    const Bytes prompt = {8, 1, 57, 0x43, 4, 4, 'N', '1', '2', 1, 57, 0x52, 4, 4, 'P', 9, 0x26};
    game.UpdatePupilScreen(chip);
    EXPECT_EQ(Sent(), QStringList{ScreenReport(5, prompt)});

    Press(14); // 1
    EXPECT_EQ(Sent(), QStringList{ScreenReport(5, {8, 1, 57, 0x43, 2, 8, '1'})});
    Press(9); // 2
    // All digits typed so far are sent again with each key, not just the new one, and the count
    // grows from 2 to 3.
    EXPECT_EQ(Sent(), QStringList{ScreenReport(5, {8, 1, 57, 0x43, 3, 8, '1', '2'})});
    Press(17);
    ASSERT_EQ(chip->GetChoice(), 11);
    // The chosen tile as the handset shows it: its first pre-encoded list.
    const tile* chosen = wall.GetTile(11);
    Bytes shown = {8};
    for (int i = 0; i < chosen->m_handsetCodeLengths[0]; ++i)
        shown.push_back(chosen->m_handsetCodes[0][i]);
    // An empty code list would leave just the leading 8 and make the comparison below say nothing
    // about the tile.
    ASSERT_GT(shown.size(), 1u);
    EXPECT_EQ(Sent(), QStringList{ScreenReport(5, shown)});

    // Digits typed over a choice show, and key 5 brings back the tile.
    Press(14);
    EXPECT_EQ(Sent(), QStringList{ScreenReport(5, {8, 1, 57, 0x43, 2, 8, '1'})});
    // Key 5 drops the typed 1 but not the answer; had the choice gone too, the prompt would come
    // back instead of the tile.
    Press(5);
    EXPECT_EQ(Sent(), QStringList{ScreenReport(5, shown)});
}

} // namespace
