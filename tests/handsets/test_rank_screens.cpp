// The rank games' colour screens: the blocks every handset stores at the start and the short
// command that makes each pupil's screen out of them, read back from what the simulated receiver
// was sent.

#include "CommittedCommands.h"
#include "RankFixture.h"

#include <QByteArray>

namespace {

using Decoded = ColourScreenDecoder::Command;

// The block numbers a list instruction of the command names: the list's start byte, five block
// numbers and the list's end. Empty when the command has no such list.
std::vector<int> BlockList(const Decoded& command, int list) {
    const std::vector<BYTE>& b = command.bytes;
    for (size_t i = 0; i + 6 < b.size(); ++i)
        if (b[i] == 0xA0 + list && b[i + 6] == 0xFF)
            return std::vector<int>(b.begin() + long(i) + 1, b.begin() + long(i) + 6);
    return {};
}

// Whether a stored block shows (1) or hides (0) the object the last time it names it; -1 when
// it does not name it.
int Shown(const Decoded* block, int object) {
    int shown = -1;
    if (!block)
        return shown;
    for (const auto& i : block->All(0x53))
        if (!i.operands.empty() && (i.operands[0] & 0x3F) == object)
            shown = (i.operands[0] & 0x40) ? 1 : 0;
    return shown;
}

bool HasBytes(const Decoded& command, std::initializer_list<int> bytes) {
    const std::vector<BYTE>& b = command.bytes;
    const std::vector<int> wanted(bytes);
    for (size_t i = 0; i + wanted.size() <= b.size(); ++i)
        if (std::equal(wanted.begin(), wanted.end(), b.begin() + long(i)))
            return true;
    return false;
}

} // namespace

TEST(RankRows, TheFiveVisibleRowsFollowTheSelectedPosition) {
    const struct {
        int position;
        int items;
        int first;
    } cases[] = {{0, 8, 0}, {2, 8, 0}, {3, 8, 1}, {5, 8, 3},    {7, 8, 3},   {6, 8, 3},
                 {0, 3, 0}, {2, 3, 0}, {4, 5, 2}, {39, 40, 35}, {20, 40, 18}};
    for (const auto& c : cases)
        EXPECT_EQ(CInterface_KV2_HID::GetRankFirstRow(c.position, c.items), c.first)
            << c.position << " of " << c.items;
}

TEST_F(RankKeys, EveryHandsetStoresTheLabelsTheItemsAndTheCuesOfEachRow) {
    Row(3);
    wall.GetTile(1)->m_faceText = QStringLiteral("a text far too long for the right pane of the handset");
    Play(GameType::PublicRank, {4});

    // The labels from block 44, then the items; a long item cut to its pane with "...".
    EXPECT_EQ(session.GetOption(0).m_firstBlock, 44);
    EXPECT_EQ(session.GetItem(0).m_firstBlock, 47);
    const char* const expected[] = {"1st", "2nd", "3rd", "one"};
    for (int i = 0; i < 4; ++i) {
        const Decoded* block = screens.Block(44 + i);
        ASSERT_NE(block, nullptr) << i;
        EXPECT_TRUE(QByteArray(reinterpret_cast<const char*>(block->bytes.data()), int(block->bytes.size()))
                        .endsWith(expected[i]))
            << i;
    }
    CInterface_KV2_HID& receiver = driver;
    QString cut = session.GetItemText(1);
    receiver.FitText(cut, 87, CInterface_KV2_HID::kFont12);
    EXPECT_LT(cut.size(), session.GetItemText(1).size());
    const Decoded* item = screens.Block(48);
    ASSERT_NE(item, nullptr);
    const QByteArray stored(reinterpret_cast<const char*>(item->bytes.data()), int(item->bytes.size()));
    EXPECT_TRUE(stored.endsWith((cut + "...").toLatin1())) << stored.toStdString();

    // Select cues: the pointers and arrows at the neighbouring rows that exist.
    const struct {
        int row;
        int up;
        int down;
    } rows[] = {{0, 0, 1}, {1, 1, 1}, {2, 1, 0}, {4, 1, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const Decoded* select = screens.Block(33 + r.row);
        const Decoded* move = screens.Block(38 + r.row);
        EXPECT_EQ(Shown(select, 27), r.up);
        EXPECT_EQ(Shown(select, 29), r.down);
        EXPECT_EQ(Shown(select, 18), r.up);
        EXPECT_EQ(Shown(select, 19), r.down);
        EXPECT_EQ(Shown(select, 20), 1);
        EXPECT_EQ(Shown(select, 21), 0);
        EXPECT_EQ(Shown(move, 28), r.up);
        EXPECT_EQ(Shown(move, 30), r.down);
        EXPECT_EQ(Shown(move, 27), 0);
        EXPECT_EQ(Shown(move, 20), 0);
        EXPECT_EQ(Shown(move, 21), 1);
    }
    // The move cue of row 2 stands at x 142 between rows 1 and 3.
    ASSERT_NE(screens.Block(40), nullptr);
    EXPECT_TRUE(HasBytes(*screens.Block(40), {0x51, 28, 142, 16 * 1 + 21}));
    EXPECT_TRUE(HasBytes(*screens.Block(40), {0x51, 30, 142, 16 * 3 + 9}));

    // The submitted state: "edit" and no cues.
    const Decoded* submitted = screens.Block(43);
    ASSERT_NE(submitted, nullptr);
    EXPECT_EQ(submitted->TextOf(1, 0x50), "edit");
    EXPECT_EQ(submitted->TextOf(20), "SUBMITTED");
    for (int object : {27, 28, 29, 30, 18, 19, 20, 21})
        EXPECT_EQ(Shown(submitted, object), 0) << object;
    // The panes.
    ASSERT_NE(screens.Block(23), nullptr);
    EXPECT_NE(screens.Block(23)->FindText(10), nullptr);
    EXPECT_NE(screens.Block(23)->FindText(14), nullptr);
    ASSERT_NE(screens.Block(25), nullptr);
    EXPECT_EQ(screens.Block(25)->TextOf(20), "SELECT");
    EXPECT_EQ(screens.Block(25)->TextOf(21), "MOVE");
}

TEST_F(RankKeys, APupilsScreenListsTheFiveRowsAroundHisPosition) {
    Row(8);
    Play(GameType::PublicRank, {4});
    // The introduction until the first key.
    const Decoded* intro = screens.LastScreen(4);
    if (intro) {
        EXPECT_TRUE(intro->HasRegister(0, 0, 1));
        EXPECT_TRUE(intro->HasRegister(1, 1, 4));
        EXPECT_TRUE(intro->HasRegister(2, 5, 1));
        EXPECT_TRUE(intro->HasRegister(9, 17, 6));
    }
    Press(4, kDown);
    const Decoded* first = screens.LastScreen(4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(BlockList(*first, 10), (std::vector<int>{44, 45, 46, 47, 48}));
    EXPECT_EQ(BlockList(*first, 22), (std::vector<int>{52, 53, 54, 55, 56}));
    EXPECT_TRUE(first->HasRegister(11, 33, 1));
    EXPECT_TRUE(first->HasRegister(0, 23, 3));
    EXPECT_TRUE(first->HasRegister(23, 26, 4));
    // The screen was asked for: it is shown; then the team colours.
    EXPECT_TRUE(HasBytes(*first, {0x0D, 0xA5, 14 + 128, 0xA6, 6 + Chip(4)->m_colour}));

    // Position 7 of 8: rows from position 3, the selected one fifth; the first item moved down
    // with the pupil is now last.
    Keys(4, {kMode});
    for (int i = 0; i < 7; ++i)
        Press(4, kDown);
    ASSERT_EQ(Chip(4)->m_rankPosition, 7);
    EXPECT_EQ(Chip(4)->m_rankFirstRow, 3);
    const Decoded* last = screens.LastScreen(4);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(BlockList(*last, 10), (std::vector<int>{47, 48, 49, 50, 51}));
    EXPECT_EQ(BlockList(*last, 22), (std::vector<int>{56, 57, 58, 59, 52}));
    EXPECT_TRUE(last->HasRegister(11, 38 + 4, 1));
    EXPECT_TRUE(HasBytes(*last, {0x52, 22 + 4, 5}));
    // Not asked for: the handset redraws in its mode 3.
    EXPECT_TRUE(HasBytes(*last, {0x0E, 0x83, 30}));

    // Submitted: the submitted state is selected and the screen shown.
    Press(4, kSubmit);
    const Decoded* done = screens.LastScreen(4);
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(HasBytes(*done, {0x03, 1}));
    EXPECT_TRUE(HasBytes(*done, {0x0D, 0xA5}));
}

TEST_F(RankKeys, RowsBeyondAShortListShowTheBlank) {
    Row(3);
    Play(GameType::PublicRank, {4});
    Keys(4, {kDown, kDown, kDown});
    const Decoded* screen = screens.LastScreen(4);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(BlockList(*screen, 10), (std::vector<int>{44, 45, 46, 32, 32}));
    EXPECT_EQ(BlockList(*screen, 22), (std::vector<int>{47, 48, 49, 32, 32}));
    EXPECT_TRUE(screen->HasRegister(11, 33 + 2, 1));
    EXPECT_TRUE(HasBytes(*screen, {0x52, 22 + 2, 2}));
}

// Both rank games store exactly the recorded blocks, pictures included, and a pupil's screens
// as he selects, moves and submits are the recorded commands.
TEST_F(RankKeys, StoredBlocksAndAPupilsScreensAreTheRecordedCommands) {
    Row(6);
    CommittedCommands sent;
    Play(GameType::PublicRank, {4});
    driver.SetCommitObserver([&](const COutCom& command) { sent.Add(command); });
    session.StartGame(&wall);
    EXPECT_EQ(sent.Record(), "56:aa73bdcd7f928b30");
    sent.Clear();
    Keys(4, {kDown, kDown, kDown, kMode, kUp, kMode, kSubmit});
    EXPECT_EQ(sent.Record(), "7:985d20b6449ae287");
}
