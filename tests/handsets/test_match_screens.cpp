// The match games' colour screens through the real driver: the blocks every handset stores when
// the game starts (each keyword's and match's lines with its letter or number, the pictures and
// the pairing screen) and each pupil's screen made of them, read back with the screen decoder.

#include "ColourReceiverFixture.h"
#include "games/Games.h"
#include "support/ColourScreenDecoder.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using Decoded = ColourScreenDecoder::Command;

constexpr int kRight = 3;
constexpr int kDown = 11;

class MatchScreens : public ColourReceiverTest {
protected:
    void SetUp() override {
        ColourReceiverTest::SetUp();
        auto owned = std::make_unique<SteppingClock>();
        stepClock = owned.get();
        UseClock(std::move(owned));
        ConnectAndPlay();
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
    }
    void TearDown() override {
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr, kIdleGameType);
    }
    // Keywords in column 0 and matches in column 2 with the given texts; the game of the type
    // started with one pupil.
    void Play(GameType type, const QStringList& keywords, const QStringList& matches) {
        wall.SetType(WizardKind::MatchPairs);
        wall.m_columns = 3;
        wall.m_rows = int(std::max(keywords.size(), matches.size()));
        for (int i = 0; i < keywords.size(); ++i) {
            tile* t = wall.AddTile(0, i, 1, 1);
            t->m_code = 151 + i;
            t->m_faceText = keywords[i];
        }
        for (int k = 0; k < matches.size(); ++k) {
            tile* t = wall.AddTile(2, k, 1, 1);
            t->m_code = 101 + k;
            t->m_faceText = matches[k];
        }
        chip = session.ConnectHandset(kHandset, -1, false, 0);
        chip->m_colour = 6;
        session.BuildGameList();
        session.SetCurrentGame(session.GetGameOfType(type));
        stepClock->step = 5;
        session.StartGame(&wall);
        stepClock->step = 0;
        ASSERT_EQ(session.GetCurrentReceiver(), &driver);
    }
    void Press(int key) {
        sim.InjectKeys({{kHandset, key}});
        Tick(1);
    }
    const Decoded* Block(int n) const { return screens.Block(n); }
    // The texts a stored block writes into fields, in order.
    static QStringList Fields(const Decoded* block) {
        QStringList fields;
        for (const auto& t : block->texts)
            if (t.op == 0x50)
                fields << QStringLiteral("%1=%2").arg(t.id).arg(t.text);
        return fields;
    }

    static constexpr int kHandset = 21;
    SteppingClock* stepClock = nullptr;
    CWall wall;
    CChip* chip = nullptr;
    ColourScreenDecoder screens;
};

TEST_F(MatchScreens, EveryKeywordAndMatchIsStoredInItsOwnBlocksWithItsLetterOrNumber) {
    const QString longText = QStringLiteral("a keyword whose text runs on over many more lines than three");
    Play(GameType::PublicMatch, {QStringLiteral("cat"), longText},
         {QStringLiteral("feline"), QStringLiteral("purr")});
    for (const Decoded& c : screens.Commands())
        EXPECT_TRUE(c.valid) << c.Describe().toStdString();

    const CLinkItem first = session.GetItem(0);
    const CLinkItem second = session.GetItem(1);
    EXPECT_EQ(first.m_firstBlock, 34);
    EXPECT_EQ(first.m_blockCount, 1);
    ASSERT_NE(Block(34), nullptr);
    EXPECT_EQ(Fields(Block(34)), QStringList({"28=A", "10=cat"}));
    // The long keyword: three lines, the third ending in "...".
    EXPECT_EQ(second.m_firstBlock, 35);
    ASSERT_EQ(second.m_blockCount, 3);
    EXPECT_EQ(Fields(Block(35)).value(0), "28=B");
    EXPECT_TRUE(Fields(Block(37)).value(0).startsWith("31="));
    EXPECT_TRUE(Fields(Block(37)).value(0).endsWith("...")) << Fields(Block(37)).join('|').toStdString();
    EXPECT_FALSE(Fields(Block(36)).value(0).endsWith("..."));

    // The matches follow, each with its number and its box shown.
    const CLinkItem purr = session.GetOption(1);
    EXPECT_EQ(session.GetOption(0).m_firstBlock, 38);
    EXPECT_EQ(purr.m_firstBlock, 39);
    EXPECT_EQ(purr.m_blockCount, 1);
    EXPECT_EQ(Fields(Block(39)), QStringList({"30=2", "13=purr"}));
    EXPECT_TRUE(Block(39)->Has(0x53));

    // The fixed blocks: the panes with their headings, "not assigned" before a choice.
    ASSERT_NE(Block(27), nullptr);
    EXPECT_EQ(Block(27)->TextOf(12), "match");
    EXPECT_EQ(Block(27)->TextOf(13), "not assigned");
    ASSERT_NE(Block(28), nullptr);
    EXPECT_EQ(Block(28)->TextOf(9), "keyword");
    for (int picture = 17; picture <= 24; ++picture)
        EXPECT_NE(Block(picture), nullptr) << picture;
}

TEST_F(MatchScreens, APupilsScreenLoadsTheCurrentKeywordAndItsChosenMatch) {
    Play(GameType::PrivateMatch, {QStringLiteral("one"), QStringLiteral("two")},
         {QStringLiteral("I"), QStringLiteral("II")});
    session.GetGameOfType(GameType::PrivateMatch)->OnChipJoined(chip, &session);
    const Decoded* intro = screens.LastScreen(kHandset);
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->HasRegister(1, 1, 4));
    EXPECT_TRUE(intro->HasRegister(2, 5, 1));
    EXPECT_TRUE(intro->HasRegister(9, 17, 9));

    Press(kRight); // past the introduction: the screen is shown
    const Decoded* shown = screens.LastScreen(kHandset);
    EXPECT_TRUE(shown->Has(0x0D)) << shown->Describe().toStdString();
    EXPECT_TRUE(shown->HasRegister(0, 26, 5));
    EXPECT_TRUE(shown->HasRegister(23, 33, 1));
    EXPECT_TRUE(shown->HasRegister(11, session.GetItem(0).m_firstBlock, session.GetItem(0).m_blockCount));
    EXPECT_TRUE(shown->HasRegister(6, 12, 1)); // team colour 6
    // The handset number centred at the bottom, in colour 2 on the dark grey team.
    const auto* number = shown->FindText(17);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text, "21");
    EXPECT_EQ(number->y, 115);

    Press(kDown);
    Press(kRight);
    const Decoded* paired = screens.LastScreen(kHandset);
    EXPECT_TRUE(paired->HasRegister(11, session.GetItem(1).m_firstBlock, session.GetItem(1).m_blockCount));
    EXPECT_TRUE(
        paired->HasRegister(12, session.GetOption(0).m_firstBlock, session.GetOption(0).m_blockCount));
    EXPECT_EQ(paired->TextOf(26, 0x50), "1 ");
    // Later screens are not shown anew: they update what the handset shows.
    EXPECT_FALSE(paired->Has(0x0D));
}

} // namespace
