// The opinion games on the colour handsets: the stored blocks every handset keeps for the game (the
// scale's choices, the topics' texts, the arrows and the pointer, the frame of a pupil's screen and
// the introduction), and each pupil's screen made of them.
//
// Stored blocks: 0..5 the introduction, 6..13 the team colours, 14.. the exit icon, 17..22 the
// pictures, 23..25 the frame, 26..27 the small scale sign, 28 the message frame, 29 the pointer
// without a choice, 30.. one block per choice, then one block per line of each topic.

#include "handsets/KV2Receiver.h"

#include "document/GameType.h"
#include "session/Chip.h"
#include "session/Interactive.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

constexpr int kProgressBlock = 0;
constexpr int kNoticeBlock = 5;
constexpr int kRowSlotObject = 4;
constexpr int kFirstPictureBlock = 17;
// Five pictures and then the block with both palettes, so the palettes land in block 17 + 6 - 1 =
// 22. A new picture needs this count raised and the block numbers after it moved.
constexpr int kPictureBlocks = 6;
constexpr int kFrameBlock = 23;
constexpr int kSignBlock = 26;
constexpr int kMessageBlock = 28;
constexpr int kNoChoiceBlock = 29;
// Has to follow kNoChoiceBlock directly: OpinionScreenOne names the block without a choice and the
// choices as one run of choices + 1 blocks starting at 29.
constexpr int kFirstChoiceBlock = 30;

// Objects of the screens.
constexpr int kPointer = 14;
constexpr int kUpArrow = 18;
constexpr int kDownArrow = 19;
constexpr int kLeftArrow = 20;
constexpr int kRightArrow = 21;
constexpr int kChoiceField = 6;
constexpr int kFirstTopicField = 10;
constexpr int kHeaderField = 15;
constexpr int kNumberObject = 17;

// The keys the arrows stand for.
constexpr int kKeyRight = 3;
constexpr int kKeyDown = 11;
constexpr int kKeyUp = 13;
constexpr int kKeyLeft = 19;

// The scale on the handset's screen.
constexpr int kScaleWidth = 120;
constexpr int kScaleMiddle = 80;
constexpr int kPointerY = 89;
constexpr int kTopicWidth = 150;
// The lines use fields 10, 11 and 12. A fourth would take number 13, which the frame already gives
// to the fill behind the pointer.
constexpr int kTopicLines = 3;
constexpr int kPictureDepth = 3;

// The colour escape of colour 1 in front of a text.
const QChar kColourOne = QChar(char16_t(0x11));

// --- the pictures: 3-bit palette indexes, one character per pixel ('.' is index 0) ---

constexpr const char* kLeftArrowPicture[9] = {"....1....", "...11....", "..121....", ".12211111", "122222221",
                                              ".12211111", "..121....", "...11....", "....1...."};
constexpr const char* kRightArrowPicture[9] = {"....1....", "....11...", "....121..",
                                               "11111221.", "122222221", "11111221.",
                                               "....121..", "....11...", "....1...."};
constexpr const char* kUpArrowPicture[9] = {"....1....", "...121...", "..12221..", ".1222221.", "111222111",
                                            "..12221..", "..12221..", "..12221..", "..11111.."};
constexpr const char* kDownArrowPicture[9] = {"..11111..", "..12221..", "..12221..", "..12221..", "111222111",
                                              ".1222221.", "..12221..", "...121...", "....1...."};
// The pupil's pointer under the scale: a tab pointing up at his choice.
constexpr const char* kPointerPicture[10] = {"....3....", "...343...", "..34443..", ".3444443.", "344444443",
                                             "344444443", "344444443", "344444443", "344444443", "333333333"};
// The small scale sign in the corner: a line with a pointer on it.
constexpr const char* kSignPicture[8] = {"........", "...1....", "..111...", "........",
                                         "11111111", "1..1...1", "........", "........"};

// The arrows' palette (0) and the pointer's (1): seven 16-bit colours each, low byte first.
constexpr BYTE kArrowPalette[14] = {0x00, 0x00, 0xFF, 0xFF, 0xE0, 0x07, 0x10,
                                    0x84, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr BYTE kPointerPalette[14] = {0x00, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x3F,
                                      0xFD, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Colour 6 gets text colour 2 instead of 15, as on the match screens. The chip is read without a
// check, so the caller must have ruled out null.
int TextColourOf(const CChip* chip) {
    return chip->m_colour == 6 ? 2 : 15;
}

} // namespace

// The distance in pixels between neighbouring choices, rounded down: 5 choices give 120 / 4 = 30,
// 8 choices give 120 / 7 = 17. With one choice or none it is 0, which also avoids dividing by
// zero.
int CInterface_KV2_HID::GetScaleStep(int choices) {
    return choices > 1 ? kScaleWidth / (choices - 1) : 0;
}

// The x of the first tick, found by going back half the real width of the scale from the middle.
// Using the rounded step keeps the scale centred: 5 choices give 80 - 120 / 2 = 20, and 8 give 80
// - 119 / 2 = 21. With one choice or none it is the middle itself, 80.
int CInterface_KV2_HID::GetScaleLeft(int choices) {
    return kScaleMiddle - GetScaleStep(choices) * std::max(choices - 1, 0) / 2;
}

// ---- the stored blocks ----

void CInterface_KV2_HID::SendOpinionIntro(GameType gameType, int highestBlock) {
    // Blocks 0 to 5 are written here in order. OpinionScreenAll calls this last, because
    // highestBlock is known only once the choices and topics have their blocks.
    SendProgressScreen(kProgressBlock, 22, 0);

    // The wrap width of 104 goes with the right edge at x 105 used below: each line starts at 105
    // minus its own width, so the lines end flush. They are trimmed first, since a space left at
    // the end would count in that width and push the line to the left.
    QStringList wrapped;
    WrapText(QStringLiteral("select a topic then use left + right cursors to set your opinion"), wrapped, 104,
             kFont12, 0);
    QStringList lines;
    for (const QString& line : wrapped)
        lines << line.trimmed();
    // The lines are shared between blocks 1 and 2, the odd one going to the second: 5 lines split
    // into 2 and 3. Numbering and height follow the line's index in the whole text, so the second
    // half carries on below the first.
    const int firstHalf = int(lines.size()) / 2;
    BeginHandsetCommand(1);
    EmitClearScreen();
    EmitFillRect(1, 8, 38, 143, 7, 0, false);
    auto line = [&](int i) {
        EmitText(7 + i, kFont12, 105 - MeasureText(lines[i], kFont12), 65 + 13 * i, lines[i], 1, false);
    };
    for (int i = 0; i < firstHalf; ++i)
        line(i);
    CommitCommand();
    BeginHandsetCommand(2);
    for (int i = firstHalf; i < int(lines.size()); ++i)
        line(i);
    // This is the only use of highestBlock, so the caller must pass the number of the last block
    // it stored.
    EmitGauge(2, 10, 40, 148, 42, 8, true, 23, highestBlock, 0, 2);
    CommitCommand();

    BeginHandsetCommand(3);
    EmitText(0, kFont16, 159, 18,
             gameType == GameType::PrivateOpinion ? QStringLiteral("Private Opinion")
                                                  : QStringLiteral("Public Opinion"),
             kNoColour, false);
    EmitSetColour(12);
    // A list of strokes, two points each. The point that ends a stroke has 0x80 added to its y,
    // here 85 + 128 = 213, so y itself has to stay below 128. The list must be closed with
    // EmitEndList.
    EmitRegisterShort(0);
    EmitRawPair(115, 85);
    EmitRawPair(150, 85 + 0x80);
    // Six ticks, at x 115, 122, 129, 136, 143 and 150. The step of 7 divides the 35 pixels evenly,
    // so the last tick meets the end of the line.
    for (int x = 115; x <= 150; x += 7) {
        EmitRawPair(x, 85);
        EmitRawPair(x, 87 + 0x80);
    }
    EmitEndList();
    CommitCommand();

    // The pointer glides to and fro under the small scale, each arrow lit on its way.
    BeginHandsetCommand(4);
    EmitMoveObject(kPointer, 120, 90, false);
    EmitShowObject(kPointer, true, false);
    EmitShowObject(kLeftArrow, false, false);
    EmitShowObject(kRightArrow, false, false);
    EmitMoveObject(kLeftArrow, 120, 74, false);
    EmitMoveObject(kRightArrow, 135, 74, false);
    // Objects 7 and 8 each hold one half of the movement and end by selecting the other, so the
    // two keep handing over to each other. Both are defined before the EmitSelectObject(7) at the
    // end of the block sets them going.
    EmitBeginObject(7);
    EmitMoveObject(kPointer, 110, 90, true);
    EmitShowObject(kRightArrow, false, false);
    EmitShowObject(kLeftArrow, true, false);
    EmitSetColours(kLeftArrow, 0, 2, 0, 0, 255);
    EmitSelectObject(8);
    EmitEndObject();
    EmitBeginObject(8);
    EmitMoveObject(kPointer, 146, 90, true);
    EmitShowObject(kLeftArrow, false, false);
    EmitShowObject(kRightArrow, true, false);
    EmitSetColours(kRightArrow, 0, 2, 0, 0, 255);
    EmitSelectObject(7);
    EmitEndObject();
    EmitShowScreen();
    EmitSelectObject(7);
    CommitCommand();

    SendNoticeScreen(kNoticeBlock, QStringLiteral("PRESS ANY KEY"), false);
    SendPendingGlyphs(GetGlyphLimit());
}

// Prepares everything the handsets keep for the game and records in the session which blocks
// belong to which choice and topic; OpinionScreenOne later refers to those blocks instead of
// sending the texts again. The number passed in is ignored.
void CInterface_KV2_HID::OpinionScreenAll(int) {
    StartNewSession();
    if (!IsDeviceOpen() || !m_session)
        return;
    const GameType gameType = m_session->GetCurrentGameType();
    // The lists must be built before the counts are read, as the scale's step, the block numbers
    // and the header all come from them.
    m_session->BuildItemLists(m_currentWall, gameType);
    const int choices = m_session->GetOptionCount();
    const int topics = m_session->GetItemCount();
    const int step = GetScaleStep(choices);
    const int left = GetScaleLeft(choices);

    int block = kFirstChoiceBlock;
    for (int k = 0; k < choices; ++k) {
        QString text = m_session->GetOptionText(k);
        FitText(text, 156, kFont12);
        BeginHandsetCommand(block);
        // The pointer is 9 pixels wide with its tip in the fifth column, so it is placed 4 pixels
        // left of the tick. With 5 choices the third one has its tick at 20 + 2 * 30 = 80 and the
        // pointer at 76.
        EmitMoveObject(kPointer, left - 4 + k * step, kPointerY, false);
        EmitShowObject(kPointer, true, false);
        EmitFieldText(kChoiceField, QString(kColourOne) + text, kFont12);
        CommitCommand();
        m_session->SetOptionBlocks(k, block, 1);
        ++block;
    }
    for (int i = 0; i < topics; ++i) {
        QStringList lines;
        WrapText(m_session->GetItemText(i), lines, kTopicWidth, kFont12, 0);
        // An empty topic still gets one block with an empty line, so its block count is never 0.
        if (lines.isEmpty())
            lines << QString();
        const int shown = std::min(int(lines.size()), kTopicLines);
        const int first = block;
        for (int n = 0; n < shown; ++n) {
            QString text = lines[n];
            // The third line gets the dots only if more text follows: a topic of 4 lines is stored
            // as 3 with "..." on the last, one of exactly 3 is left as it is.
            if (n == kTopicLines - 1 && lines.size() > kTopicLines)
                text += QStringLiteral("...");
            BeginHandsetCommand(block++);
            EmitFieldText(kFirstTopicField + n, text, kFont12);
            CommitCommand();
        }
        // The topic's lines lie in consecutive blocks, so first block and count are enough for
        // OpinionScreenOne to select them all with one register.
        m_session->SetItemBlocks(i, first, shown);
    }

    // The pictures.
    struct Picture {
        int object;
        const char* const* rows;
        int width;
        int height;
        int x;
        int y;
        bool hidden;
    };
    // Starting places only: the frame and the introduction move the pointer and the left and right
    // arrows, while the up and down arrows stay at these positions beside the header.
    const Picture pictures[5] = {{kLeftArrow, kLeftArrowPicture, 9, 9, 0, 42, false},
                                 {kRightArrow, kRightArrowPicture, 9, 9, 151, 42, false},
                                 {kUpArrow, kUpArrowPicture, 9, 9, 35, 3, true},
                                 {kDownArrow, kDownArrowPicture, 9, 9, 116, 3, true},
                                 {kPointer, kPointerPicture, 9, 10, 76, 37, true}};
    for (int p = 0; p < 5; ++p) {
        const Picture& picture = pictures[p];
        const std::vector<BYTE> runs =
            EncodePictureRuns(picture.rows, picture.width, picture.height, kPictureDepth);
        BeginHandsetCommand(kFirstPictureBlock + p);
        EmitBitmap(picture.object, kPictureDepth, picture.x, picture.y, picture.width, picture.height,
                   runs.data(), int(runs.size()));
        // The style matches the palette numbers stored in block 22: 1 for the pointer, 0 for the
        // arrows.
        EmitObjectStyle(picture.object, picture.object == kPointer ? 1 : 0);
        if (picture.hidden)
            EmitShowObject(picture.object, false, false);
        CommitCommand();
    }
    BeginHandsetCommand(kFirstPictureBlock + kPictureBlocks - 1);
    EmitPaletteAt(0, kArrowPalette, int(sizeof kArrowPalette));
    EmitPaletteAt(1, kPointerPalette, int(sizeof kPointerPalette));
    CommitCommand();

    DrawExitIcon(4, 74, 112);
    ResetRowSlots(kRowSlotObject);
    SendMessageScreen(kMessageBlock, 0, QString(), QString(), QString(), 0);

    // The frame of a pupil's screen.
    BeginHandsetCommand(kFrameBlock);
    // The fields are created empty at y 20, 33 and 46. The topic blocks fill them with
    // EmitFieldText, which passes no position, so they depend on this block.
    for (int n = 0; n < kTopicLines; ++n)
        EmitText(kFirstTopicField + n, kFont12, 159, 20 + 13 * n, QString(), kNoColour, false);
    EmitMoveObject(kPointer, 77, kPointerY, false);
    EmitMoveObject(kLeftArrow, 0, 84, false);
    EmitMoveObject(kRightArrow, 150, 84, false);
    EmitShowObject(kPointer, false, false);
    EmitShowObject(kUpArrow, true, false);
    EmitShowObject(kDownArrow, true, false);
    EmitCommand61(kUpArrow, kKeyUp);
    EmitCommand61(kDownArrow, kKeyDown);
    CommitCommand();

    BeginHandsetCommand(kFrameBlock + 1);
    EmitCommand61(kLeftArrow, kKeyLeft);
    EmitCommand61(kRightArrow, kKeyRight);
    // The header is centred for topic 1. OpinionScreenOne replaces only its text, so the position
    // worked out here stays in use for the other topics.
    const QString header = QStringLiteral("1 of %1").arg(topics);
    EmitText(kHeaderField, kFont8, 80 - MeasureText(header, kFont8) / 2, 1, header, kNoColour, false);
    EmitText(kChoiceField, kFont12, 2, 70, QString(), kNoColour, false);
    EmitSelectObject(7);
    EmitSelectObject(8);
    // This area covers y 16 to 83, the topic's lines and the choice's text, and ends just above
    // the ticks, which start at 84.
    EmitFillRect(9, 0, 16, 160, 68, 15, false);
    // The strip under the scale, x 14 to 145 and 10 high like the pointer. It holds the pointer at
    // both ends of a full scale: from x 16 for the first choice to 136 + 8 = 144 for the last.
    EmitFillRect(13, 14, 89, 132, 10, 15, false);
    CommitCommand();

    // The scale: a line with a tick at every choice.
    BeginHandsetCommand(kFrameBlock + 2);
    EmitSetColour(7);
    EmitRegisterShort(0);
    EmitRawPair(left, 87);
    // With one choice or none both ends fall on x 80, so the line shrinks to a point; one choice
    // still gets its tick, none gets no tick.
    EmitRawPair(left + step * std::max(choices - 1, 0), 87 + 0x80);
    for (int k = 0; k < choices; ++k) {
        EmitRawPair(left + k * step, 84);
        EmitRawPair(left + k * step, 87 + 0x80);
    }
    EmitEndList();
    CommitCommand();

    const std::vector<BYTE> sign = EncodePictureRuns(kSignPicture, 8, 8, kPictureDepth);
    BeginHandsetCommand(kSignBlock);
    EmitBitmap(kNumberObject + 1, kPictureDepth, 150, 0, 8, 8, sign.data(), int(sign.size()));
    CommitCommand();
    BeginHandsetCommand(kSignBlock + 1);
    EmitObjectStyle(kNumberObject + 1, 0);
    CommitCommand();

    BeginHandsetCommand(kNoChoiceBlock);
    EmitFieldText(kChoiceField, QString(kColourOne) + QStringLiteral("no selection"), kFont12);
    EmitShowObject(kPointer, false, false);
    EmitMoveObject(kPointer, 77, kPointerY, false);
    CommitCommand();

    // block is the next free number, so the last one used is block - 1: 5 choices and 12 topic
    // lines end at 30 + 17 - 1 = 46. With both lists empty it is 29, the block without a choice.
    SendOpinionIntro(gameType, std::max(block - 1, int(kNoChoiceBlock)));
}

// ---- one pupil's screen ----

void CInterface_KV2_HID::OpinionScreenOne(CChip* chip, int) {
    if (!chip || !m_session)
        return;
    // m_valueC remembers the m_screenShown value of the previous call, so a change can be noticed
    // further down. It is a reference: assigning lastShown writes to the chip.
    int& lastShown = chip->m_valueC;
    if (!chip->m_screenShown) {
        BeginChipScreen(chip, 0, true);
        EmitIntroductionRegisters();
        // The introduction needs the picture blocks too, because its block 4 moves the pointer and
        // the arrows stored there.
        EmitRegister(9, kFirstPictureBlock, kPictureBlocks);
        CommitCommand();
        // As long as the introduction is up, the pupil is put back to the first topic and the
        // screen stays marked dirty, so the first real screen is shown in full.
        chip->m_currentItem = 0;
        chip->m_screenDirty = 1;
        lastShown = 0;
        return;
    }
    if (lastShown != chip->m_screenShown) {
        chip->m_screenDirty = 1;
        lastShown = chip->m_screenShown;
    }
    const int topics = m_session->GetItemCount();
    const int choices = m_session->GetOptionCount();
    // The index is limited for this screen only and not written back to the chip. The test for
    // topics also keeps std::clamp from getting an upper bound of -1 below its lower bound of 0,
    // which is undefined.
    const int topic = topics > 0 ? std::clamp(int(chip->m_currentItem), 0, topics - 1) : 0;
    const CLinkItem item = m_session->GetItem(topic);

    BeginChipScreen(chip, 0, true);
    EmitRegister(0, kFrameBlock, 3);
    EmitRegister(23, kMessageBlock, 1);
    // The run starts at block 29 for no choice, followed by one block per choice. The numbers from
    // 12 on correspond to it, which is what the selection near the end of this method relies on.
    EmitRegisterWide(12, choices + 1, kNoChoiceBlock, 1);
    EmitRegister(10, kSignBlock, 2);
    if (item.m_blockCount > 0)
        EmitRegister(11, item.m_firstBlock, item.m_blockCount);
    EmitRegister(9, kFirstPictureBlock, kPictureBlocks);
    EmitFieldText(kHeaderField, QStringLiteral("%1 of %2").arg(topic + 1).arg(topics), kFont8);
    const QString number = chip->GetNumberText();
    EmitText(kNumberObject, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number, TextColourOf(chip),
             false);
    // EmitShowScreen goes out only for a dirty screen, and the mark is then cleared; an ordinary
    // update touches just the header and object 3.
    if (chip->m_screenDirty) {
        EmitShowScreen();
        chip->m_screenDirty = 0;
    } else {
        EmitShowObject(kHeaderField, false, false);
        EmitObjectState(3, 14);
        EmitShowObject(kHeaderField, true, false);
    }
    const int value = chip->GetItemChoice(topic);
    // A valid choice selects 13 + value, so choice 2 selects 15. A negative value, or one beyond
    // the present scale, becomes -1 and selects 12, the entry without a choice.
    EmitSelectObject(13 + (value >= 0 && value < choices ? value : -1));
    EmitRegister(5, 14, 3);
    // The team colours start at block 6, so colour 0 uses block 6 and colour 7 block 13.
    EmitRegister(6, chip->m_colour + 6, 1);
    CommitCommand();
}
