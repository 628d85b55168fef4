// The match games on the colour handsets: the stored blocks every handset keeps for the game and
// each pupil's screen made of them.
//
// Stored blocks: 0..5 the introduction, 6..13 the team colours, 14.. the exit icon, 17..24 the
// pictures (the four arrows, their palettes, the clash marker, the match sign and the letter box),
// 26..30 the pairing screen (the two boxes, the match pane, the keyword pane, the count and key
// bindings, the pane backgrounds), 31 and 32 the game's sign in the corner, 33 the message frame,
// then from 34 the lines of every keyword and every match, in list order.

#include "handsets/KV2Receiver.h"

#include "games/Games.h"
#include "session/Chip.h"
#include "session/Interactive.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

constexpr int kDepth = 3;
constexpr int kRowSlotObject = 4;
constexpr int kFirstPictureBlock = 17;
constexpr int kPictureBlocks = 9;
constexpr int kScreenBlock = 26;
constexpr int kScreenBlocks = 5;
constexpr int kSignBlock = 31;
constexpr int kFrameBlock = 33;
constexpr int kFirstTextBlock = 34;
constexpr int kTeamColourBlock = 6;

// Objects and fields of the pairing screen.
constexpr int kUpArrow = 18;
constexpr int kDownArrow = 19;
constexpr int kLeftArrow = 20;
constexpr int kRightArrow = 21;
constexpr int kMatchSign = 23;
constexpr int kClashMarker = 24;
constexpr int kCountField = 26;
constexpr int kLetterBox = 27;
constexpr int kLetterField = 28;
constexpr int kNumberBox = 29;
constexpr int kNumberField = 30;
constexpr int kKeywordPane = 7;
constexpr int kHandsetNumber = 17;
constexpr int kKeywordFields[3] = {10, 11, 31};
constexpr int kMatchFields[3] = {13, 14, 15};
constexpr int kLineY[3] = {32, 45, 58};

// The keys the arrows stand for.
constexpr int kUpKey = 13;
constexpr int kDownKey = 11;
constexpr int kLeftKey = 19;
constexpr int kRightKey = 3;

// --- the pictures: palette indexes 1..7, one character per pixel ('.' is index 0) ---

constexpr const char* kLeftArrowPixels[9] = {"....1....", "...11....", "..121....", ".1221111.", "12222221.",
                                             ".1221111.", "..121....", "...11....", "....1...."};
constexpr const char* kRightArrowPixels[9] = {"....1....", "....11...", "....121..", ".1111221.", ".12222221",
                                              ".1111221.", "....121..", "....11...", "....1...."};
constexpr const char* kUpArrowPixels[9] = {"....1....", "...121...", "..12221..", ".1222221.", "111222111",
                                           "...121...", "...121...", "...121...", "...111..."};
constexpr const char* kDownArrowPixels[9] = {"...111...", "...121...", "...121...", "...121...", "111222111",
                                             ".1222221.", "..12221..", "...121...", "....1...."};
// Two keywords of one pupil share a match.
constexpr const char* kClashPixels[8] = {"..333..", ".33333.", ".33.33.", ".33.33.",
                                         ".33333.", "..333..", "...3...", "..333.."};
// The link between a keyword and its match, in the title bar.
constexpr const char* kMatchSignPixels[4] = {"44.....44", "444444444", "444444444", "44.....44"};
// The box the typed letter and the chosen number stand in.
constexpr const char* kBoxPixels[15] = {"5555555555555", "5666666666665", "56..........5", "56..........5",
                                        "56..........5", "56..........5", "56..........5", "56..........5",
                                        "56..........5", "56..........5", "56..........5", "56..........5",
                                        "56..........5", "5666666666665", "5555555555555"};
// The game's sign in the top right corner: two linked boxes.
constexpr const char* kGameSignPixels[8] = {"777.....", "7.7.....", "777.....", "..7.....",
                                            "..7777..", ".....777", ".....7.7", ".....777"};

// Seven 16-bit colours each, low byte first: the arrows' and the pictures' palettes.
constexpr BYTE kArrowPalette[14] = {0x00, 0x00, 0xFF, 0xFF, 0x1F, 0x00, 0xE0,
                                    0x07, 0x00, 0xF8, 0x10, 0x84, 0xFF, 0x07};
constexpr BYTE kPicturePalette[14] = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0x1F,
                                      0x00, 0x10, 0x84, 0xE0, 0x07, 0x1F, 0xF8};

std::vector<BYTE> EncodeRuns(const char* const* rows, int width, int height) {
    return CInterface_KV2_HID::EncodePictureRuns(rows, width, height, kDepth);
}

// Up to three lines of a text wrapped to the width; a fourth line turns into "..." after the third.
QStringList ShownLines(const CInterface_KV2_HID& receiver, const QString& text, int width) {
    QStringList lines;
    receiver.WrapText(text, lines, width, CInterface_KV2_HID::kFont12, 4);
    if (lines.size() > 3) {
        lines = lines.mid(0, 3);
        lines[2] += QStringLiteral("...");
    }
    return lines;
}

} // namespace

// ---- the stored blocks ----

void CInterface_KV2_HID::SendMatchScreens() {
    StartNewSession();
    if (!IsDeviceOpen() || !m_session)
        return;

    // The pictures: the four arrows (up and down stored hidden), their palettes, the clash marker,
    // the match sign and the letter box.
    struct Picture {
        int block;
        int object;
        int x, y, w, h;
        const char* const* pixels;
        bool hidden;
    };
    const Picture pictures[] = {
        {kFirstPictureBlock, kLeftArrow, 0, 42, 9, 9, kLeftArrowPixels, false},
        {kFirstPictureBlock + 1, kRightArrow, 151, 42, 9, 9, kRightArrowPixels, false},
        {kFirstPictureBlock + 2, kUpArrow, 40, 21, 9, 9, kUpArrowPixels, true},
        {kFirstPictureBlock + 3, kDownArrow, 52, 21, 9, 9, kDownArrowPixels, true},
        {kFirstPictureBlock + 5, kClashMarker, 130, 22, 7, 8, kClashPixels, false},
        {kFirstPictureBlock + 6, kMatchSign, 2, 6, 9, 4, kMatchSignPixels, false},
        {kFirstPictureBlock + 7, kLetterBox, 46, 95, 13, 15, kBoxPixels, false},
    };
    for (const Picture& p : pictures) {
        const std::vector<BYTE> runs = EncodeRuns(p.pixels, p.w, p.h);
        BeginHandsetCommand(p.block);
        EmitBitmap(p.object, kDepth, p.x, p.y, p.w, p.h, runs.data(), int(runs.size()));
        EmitObjectStyle(p.object, p.block < kFirstPictureBlock + 4 ? 0 : 1);
        if (p.hidden)
            EmitShowObject(p.object, true, false);
        CommitCommand();
    }
    BeginHandsetCommand(kFirstPictureBlock + 4);
    EmitPaletteAt(0, kArrowPalette, int(sizeof kArrowPalette));
    EmitPaletteAt(1, kPicturePalette, int(sizeof kPicturePalette));
    CommitCommand();

    DrawExitIcon(4, 74, 112);
    ResetRowSlots(kRowSlotObject);
    const int frameBlocks = SendMessageScreen(kFrameBlock, 4, QString(), QString(), QString(), 0);

    // Block 26: the letter and the number in their boxes (the number's box a second instance of
    // the letter's).
    BeginHandsetCommand(kScreenBlock);
    EmitText(kLetterField, kFont12, 48, 97, QStringLiteral(" "), 3, false);
    EmitText(kNumberField, kFont12, 146, 97, QStringLiteral(" "), 3, false);
    EmitPlaceObject(kLetterBox, kNumberBox, 144, 95, false, false);
    CommitCommand();

    // Block 27: the match pane, "not assigned" until the pupil chooses.
    BeginHandsetCommand(kScreenBlock + 1);
    EmitText(12, kFont8, 66, 22, QStringLiteral("match"), 1, false);
    EmitText(kMatchFields[0], kFont12, 66, kLineY[0], QStringLiteral("not assigned"), 0, false);
    EmitText(kMatchFields[1], kFont12, 66, kLineY[1], QString(), 2, false);
    EmitText(kMatchFields[2], kFont12, 66, kLineY[2], QString(), 2, false);
    EmitShowObject(kNumberBox, true, false);
    CommitCommand();

    // Block 28: the keyword pane, the arrows and the divider between the panes.
    BeginHandsetCommand(kScreenBlock + 2);
    EmitText(9, kFont8, 2, 22, QStringLiteral("keyword"), 1, false);
    for (int l = 0; l < 3; ++l)
        EmitText(kKeywordFields[l], kFont12, 2, kLineY[l], QString(), 2, false);
    EmitMoveObject(kLeftArrow, 96, 21, false);
    EmitMoveObject(kRightArrow, 108, 21, false);
    EmitShowObject(kUpArrow, false, false);
    EmitShowObject(kDownArrow, false, false);
    EmitSetColour(22);
    EmitRegisterShort(0);
    EmitRawPair(62, 20);
    EmitRawPair(62, 112 + 0x80);
    EmitEndList();
    CommitCommand();

    // Block 29: the count of pairs, the arrows' keys and the two pane objects.
    BeginHandsetCommand(kScreenBlock + 3);
    EmitText(kCountField, kFont8, 13, 4, QStringLiteral("0"), 2, false);
    const int arrowKeys[4][2] = {
        {kUpArrow, kUpKey}, {kDownArrow, kDownKey}, {kLeftArrow, kLeftKey}, {kRightArrow, kRightKey}};
    for (const auto& [object, key] : arrowKeys)
        EmitCommand56(object, key, 1, 0);
    for (int object : {kKeywordPane, kKeywordPane + 1}) {
        EmitBeginObject(object);
        EmitEndObject();
    }
    CommitCommand();

    // Block 30: the pane backgrounds.
    BeginHandsetCommand(kScreenBlock + 4);
    EmitFillRect(kKeywordPane, 2, 32, 60, 80, 15, false);
    EmitFillRect(kKeywordPane + 1, 66, 32, 93, 80, 15, false);
    EmitSignalOff();
    CommitCommand();

    // Blocks 31 and 32: the game's sign in the corner.
    const std::vector<BYTE> sign = EncodeRuns(kGameSignPixels, 8, 8);
    BeginHandsetCommand(kSignBlock);
    EmitBitmap(22, kDepth, 150, 0, 8, 8, sign.data(), int(sign.size()));
    CommitCommand();
    BeginHandsetCommand(kSignBlock + 1);
    EmitObjectStyle(22, 1);
    CommitCommand();

    // Each keyword's and each match's lines in blocks of their own; the first also carries the
    // keyword's letter, or shows the number box with the match's number.
    int block = std::max(kFirstTextBlock, kFrameBlock + frameBlocks);
    auto sendLines = [&](const QString& text, int width, const int(&fields)[3], bool keyword, int index) {
        QStringList lines = ShownLines(*this, text, width);
        if (lines.isEmpty())
            lines << QString();
        const int first = block;
        for (int l = 0; l < int(lines.size()) && block < kBroadcastSlots; ++l) {
            BeginHandsetCommand(block++);
            if (l == 0 && keyword) {
                EmitFieldText(kLetterField, QString(QChar(char16_t(u'A' + index))), kFont12);
            } else if (l == 0) {
                EmitShowObject(kNumberBox, false, false);
                EmitFieldText(kNumberField, QString::number(index + 1), kFont12);
            }
            EmitFieldText(fields[l], lines[l], kFont12);
            CommitCommand();
        }
        return std::make_pair(first, block - first);
    };
    for (int i = 0; i < m_session->GetItemCount(); ++i) {
        const auto [first, count] = sendLines(m_session->GetItemText(i), 58, kKeywordFields, true, i);
        m_session->SetItemBlocks(i, first, count);
    }
    for (int k = 0; k < m_session->GetOptionCount(); ++k) {
        const auto [first, count] = sendLines(m_session->GetOptionText(k), 92, kMatchFields, false, k);
        m_session->SetOptionBlocks(k, first, count);
    }

    const bool privateGame = GetListener() && GetListener()->IsPrivate();
    SendStandardIntro(
        25, 26, privateGame ? QStringLiteral("Private Match") : QStringLiteral("Public Match"),
        QStringLiteral("type a letter (A,B,C), then the corresponding number (1,2,3) to match up a pair"),
        block - 1);
    m_nextPacket = block;
    SendPendingGlyphs(GetGlyphLimit());
}

// ---- one pupil's screen ----

void CInterface_KV2_HID::SendMatchScreen(CChip* chip) {
    if (!chip || !m_session)
        return;
    BeginChipScreen(chip, 0, true);
    if (!chip->m_screenShown) {
        // The introduction until the pupil's first key.
        EmitIntroductionRegisters();
        EmitRegister(9, kFirstPictureBlock, kPictureBlocks);
        chip->m_screenDirty = 1;
        CommitCommand();
        return;
    }

    const int matches = m_session->GetOptionCount();
    const int pairs = CountMatchPairs(*chip, matches);
    chip->m_gameCounters[kMatchComplete] = pairs == matches ? 1 : 0;
    const int current = chip->m_currentItem;
    const int chosen = chip->GetItemChoice(current);
    bool clash = false;
    for (int j = 0; j < int(chip->m_itemChoices.size()) && chosen >= 0 && !clash; ++j)
        clash = j != current && chip->m_itemChoices[j] == chosen;

    // A register reaches blocks 0..511 with up to 127 of them; a text never stored selects none.
    auto range = [this](int reg, const CLinkItem& item) {
        if (item.m_blockCount <= 0)
            return;
        EmitRegister(reg, std::clamp(item.m_firstBlock, 0, kBroadcastSlots - 1),
                     std::clamp(item.m_blockCount, 0, 127));
    };
    EmitRegister(0, kScreenBlock, kScreenBlocks);
    EmitRegister(23, kFrameBlock, 1);
    EmitRegister(10, kSignBlock, 2);
    EmitRegister(9, kFirstPictureBlock, kPictureBlocks);
    range(11, m_session->GetItem(current));
    if (chosen >= 0 && chosen < matches)
        range(12, m_session->GetOption(chosen));
    EmitShowObject(kClashMarker, !clash, false);
    EmitFieldText(kCountField, QString::number(pairs) + QLatin1Char(' '), kFont8);
    const QString number = chip->GetNumberText();
    EmitText(kHandsetNumber, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number,
             chip->m_colour == 6 ? 2 : 15, false);
    if (chip->m_gameCounters[kMatchLetterTyped]) {
        EmitItemColours(kLetterBox, 0, 2, 4);
        EmitItemColours(kLetterField, 0, 2, 4);
    } else {
        EmitItemColour(kLetterBox);
        EmitItemColour(kLetterField);
    }
    if (chip->m_screenDirty) {
        EmitShowScreen();
        chip->m_screenDirty = 0;
    } else {
        EmitObjectState(kKeywordPane, 15);
        EmitObjectState(kClashMarker, chosen < 0 ? 28 : 30);
    }
    EmitRegister(5, 14, 3);
    EmitRegister(6, kTeamColourBlock + chip->m_colour, 1);
    CommitCommand();
}
