// The polls on the colour handsets: the stored blocks every handset keeps for the game, each
// pupil's screen made of them, and the letter keys that choose a tile.
//
// Stored blocks: 0 the progress bar, 1..4 the instruction pages and title, 5 and 49 the notices,
// 6..13 the team colours, 14.. the exit icon, 17..19 the corner-letter icons and 20 their colours,
// 21 the frame of a pupil's screen, 43.. the soft-key label, then the two pictures of a choice.

#include "handsets/KV2Receiver.h"

#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

constexpr int kCancelKey = 32;
constexpr int kClearLetterKey = 6;
constexpr int kLastKeyCode = 39;
constexpr int kLetterField = 26;
constexpr int kIconDepth = 3;

// Stored block numbers.
constexpr int kProgressBlock = 0;
constexpr int kPressLetterBlock = 5;
constexpr int kRowSlotObject = 6;
constexpr int kFirstIconBlock = 17;
constexpr int kIconStyleBlock = 20;
constexpr int kFrameBlock = 21;
constexpr int kCancelBlock = 43;
constexpr int kPausedBlock = 49;

// --- the pictures: 3-bit palette indexes, one character per pixel ('.' is index 0, black) ---

// The corner-letter icons (10 x 12): a tile corner with a letter tab, one per letter colour.
constexpr const char* kCornerIcons[3][12] = {
    {"1111111...", "1222221...", "1233321...", "1232321...", "1233321...", "1232321...", "1222221...",
     "1111111...", "..........", "..........", "..........", ".........."},
    {"1111111...", "1222221...", "1233221...", "1232321...", "1233221...", "1232321...", "1233221...",
     "1111111...", "..........", "..........", "..........", ".........."},
    {"1111111...", "1222221...", "1223321...", "1232221...", "1232221...", "1232221...", "1223321...",
     "1111111...", "..........", "..........", "..........", ".........."},
};
constexpr int kIconWidth = 10;
constexpr int kIconHeight = 12;

// The tick shown in the tile box once a tile is chosen (13 x 15).
constexpr const char* kChosenMark[15] = {".............", "............4", "...........44", "..........44.",
                                         ".........44..", "........44...", ".......44....", "4.....44.....",
                                         "44...44......", ".44.44.......", "..444........", "...4.........",
                                         ".............", ".............", "............."};
// The poll sign in the title bar (12 x 12): three bars.
constexpr const char* kPollSign[12] = {"............", "........55..", "........55..", "....66..55..",
                                       "....66..55..", "....66..55..", "77..66..55..", "77..66..55..",
                                       "77..66..55..", "77..66..55..", "777777777777", "............"};

// The palettes of the icons (0) and of the pictures (1): seven 16-bit colours each, low byte
// first (red in the low bits, blue in the high ones).
constexpr BYTE kIconPalette[14] = {0xFF, 0xFF, 0x10, 0x84, 0x00, 0x00, 0x1F,
                                   0x00, 0xE0, 0x07, 0x00, 0xF8, 0xFF, 0x07};
constexpr BYTE kPicturePalette[14] = {0xFF, 0xFF, 0x10, 0x84, 0x00, 0x00, 0xE0,
                                      0x07, 0x1F, 0xF8, 0xE0, 0xFF, 0xFF, 0x07};

std::vector<BYTE> EncodeRuns(const char* const* rows, int width, int height) {
    return CInterface_KV2_HID::EncodePictureRuns(rows, width, height, kIconDepth);
}

// Where a tile's top-left cell lies on the wall: 1 top-left corner, 2 top edge, 3 top-right
// corner, 4 left edge, 5 inside, 6 right edge, 7 bottom-left corner, 8 bottom edge, 9
// bottom-right corner.
int CellRegion(const CWall& wall, const tile& t) {
    const int lastColumn = wall.GetColumnCount() - 1;
    const int lastRow = wall.GetRowCount() - 1;
    const int across = t.m_column <= 0 ? 0 : (t.m_column >= lastColumn ? 2 : 1);
    const int down = t.m_row <= 0 ? 0 : (t.m_row >= lastRow ? 2 : 1);
    return 1 + across + 3 * down;
}

// A tile a pupil may choose: one that was numbered for the game.
bool IsChoosable(const tile* t) {
    return t && !t->m_noNumber && t->m_number >= 1;
}

} // namespace

// ---- the stored blocks ----

void CInterface_KV2_HID::SendPollIntroduction(int privateFlag) {
    SendProgressScreen(kProgressBlock, 20, 0);

    // The instructions, right-aligned on x 100, half of the lines in each of blocks 1 and 2.
    QStringList lines;
    WrapText(QStringLiteral("choose a tile by pressing the corner letter"), lines, 99, kFont12, 0);
    const int firstHalf = (int(lines.size()) + 1) / 2;
    BeginHandsetCommand(1);
    EmitClearScreen();
    EmitFillRect(1, 8, 38, 143, 7, 0, false);
    for (int i = 0; i < int(lines.size()); ++i) {
        if (i == firstHalf) {
            CommitCommand();
            BeginHandsetCommand(2);
        }
        EmitText(7 + i, kFont12, 100 - MeasureText(lines[i], kFont12), 65 + 13 * i, lines[i], kNoColour,
                 false);
    }
    CommitCommand();

    // The tile box the letters appear in: its corners cut by 3 pixels, a second coordinate above
    // 127 ending the line.
    BeginHandsetCommand(3);
    EmitText(13, kFont12, 116, 77, QStringLiteral("TILE"), 9, false);
    EmitSetColour(12);
    EmitRegisterShort(0);
    static constexpr int kOutline[][2] = {{108, 60},  {152, 60},  {155, 63}, {155, 107},      {152, 110},
                                          {108, 110}, {105, 107}, {105, 63}, {108, 60 + 0x80}};
    for (const auto& point : kOutline)
        EmitRawPair(point[0], point[1]);
    EmitEndList();
    CommitCommand();

    const bool pairs = m_currentWall && m_currentWall->m_coordinateMode == CoordinateMode::ColumnRow;
    BeginHandsetCommand(4);
    EmitText(0, kFont16, 159, 18,
             privateFlag ? QStringLiteral("Private Poll") : QStringLiteral("Public Poll"), 255, false);
    EmitCommand56(23, 15, 4, 6);
    EmitCommand56(24, 15, 2, 6);
    EmitCommand56(25, 15, 0, 6);
    EmitGauge(2, 10, 40, 148, 42, 8, true, 21, 49, 0, 2);
    if (pairs)
        EmitText(kLetterField, kFont12, 148, 115, QString(), kNoColour, false);
    CommitCommand();

    SendNoticeScreen(kPressLetterBlock, QStringLiteral("PRESS TILE LETTER"), false);
    SendNoticeScreen(kPausedBlock, QStringLiteral("PAUSED"), true);
}

void CInterface_KV2_HID::PollScreenAll(int privateFlag) {
    StartNewSession();
    if (!IsDeviceOpen())
        return;

    // The corner-letter icons, one block each, and their palette and styles.
    for (int i = 0; i < 3; ++i) {
        const std::vector<BYTE> runs = EncodeRuns(kCornerIcons[i], kIconWidth, kIconHeight);
        BeginHandsetCommand(kFirstIconBlock + i);
        EmitBitmap(23 + i, kIconDepth, 141, 94, kIconWidth, kIconHeight, runs.data(), int(runs.size()));
        CommitCommand();
    }
    BeginHandsetCommand(kIconStyleBlock);
    EmitPaletteAt(0, kIconPalette, int(sizeof kIconPalette));
    EmitPaletteAt(1, kPicturePalette, int(sizeof kPicturePalette));
    for (int i = 0; i < 3; ++i)
        EmitObjectStyle(23 + i, 0);
    CommitCommand();

    DrawExitIcon(4, 74, 112);
    ResetRowSlots(kRowSlotObject);
    const int labelBlocks =
        SendMessageScreen(kCancelBlock, 2, QString(), QStringLiteral("cancel"), QString(), 0);

    // The two pictures of a choice, each in one block with the pictures' palette.
    int block = kCancelBlock + labelBlocks;
    const std::vector<BYTE> mark = EncodeRuns(kChosenMark, 13, 15);
    BeginHandsetCommand(block++);
    EmitBitmap(27, kIconDepth, 125, 73, 13, 15, mark.data(), int(mark.size()));
    EmitObjectStyle(27, 1);
    CommitCommand();
    const std::vector<BYTE> sign = EncodeRuns(kPollSign, 12, 12);
    BeginHandsetCommand(block++);
    EmitBitmap(28, kIconDepth, 74, 2, 12, 12, sign.data(), int(sign.size()));
    EmitObjectStyle(28, 1);
    CommitCommand();

    SendPollIntroduction(privateFlag);

    BeginHandsetCommand(kFrameBlock);
    for (int object : {23, 5, 6, 4, 2, 1, 8})
        EmitSelectObject(object);
    EmitSignalOff();
    EmitSelectObject(7);
    if (m_currentWall && m_currentWall->m_coordinateMode == CoordinateMode::ColumnRow) {
        EmitMoveObject(19, 111, 73, false);
        EmitMoveObject(20, 111, 73, false);
        EmitText(kLetterField, kFont12, 148, 115, QString(), kNoColour, false);
    }
    EmitShowScreen();
    CommitCommand();
    SendPendingGlyphs(GetGlyphLimit());
}

// ---- one pupil's screen ----

void CInterface_KV2_HID::PollScreenOne(CChip* chip, int privateFlag) {
    if (!chip || !m_session)
        return;
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    const tile* chosen = wall && chip->HasChoice() ? wall->GetTile(chip->GetChoice()) : nullptr;
    const bool paused = m_session->IsMode(SessionMode::Paused);

    BeginChipScreen(chip, 0, true);
    if (chosen) {
        EmitRegister(1, kFrameBlock, 0);
        EmitRegister(3, 14, 5);
        EmitRegister(6, 6 + chip->m_colour, 1);
        EmitRegister(4, kCancelBlock, 23);
        EmitRegister(2, 22 + 2 * (CellRegion(*wall, *chosen) - 1), 2);
        // A register reaches blocks 0..511 with up to 127 of them: a tile's blocks outside that
        // would select others.
        EmitRegister(1, std::clamp(int(chosen->m_receiverSlot), 0, kBroadcastSlots - 1),
                     std::clamp(int(chosen->m_receiverSlotCount), 0, 127));
        EmitRegister(2, 47, 8);
        EmitBeginObject(4);
        auto centred = [this](int id, int x, const QString& text) {
            EmitText(id, kFont12, x - MeasureText(text, kFont12) / 2, 75, text, kNoColour, false);
        };
        if (wall->m_coordinateMode == CoordinateMode::Letter && chosen->m_number >= 1) {
            centred(21, 132, QString(QChar(char16_t(u'A' + (chosen->m_number - 1) % 26))));
        } else if (wall->m_coordinateMode == CoordinateMode::ColumnRow) {
            centred(21, 132, QString(QChar(chosen->m_rowLetter)));
            centred(22, 118, QString(QChar(chosen->m_columnLetter)));
        }
        const QString number = chip->GetNumberText();
        EmitText(17, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number, chip->m_colour == 6 ? 2 : 15,
                 false);
        EmitEndObject();
    } else {
        EmitRegister(1, 0, 0);
        EmitRegister(4, 1, 1);
        EmitRegister(2, paused ? kPausedBlock : kPressLetterBlock, 1);
        EmitRegister(4, kFirstIconBlock, 3);
        chip->m_screenDirty = 1;
    }
    if ((privateFlag && m_session->GetGameMode() != GameDisplay::Hidden) || paused) {
        EmitRegister(3, 40, 7);
        EmitSignalOn();
    }
    if (CommitCommand())
        chip->m_screenShown = 1;
}

// ---- keys ----

void CInterface_KV2_HID::OnPollKey(CChip* chip, const CKeyCom& key, int privateFlag) {
    if (!chip || !m_session)
        return;
    if (privateFlag && m_session->GetGameMode() != GameDisplay::Hidden)
        return;
    if (m_session->IsMode(SessionMode::Paused))
        return;
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    const CoordinateMode mode = wall ? wall->m_coordinateMode : CoordinateMode::Number;
    // The chip keeps a pending column letter in its game counters (which a new game and a
    // handset joining again clear): the flag, the column letter, and the row letter typed last.
    int& pending = chip->m_gameCounters[0];
    int& pendingColumn = chip->m_gameCounters[1];
    int& rowLetter = chip->m_gameCounters[2];
    auto clearLetterField = [&] {
        BeginChipFrameDefault(chip);
        EmitFieldText(kLetterField, QStringLiteral("   "), kFont12);
        CommitCommand();
    };

    if (key.m_key == kCancelKey) {
        if (!chip->HasChoice())
            return;
        pending = 0;
        chip->MoveOffWall(*m_session, wall, ChipPlace::Waiting);
        chip->m_choice = -1;
        PollScreenOne(chip, privateFlag);
        return;
    }
    if (key.m_key == kClearLetterKey && mode == CoordinateMode::ColumnRow && pending) {
        pending = 0;
        clearLetterField();
        return;
    }
    if (key.m_key > kLastKeyCode || !wall)
        return;
    const int letter = GetKeyLetter(key);
    if (letter < 'A' || letter > 'Z')
        return;

    int found = -1;
    if (mode == CoordinateMode::Letter) {
        const int number = letter - 'A' + 1;
        for (int i = 0; i < wall->GetTileCount() && found < 0; ++i) {
            const tile* t = wall->GetTile(i);
            if (IsChoosable(t) && t->m_number == number)
                found = i;
        }
    } else if (mode == CoordinateMode::ColumnRow) {
        if (!pending) {
            bool column = false;
            for (int i = 0; i < wall->GetTileCount() && !column; ++i) {
                const tile* t = wall->GetTile(i);
                column = t && t->m_columnLetter == letter;
            }
            if (!column)
                return;
            pending = 1;
            pendingColumn = letter;
            BeginChipFrameDefault(chip);
            EmitFieldText(kLetterField, QString(QChar(char16_t(letter))), kFont12);
            CommitCommand();
            return;
        }
        pending = 0;
        rowLetter = letter;
        for (int i = 0; i < wall->GetTileCount() && found < 0; ++i) {
            const tile* t = wall->GetTile(i);
            if (IsChoosable(t) && t->m_rowLetter == letter && t->m_columnLetter == pendingColumn)
                found = i;
        }
        if (found < 0 || found == chip->GetChoice()) {
            clearLetterField();
            return;
        }
    }
    if (found < 0 || found == chip->GetChoice())
        return;
    chip->SetChoice(found);
    chip->JumpToStack();
    PollScreenOne(chip, privateFlag);
    m_session->SetResultsChanged();
}
