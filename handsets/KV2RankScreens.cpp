// The rank games on the colour handsets. At the game's start every handset stores the rank labels
// ("1st", "2nd", ...) and the item texts as string blocks, the pictures, the two panes of the list
// with five rows each, the cues of every row in select and in move mode and the submitted state.
// A pupil's screen is then one short command: the blocks of his five visible rows (labels on the
// left, his items on the right), the cue of his selected row and his handset number.
//
// Stored blocks: 0..5 the introduction, 6..13 the team colours, 14.. the exit icon, 17..22 the
// pictures, 23..25 the list panes, 26.. the message frame, 30..31 the corner picture, 32 a blank
// row, 33..37 the select cues, 38..42 the move cues, 43 the submitted state, 44.. the labels and
// then the items.

#include "handsets/KV2Receiver.h"

#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kVisibleRows = 5;
constexpr int kRowPitch = 16;
constexpr int kFirstRowY = 16;
constexpr int kItemTextWidth = 87;
constexpr int kPictureDepth = 3;

// Objects.
constexpr int kFrameObject = 4;
constexpr int kUpArrow = 18;
constexpr int kDownArrow = 19;
constexpr int kSelectLabel = 20;
constexpr int kMoveLabel = 21;
constexpr int kRankFields = 10; // 10..14
constexpr int kItemFields = 22; // 22..26
constexpr int kUpPointer = 27;
constexpr int kMoveBar = 28;
constexpr int kDownPointer = 29;
constexpr int kSecondMoveBar = 30;
constexpr int kCornerObject = 6;
constexpr int kHandsetNumber = 17;

// Stored blocks.
constexpr int kUpArrowBlock = 17;
constexpr int kDownArrowBlock = 18;
constexpr int kMoveBarBlock = 19;
constexpr int kPaletteBlock = 20;
constexpr int kUpPointerBlock = 21;
constexpr int kDownPointerBlock = 22;
constexpr int kPictureBlocks = 6;
constexpr int kRankPaneBlock = 23;
constexpr int kItemPaneBlock = 24;
constexpr int kCuesBlock = 25;
constexpr int kMessageBlock = 26;
constexpr int kMessageBlocks = 4;
constexpr int kCornerBlock = 30;
constexpr int kBlankBlock = 32;
constexpr int kSelectCueBlock = 33;
constexpr int kMoveCueBlock = 38;
constexpr int kSubmittedBlock = 43;
constexpr int kFirstTextBlock = 44;

// The two palettes of the pictures (2 the arrows, 3 the pointers, bars and the corner picture):
// seven 16-bit colours each, low byte first.
constexpr BYTE kArrowPalette[14] = {0xFF, 0xFF, 0x10, 0x84, 0x00, 0x00, 0x1F,
                                    0x00, 0xE0, 0x07, 0x00, 0xF8, 0x8F, 0xFC};
constexpr BYTE kPointerPalette[14] = {0xFF, 0xFF, 0xE0, 0xFD, 0x00, 0x00, 0x1F,
                                      0xF8, 0x40, 0x06, 0x10, 0x84, 0xFF, 0x07};

// The pictures, one character per pixel: the palette index, '.' for 0.
constexpr const char* kUpArrowPixels[9] = {"....1....", "...121...", "..12221..", ".1222221.", "122222221",
                                           "...121...", "...121...", "...121...", "...111..."};
constexpr const char* kDownArrowPixels[9] = {"...111...", "...121...", "...121...", "...121...", "122222221",
                                             ".1222221.", "..12221..", "...121...", "....1...."};
// The move cue: a bar with a tip at each end, shown beside the rows the item moves between.
constexpr const char* kMoveBarPixels[16] = {"...1...", "..121..", ".12221.", "1222221", "..121..", "..121..",
                                            "..121..", "..121..", "..121..", "..121..", "..121..", "..121..",
                                            "1222221", ".12221.", "..121..", "...1..."};
// The select cues: small pointers at the rows above and below the selected one.
constexpr const char* kUpPointerPixels[10] = {"..3..", ".333.", "33333", "..3..", "..3..",
                                              "..3..", "..3..", ".....", ".....", "....."};
constexpr const char* kDownPointerPixels[10] = {".....", ".....", ".....", "..3..", "..3..",
                                                "..3..", "..3..", "33333", ".333.", "..3.."};
// The corner picture of the game: three bars of falling height (first, second, third).
constexpr const char* kCornerPixels[8] = {"........", ".44.....", ".44.....", ".44.55..",
                                          ".44.55..", ".44.5566", ".44.5566", "........"};

// Run bytes of a picture in the rank games' depth.
std::vector<BYTE> EncodePicture(const char* const* rows, int width, int height) {
    return CInterface_KV2_HID::EncodePictureRuns(rows, width, height, kPictureDepth);
}

int RowY(int row) {
    return kFirstRowY + kRowPitch * row;
}

} // namespace

int CInterface_KV2_HID::GetRankFirstRow(int position, int items) {
    int first = std::max(position - 2, 0);
    if (items > kVisibleRows)
        first = std::min(first, items - kVisibleRows);
    return first;
}

void CInterface_KV2_HID::RankScreenAll() {
    const CGame* game = GetListener();
    SendRankScreens(game && game->IsPrivate() ? 1 : 0);
}

void CInterface_KV2_HID::RankScreenOne(CChip* chip) {
    const CGame* game = GetListener();
    SendRankScreen(chip, game && game->IsPrivate() ? 1 : 0);
}

// ---- the stored blocks ----

void CInterface_KV2_HID::SendRankScreens(int privateFlag) {
    StartNewSession();
    if (!IsDeviceOpen() || !m_session)
        return;

    // The labels, then the items, each as a string block of its own.
    int block = kFirstTextBlock;
    const int items = std::min(m_session->GetItemCount(), int(CChip::kChoiceSlots));
    for (int i = 0; i < m_session->GetOptionCount() && i < CChip::kChoiceSlots; ++i) {
        SendTextToHandset(block, m_session->GetOptionText(i), kFont12);
        m_session->SetOptionBlocks(i, block++, 1);
    }
    for (int i = 0; i < items; ++i) {
        QString text = m_session->GetItemText(i);
        const QString whole = text;
        FitText(text, kItemTextWidth, kFont12);
        if (text != whole)
            text += QStringLiteral("...");
        SendTextToHandset(block, text, kFont12);
        m_session->SetItemBlocks(i, block++, 1);
    }
    const int nextBlock = block;

    // The pictures: each in a block of its own, the arrows kept hidden until a cue shows them.
    auto picture = [this](int number, int object, const char* const* rows, int w, int h, int x, int y,
                          int palette, bool shown) {
        const std::vector<BYTE> runs = EncodePicture(rows, w, h);
        BeginHandsetCommand(number);
        EmitBitmap(object, kPictureDepth, x, y, w, h, runs.data(), int(runs.size()));
        EmitObjectStyle(object, palette);
        if (!shown)
            EmitShowObject(object, false, false);
        CommitCommand();
    };
    picture(kUpArrowBlock, kUpArrow, kUpArrowPixels, 9, 9, 2, 35, 2, false);
    picture(kDownArrowBlock, kDownArrow, kDownArrowPixels, 9, 9, 2, 67, 2, false);
    picture(kMoveBarBlock, kMoveBar, kMoveBarPixels, 7, 16, 142, 21, 3, false);
    BeginHandsetCommand(kPaletteBlock);
    EmitPaletteAt(2, kArrowPalette, int(sizeof kArrowPalette));
    EmitPaletteAt(3, kPointerPalette, int(sizeof kPointerPalette));
    CommitCommand();
    picture(kUpPointerBlock, kUpPointer, kUpPointerPixels, 5, 10, 14, 6, 3, false);
    {
        const std::vector<BYTE> runs = EncodePicture(kDownPointerPixels, 5, 10);
        BeginHandsetCommand(kDownPointerBlock);
        EmitBitmap(kDownPointer, kPictureDepth, 14, 30, 5, 10, runs.data(), int(runs.size()));
        EmitObjectStyle(kDownPointer, 3);
        EmitShowObject(kDownPointer, false, false);
        EmitPlaceObject(kSecondMoveBar, kMoveBar, 142, 37, false, false);
        EmitShowObject(kSecondMoveBar, false, false);
        CommitCommand();
    }

    // The cues of each visible row: in select mode the pointers at the neighbouring rows, in move
    // mode the bars the item would travel along; the arrows beside them where a row follows.
    for (int i = 0; i < kVisibleRows; ++i) {
        const bool up = i > 0;
        const bool down = i < kVisibleRows - 1 && i < items - 1;
        BeginHandsetCommand(kSelectCueBlock + i);
        EmitShowObject(kMoveBar, false, false);
        EmitShowObject(kSecondMoveBar, false, false);
        EmitMoveObject(kUpPointer, 14, kRowPitch * (i - 1) + 22, false);
        EmitShowObject(kUpPointer, up, false);
        EmitMoveObject(kDownPointer, 14, kRowPitch * (i + 1) + 14, false);
        EmitShowObject(kDownPointer, down, false);
        EmitMoveObject(kUpArrow, 2, kRowPitch * (i - 1) + 19, false);
        EmitShowObject(kUpArrow, up, false);
        EmitMoveObject(kDownArrow, 2, kRowPitch * (i + 1) + 19, false);
        EmitShowObject(kDownArrow, down, false);
        EmitShowObject(kSelectLabel, true, false);
        EmitShowObject(kMoveLabel, false, false);
        CommitCommand();

        BeginHandsetCommand(kMoveCueBlock + i);
        EmitShowObject(kUpPointer, false, false);
        EmitShowObject(kDownPointer, false, false);
        EmitMoveObject(kMoveBar, 142, kRowPitch * (i - 1) + 21, false);
        EmitShowObject(kMoveBar, up, false);
        EmitMoveObject(kSecondMoveBar, 142, kRowPitch * (i + 1) + 9, false);
        EmitShowObject(kSecondMoveBar, down, false);
        EmitMoveObject(kUpArrow, 152, kRowPitch * (i - 1) + 25, false);
        EmitShowObject(kUpArrow, up, false);
        EmitMoveObject(kDownArrow, 152, kRowPitch * (i + 1) + 13, false);
        EmitShowObject(kDownArrow, down, false);
        EmitShowObject(kSelectLabel, false, false);
        EmitShowObject(kMoveLabel, true, false);
        CommitCommand();
    }

    DrawExitIcon(4, 74, 112);
    ResetRowSlots(4);
    SendMessageScreen(kMessageBlock, 2, QString(), QStringLiteral("submit"), QStringLiteral("mode"), 0);

    // The left pane: the rank of each visible row.
    BeginHandsetCommand(kRankPaneBlock);
    for (int i = 0; i < kVisibleRows; ++i)
        EmitText(kRankFields + i, kFont12, 20, RowY(i), QString(), 2, false);
    EmitFillRect(7, 0, 2, 80, 94, 15, false);
    CommitCommand();
    // The right pane: the pupil's item at each visible row.
    BeginHandsetCommand(kItemPaneBlock);
    for (int i = 0; i < kVisibleRows; ++i) {
        EmitText(kItemFields + i, kFont12, 52, RowY(i), QString(), 2, false);
        EmitObjectState(kItemFields + i, 1);
    }
    CommitCommand();
    BeginHandsetCommand(kCuesBlock);
    EmitText(kSelectLabel, kFont8, 0, 2, QStringLiteral("SELECT"), kNoColour, false);
    EmitText(kMoveLabel, kFont8, 160, 2, QStringLiteral("MOVE"), kNoColour, false);
    EmitShowObject(kUpArrow, true, false);
    EmitShowObject(kDownArrow, true, false);
    EmitObjectParam(kUpArrow, 13);
    EmitObjectParam(kDownArrow, 11);
    EmitShowObject(7, true, false);
    EmitFillRect(8, 80, 2, 80, 94, 15, false);
    EmitShowObject(8, true, false);
    EmitSignalOff();
    CommitCommand();
    // A row beyond the items shows this blank.
    SendTextToHandset(kBlankBlock, QStringLiteral(" "), kFont12);
    // The game's corner picture: its palette, then the picture.
    BeginHandsetCommand(kCornerBlock);
    EmitPaletteAt(4, kPointerPalette, int(sizeof kPointerPalette));
    CommitCommand();
    {
        const std::vector<BYTE> runs = EncodePicture(kCornerPixels, 8, 8);
        BeginHandsetCommand(kCornerBlock + 1);
        EmitBitmap(kCornerObject, kPictureDepth, 150, 0, 8, 8, runs.data(), int(runs.size()));
        EmitObjectStyle(kCornerObject, 4);
        CommitCommand();
    }
    // The submitted state: "edit" takes back the ranking; nothing else can be pressed.
    BeginHandsetCommand(kSubmittedBlock);
    EmitFieldText(1, QStringLiteral("edit"), kFont12);
    EmitShowObject(2, false, false);
    EmitShowObject(kFrameObject, false, false);
    for (int object :
         {kUpPointer, kMoveBar, kDownPointer, kSecondMoveBar, kUpArrow, kDownArrow, kSelectLabel, kMoveLabel})
        EmitShowObject(object, false, false);
    EmitText(kSelectLabel, kFont8, 159, 2, QStringLiteral("SUBMITTED"), kNoColour, false);
    CommitCommand();

    SendStandardIntro(
        22, 23, privateFlag ? QStringLiteral("Private Rank") : QStringLiteral("Public Rank"),
        QStringLiteral("use up + down to select an item, press mode, then up + down will shift it's rank"),
        nextBlock - 1);
    SendPendingGlyphs(GetGlyphLimit());
}

// ---- one pupil's screen ----

void CInterface_KV2_HID::SendRankScreen(CChip* chip, int privateFlag) {
    Q_UNUSED(privateFlag);
    if (!chip || !m_session)
        return;
    if (chip->m_rankState == RankScreen::Introduction) {
        BeginChipScreen(chip, 0, true);
        EmitIntroductionRegisters();
        EmitRegister(9, kUpArrowBlock, kPictureBlocks);
        chip->m_screenDirty = 1;
        CommitCommand();
        return;
    }

    const int items = std::min(m_session->GetItemCount(), int(CChip::kChoiceSlots));
    const int position = std::clamp(int(chip->m_rankPosition), 0, std::max(items - 1, 0));
    const int first = GetRankFirstRow(position, items);
    const int row = position - first;
    chip->m_rankFirstRow = first;
    const bool moving = chip->m_rankMoveMode != 0;
    // A stored block a register or list can name; a text without one shows the blank row.
    auto blockOf = [](const CLinkItem& entry) {
        return entry.m_blockCount > 0 && entry.m_firstBlock > 0 && entry.m_firstBlock < 256
                   ? entry.m_firstBlock
                   : kBlankBlock;
    };

    BeginChipScreen(chip, 0, true);
    EmitRegister(0, kRankPaneBlock, 3);
    EmitRegister(23, kMessageBlock, kMessageBlocks);
    EmitRegister(10, kCornerBlock, 2);
    EmitRegister(1, kSubmittedBlock, 1);
    EmitRegister(9, kUpArrowBlock, kPictureBlocks);
    EmitRegister(11, (moving ? kMoveCueBlock : kSelectCueBlock) + row, 1);
    EmitBeginObject(kFrameObject);
    // The blocks each visible row's fields show: the rank labels, then the pupil's items there.
    EmitRegisterShort(kRankFields);
    for (int i = 0; i < kVisibleRows; ++i) {
        const int p = first + i;
        EmitRawByte(p < items ? blockOf(m_session->GetOption(p)) : kBlankBlock);
    }
    EmitEndList();
    EmitRegisterShort(kItemFields);
    for (int i = 0; i < kVisibleRows; ++i) {
        const int p = first + i;
        const int item = p < items ? chip->GetItemChoice(p) : -1;
        EmitRawByte(item >= 0 && item < items ? blockOf(m_session->GetItem(item)) : kBlankBlock);
    }
    EmitEndList();
    const QString number = chip->GetNumberText();
    EmitText(kHandsetNumber, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number,
             chip->m_colour == 6 ? 2 : 15, false);
    EmitEndObject();
    if (chip->m_rankState == RankScreen::Submitted) {
        EmitSelectObject(1);
    } else {
        EmitObjectState(kItemFields + row, moving ? 5 : 2);
        EmitSelectObject(11);
    }
    if (chip->m_screenDirty) {
        EmitShowScreen();
        chip->m_screenDirty = 0;
    } else {
        EmitSetModeParam(3, 30);
    }
    EmitRegister(5, 14, 3);
    EmitRegister(6, chip->m_colour + 6, 1);
    if (CommitCommand())
        chip->m_screenShown = 1;
}
