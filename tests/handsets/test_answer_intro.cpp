// The colour handsets' standard introduction through the real driver, read back from what it
// stored: the progress screen, the instruction lines spread over three blocks, the loading bar,
// the title and the notice.

#include "ColourReceiverFixture.h"
#include "support/ColourScreenDecoder.h"

#include <gtest/gtest.h>

namespace {

using Decoded = ColourScreenDecoder::Command;

class StandardIntro : public ColourReceiverTest {
protected:
    void SetUp() override {
        ColourReceiverTest::SetUp();
        ConnectAndPlay();
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
    }
    void TearDown() override {
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr, kIdleGameType);
    }
    // The instruction lines of blocks 1..3, in order, with the block each stands in.
    std::vector<std::pair<int, ColourScreenDecoder::Text>> Lines() const {
        std::vector<std::pair<int, ColourScreenDecoder::Text>> lines;
        for (int block = 1; block <= 3; ++block)
            if (const Decoded* stored = screens.Block(block))
                for (const auto& t : stored->texts)
                    lines.emplace_back(block, t);
        return lines;
    }

    ColourScreenDecoder screens;
};

TEST_F(StandardIntro, BlocksZeroToFiveHoldTheWholeIntroduction) {
    const QString instruction =
        QStringLiteral("use up + down cursors to select a clue, then type the answer into the blanks");
    driver.SendStandardIntro(19, 20, QStringLiteral("Answer"), instruction, 87);

    for (int block = 0; block <= 5; ++block) {
        ASSERT_NE(screens.Block(block), nullptr) << block;
        EXPECT_TRUE(screens.Block(block)->valid) << screens.Block(block)->Describe().toStdString();
    }

    // The progress screen carries the progress value as its bar's maximum.
    const Decoded* progress = screens.Block(0);
    ASSERT_TRUE(progress->Has(0x1A));
    EXPECT_EQ(progress->All(0x1A)[0].operands[7], 19);

    // Block 1 clears the screen and lays the bar's background before the first line.
    const Decoded* first = screens.Block(1);
    ASSERT_TRUE(first->Has(0x01));
    ASSERT_TRUE(first->Has(0x11));
    EXPECT_EQ(first->All(0x11)[0].operands, (std::vector<int>{1, 8, 38, 150, 44, 0}));

    // Every line: object 7 + i at y 62 + 13 i in colour 1, at most 140 pixels wide; the first in
    // block 1, the next two in block 2, the rest in block 3, except that a line which would
    // overfill its block moves on to the next; together the instruction, none lost.
    const auto lines = Lines();
    ASSERT_GE(lines.size(), 4u);
    QStringList words;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& [block, text] = lines[i];
        words << text.text;
        EXPECT_GE(block, i == 0 ? 1 : (i < 3 ? 2 : 3)) << i;
        if (i > 0) {
            EXPECT_GE(block, lines[i - 1].first);
        }
        EXPECT_EQ(text.id, 7 + int(i));
        EXPECT_EQ(text.font, 0x40);
        EXPECT_EQ(text.x, 159);
        EXPECT_EQ(text.y, 62 + 13 * int(i));
        EXPECT_EQ(text.colour, 1);
        EXPECT_LE(driver.MeasureText(text.text, 0x40), 140);
        EXPECT_EQ(text.text, text.text.trimmed());
    }
    EXPECT_EQ(words.join(' '), instruction);
    EXPECT_EQ(lines[0].first, 1);
    EXPECT_EQ(lines.back().first, 3);

    // Block 4: the loading bar at the loading value of the highest block, the title, shown.
    const Decoded* title = screens.Block(4);
    ASSERT_TRUE(title->Has(0x1A));
    const std::vector<int> gauge = title->All(0x1A)[0].operands;
    EXPECT_EQ(std::vector<int>(gauge.begin(), gauge.begin() + 8),
              (std::vector<int>{2 + 0x80, 10, 40, 148, 42, 8, 20, 87}));
    ASSERT_NE(title->FindText(0), nullptr);
    EXPECT_EQ(title->TextOf(0), "Answer");
    EXPECT_EQ(title->FindText(0)->font, 0x80);
    EXPECT_EQ(title->FindText(0)->x, 159);
    EXPECT_EQ(title->FindText(0)->y, 18);
    EXPECT_EQ(title->instructions.back().op, 0x0D);

    // Block 5: the notice, signal off.
    EXPECT_EQ(screens.Block(5)->TextList(), QStringList{"PRESS ANY KEY"});
    EXPECT_TRUE(screens.Block(5)->Has(0x0F));
    EXPECT_FALSE(screens.Block(5)->Has(0x0A));
}

TEST_F(StandardIntro, ShortInstructionStillStoresEveryBlockTheHandsetLoads) {
    driver.SendStandardIntro(21, 22, QStringLiteral("Match"), QStringLiteral("pair them"), 60);

    // One line in block 1; blocks 2 and 3 are stored empty, as the handset loads 1..4 as a range.
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, 1);
    EXPECT_EQ(lines[0].second.text, "pair them");
    for (int block : {2, 3}) {
        ASSERT_NE(screens.Block(block), nullptr) << block;
        EXPECT_TRUE(screens.Block(block)->texts.empty());
    }
    EXPECT_EQ(screens.Block(4)->TextOf(0), "Match");
    const std::vector<int> gauge = screens.Block(4)->All(0x1A)[0].operands;
    EXPECT_EQ(gauge[6], 22);
    EXPECT_EQ(gauge[7], 60);

    // What the receiver itself got reads the same.
    ASSERT_TRUE(WaitUntil([&] { return driver.GetDirectCount() == 0 && driver.GetBulkCount() == 0; }));
    ColourScreenDecoder device;
    for (const QByteArray& report : sim.Written())
        device.AddReport(report);
    ASSERT_NE(device.Block(4), nullptr);
    EXPECT_EQ(device.Block(4)->TextOf(0), "Match");
    ASSERT_NE(device.Block(5), nullptr);
    EXPECT_EQ(device.Block(5)->TextList(), QStringList{"PRESS ANY KEY"});
}

} // namespace
