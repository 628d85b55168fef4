// The answer game's crossword on the colour handsets: the stored blocks every handset gets at the
// start (the clues' letter boxes, labels and texts, the fixed frame, the feedback pictures and the
// introduction) and each pupil's screen, which picks his clue's blocks and adds his own letters.
//
// Stored blocks: 0..5 the introduction, 6..13 the row slots, 14..16 the exit icon, 17..19 the
// arrows, 20..22 the frame, 23 the message frame, 24..32 the wrong-answer picture, 33..39 the
// right-answer picture, from 40 on per clue its letter boxes and label, then per clue its text.

#include "handsets/KV2Receiver.h"

#include "document/GameType.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QStringList>

#include <algorithm>

namespace {

using namespace CrosswordChip;

// Stores the crossword on the handsets once, then builds each pupil's screen from ranges of those
// stored blocks plus the few fields that are his own. SendAnswerScreens walks the wall into clues,
// numbers their blocks upwards through m_nextPacket, records each clue's ranges, sends the fixed
// blocks and ends with SendAnswerScreen per chip. In the entries row 0 holds the class's letters
// and a pupil's row is his handset number, while current holds the word he is working on. An empty
// string in either means not begun and is filled on first use. Emitting calls must stand between a
// begin and a commit, so helpers that open commands themselves cannot be called inside an open
// one.
constexpr int kAcrossRole = 201;
constexpr int kFirstClueBlock = 40;
constexpr int kArrowBlock = 17;
constexpr int kArrowStyleBlock = 19;
constexpr int kFrameBlock = 20;
constexpr int kKeysBlock = 21;
constexpr int kHeaderBlock = 22;
constexpr int kMessageBlock = 23;
constexpr int kWrongBlock = 24;
constexpr int kWrongBlocks = 9;
constexpr int kRightBlock = 33;
constexpr int kRightBlocks = 7;
constexpr int kExitBlock = 14;
constexpr int kRowSlotObject = 4;

// Objects and fields of the crossword screen.
constexpr int kCursorObject = 8;
constexpr int kLettersObject = 9;
// The clue's three text lines take fields 10 to 12, directly below the header's 13, so a fourth
// line would write into the header.
constexpr int kFirstClueField = 10;
constexpr int kHeaderField = 13;
constexpr int kLabelField = 14;
constexpr int kUpObject = 18;
constexpr int kDownObject = 19;
constexpr int kNumberObject = 17;
constexpr int kUpKey = 13;
constexpr int kDownKey = 11;

// The boxes, their underlines, the cursor grid and the frame's background rectangle are placed
// from this one value, so they move together.
constexpr int kBoxTop = 35;
constexpr int kPictureDepth = 3;
constexpr int kArrowPalette = 2;
constexpr int kFeedbackPalette = 3;
constexpr int kDefaultColour = 2;

// --- the pictures: palette indexes 1..7, one character per pixel ('.' is 0) ---

constexpr const char* kUpArrow[9] = {"....1....", "...111...", "..11111..", ".1111111.", "111111111",
                                     "...111...", "...111...", "...111...", "........."};
constexpr const char* kDownArrow[9] = {".........", "...111...", "...111...", "...111...", "111111111",
                                       ".1111111.", "..11111..", "...111...", "....1...."};
// The arrows' colour (light blue), low byte first.
constexpr BYTE kArrowColours[2] = {0xE0, 0xFF};

// Rows must stay 32 characters long and 32 in number, because the encoder is given bare pointers
// and the size 32 by 32.
constexpr const char* kTickPicture[32] = {
    "................................", "...........2222222222...........",
    "........2222111111112222........", ".......222111111111111222.......",
    "......22111111111111111122......", ".....2211111111111111111122.....",
    "....221111111111111111111122....", "...22111111111111111111131122...",
    "..2211111111111111111133331122..", "..2211111111111111111133333122..",
    "..2111111111111111111333331112..", ".221111111111111111133333311122.",
    ".211111111111111111333333111112.", ".211111111111111113333331111112.",
    ".211111131111111133333311111112.", ".211111333311111133333111111112.",
    ".211113333311111333331111111112.", ".211111333331113333331111111112.",
    ".211111333333133333311111111112.", ".211111133333333333111111111112.",
    ".221111113333333331111111111122.", "..2111111133333331111111111112..",
    "..2211111113333311111111111122..", "..2211111113333311111111111122..",
    "...22111111113111111111111122...", "....221111111111111111111122....",
    ".....2211111111111111111122.....", "......22111111111111111122......",
    ".......222111111111111222.......", "........2222111111112222........",
    "...........2222222222...........", "................................",
};
// Uses index 4 where the tick uses 3, so one palette of four colours serves both pictures.
constexpr const char* kCrossPicture[32] = {
    "................................", "...........2222222222...........",
    "........2222111111112222........", ".......222111111111111222.......",
    "......22111111111111111122......", ".....2211111111111111111122.....",
    "....221111111111111111111122....", "...22111141111111111114111122...",
    "..2211114444111111114444111122..", "..2211144444411111144444411122..",
    "..2111114444441111444444111112..", ".221111144444441144444441111122.",
    ".211111114444444444444411111112.", ".211111111444444444444111111112.",
    ".211111111144444444441111111112.", ".211111111114444444411111111112.",
    ".211111111114444444411111111112.", ".211111111144444444441111111112.",
    ".211111111444444444444111111112.", ".211111114444444444444411111112.",
    ".221111144444441144444441111122.", "..2111114444441111444444111112..",
    "..2211144444411111144444411122..", "..2211114444111111114444111122..",
    "...22111141111111111114111122...", "....221111111111111111111122....",
    ".....2211111111111111111122.....", "......22111111111111111122......",
    ".......222111111111111222.......", "........2222111111112222........",
    "...........2222222222...........", "................................",
};
// White, grey, green, red (indexes 1..4), low byte first.
constexpr BYTE kFeedbackColours[8] = {0xFF, 0xFF, 0x10, 0x84, 0xE0, 0x07, 0x1F, 0x00};

std::vector<BYTE> EncodeRuns(const char* const* rows, int width, int height) {
    return CInterface_KV2_HID::EncodePictureRuns(rows, width, height, kPictureDepth);
}

// The entry's letters as the handset lays them into the boxes: one per box, tab-separated.
QString BoxText(const QString& entry) {
    // "cat" becomes c, tab, a, tab, t. An empty entry gives an empty string without tabs.
    QStringList letters;
    for (QChar c : entry)
        letters << QString(c);
    return letters.join(u'\t');
}

// Knows just the three widths that CrosswordBoxWidth returns; the middle one, 10, falls through to
// the 12 font. A new width there needs a case here and in BoxHeight.
int BoxFont(int width) {
    return width == 14 ? CInterface_KV2_HID::kFont16
                       : (width == 7 ? CInterface_KV2_HID::kFont8 : CInterface_KV2_HID::kFont12);
}

int BoxHeight(int width) {
    return width == 14 ? 17 : (width == 7 ? 9 : 13);
}

// The letter a cell starts with: the marked face's first letter, else a blank.
QChar CellLetter(const tile* t) {
    // Lower case here and in PropagateCrosswordLetters keeps entries comparable with a clue's
    // reference by plain string comparison.
    if (t && t->m_marked && !t->m_markedText.isEmpty())
        return t->m_markedText.at(0).toLower();
    return CCrossword::kBlank;
}

} // namespace

// ---- helpers ----

QString CInterface_KV2_HID::NumberToWords(int number) {
    static const char* const kWords[26] = {
        "zero",       "one",        "two",          "three",       "four",       "five",     "six",
        "seven",      "eight",      "nine",         "ten",         "eleven",     "twelve",   "thirteen",
        "fourteen",   "fifteen",    "sixteen",      "seventeen",   "eighteen",   "nineteen", "twenty",
        "twenty-one", "twenty-two", "twenty-three", "twenty-four", "twenty-five"};
    if (number < 0)
        return QString();
    // The bound must match the table: 25 gives "twenty-five", 26 falls through and gives "26".
    if (number < 26)
        return QString::fromLatin1(kWords[number]);
    return QString::number(number);
}

// Removes a leading number of one or two digits: "7) River" and "12) River" both become "River".
// Position 1 tests the same character twice, position 2 tests both digits. "a) River" and "123)
// River" come back unchanged, as does a text whose first bracket and blank stand further on.
QString CInterface_KV2_HID::StripClueNumber(const QString& text) {
    const int at = int(text.indexOf(QStringLiteral(") ")));
    if ((at == 1 || at == 2) && text.at(0).isDigit() && text.at(at - 1).isDigit())
        return text.mid(at + 2);
    return text;
}

// Picks the widest of three box sizes that fits the 160 pixels. Eleven letters leave 14 each and
// get 14; twelve leave 13 and get 10; sixteen still get 10; seventeen leave 9 and get 7. An empty
// entry counts as one letter, which avoids a division by zero.
int CInterface_KV2_HID::CrosswordBoxWidth(int letters) {
    const int room = 160 / std::max(1, letters);
    if (room >= 14)
        return 14;
    if (room < 10)
        return 7;
    return 10;
}

// ---- the letter boxes ----

void CInterface_KV2_HID::EmitCrosswordEntry(int row, int clue, bool stored) {
    // The flag also decides who owns the command. Stored, this opens and commits blocks of its
    // own, taking numbers from m_nextPacket; otherwise it writes one field into the command the
    // caller has already opened.
    if (!CCrossword::IsRow(row) || !m_crossword.IsClue(clue))
        return;
    // Without the flag the clue is only checked for validity: the letters come from current,
    // whichever clue that word belongs to.
    const QString entry =
        stored ? m_crossword.entries[size_t(row)][size_t(clue)] : m_crossword.current[size_t(row)];
    const int n = int(entry.size());
    const int width = CrosswordBoxWidth(n);
    const int font = BoxFont(width);
    if (!stored) {
        EmitFieldText(kLettersObject, BoxText(entry), font);
        return;
    }
    // The underlines, at most nine to a block.
    for (int first = 0; first < n; first += 9) {
        // Twelve letters take two blocks here, boxes 0 to 8 and 9 to 11, so callers must work out
        // the block count from m_nextPacket afterwards.
        BeginHandsetCommand(m_nextPacket++);
        EmitSetColour(kDefaultColour);
        EmitRegisterShort(0);
        for (int box = first; box < std::min(n, first + 9); ++box) {
            // A line runs from 1 to width - 2 inside its box, which leaves two pixels free between
            // neighbours: at width 14 the first covers 1 to 12 and the second 15 to 26. The end
            // point's y carries 0x80 on top, for example 49 + 128 = 177, which still fits a byte.
            EmitRawPair(box * width + 1, kBoxTop + width);
            EmitRawPair(box * width + width - 2, (kBoxTop + width) + 0x80);
        }
        EmitEndList();
        CommitCommand();
    }
    // The cursor box, the grid it moves on, and the letters.
    BeginHandsetCommand(m_nextPacket++);
    EmitFillRect(kCursorObject, 0, kBoxTop, width, BoxHeight(width), 15, false);
    // The grid spans the whole word and its last position is n - 1. The two lower limits keep one
    // box and position 0 for an empty entry.
    EmitCommand1F(kCursorObject, 0, kBoxTop, width * std::max(1, n), BoxHeight(width), std::max(0, n - 1), 0,
                  true);
    // The tabs count towards the space needed: eleven letters make 21 characters, so the test
    // below asks for 6 + 42 = 48.
    const QString letters = BoxText(entry);
    // The letters take a block of their own when they do not fit beside the grid.
    if (GetCommandSpace() < 6 + 2 * int(letters.size())) {
        CommitCommand();
        BeginHandsetCommand(m_nextPacket++);
    }
    EmitText(kLettersObject, font, 0, kBoxTop + 1, letters, kDefaultColour, false);
    CommitCommand();
}

// Fills a row's missing entry from the class's row 0 and leaves letters already there alone. For
// row 0 it changes nothing, and a clue without cells stays empty.
void CInterface_KV2_HID::EnsureCrosswordEntry(int row, int clue) {
    if (!CCrossword::IsRow(row) || !m_crossword.IsClue(clue))
        return;
    QString& entry = m_crossword.entries[size_t(row)][size_t(clue)];
    if (entry.isEmpty())
        entry = m_crossword.entries[0][size_t(clue)];
}

// Writes a solved clue's answer into its entry and into the crossing entries. Row 0 stands for the
// whole class and reaches the pupils' rows too. Only entries change: a word held in current keeps
// its letters, and nothing is sent.
void CInterface_KV2_HID::PropagateCrosswordLetters(int row, int clue) {
    if (!CCrossword::IsRow(row) || !m_crossword.IsClue(clue))
        return;
    const CCrossword::Clue& solved = m_crossword.clues[size_t(clue)];
    // The entries hold the letters as the handsets type them.
    const QString answer = solved.answer.toLower();
    // Chips on handset 0 are skipped below because row 0 is already in the list.
    std::vector<int> rows{row};
    if (row == 0 && m_session)
        for (int i = 0; i < m_session->GetChipCount(); ++i)
            if (const CChip* chip = m_session->GetChip(i);
                chip && CCrossword::IsRow(chip->m_handset) && chip->m_handset != 0)
                rows.push_back(chip->m_handset);
    for (int r : rows) {
        // The entry needs its full length first, since the loop overwrites letters and never
        // appends; an empty entry would take none.
        EnsureCrosswordEntry(r, clue);
        QString& entry = m_crossword.entries[size_t(r)][size_t(clue)];
        for (int i = 0; i < int(entry.size()) && i < int(answer.size()); ++i)
            entry[i] = answer.at(i);
    }
    // Every cell the clue shares with another clue gives that clue its letter.
    for (int i = 0; i < int(solved.cells.size()) && i < int(answer.size()); ++i) {
        for (int j = 0; j < m_crossword.clueCount; ++j) {
            if (j == clue)
                continue;
            const auto& cells = m_crossword.clues[size_t(j)].cells;
            for (int k = 0; k < int(cells.size()); ++k) {
                // Cells match by tile pointer, so the clues must come from the same wall. If the
                // answer is "cat" and its second cell is the first cell of another clue, that
                // clue's entry gets "a" at position 0.
                if (cells[size_t(k)] != solved.cells[size_t(i)])
                    continue;
                for (int r : rows) {
                    // The copy from row 0 must precede the write. With an empty entry the length
                    // test would drop the letter, and a later copy from row 0 could come without
                    // it.
                    EnsureCrosswordEntry(r, j);
                    QString& entry = m_crossword.entries[size_t(r)][size_t(j)];
                    if (k < entry.size())
                        entry[k] = answer.at(i);
                }
            }
        }
    }
}

// ---- the stored blocks ----

void CInterface_KV2_HID::SendCrosswordIcons() {
    const struct {
        int block;
        int object;
        const char* const* rows;
        int y;
    } arrows[] = {{kArrowBlock, kUpObject, kUpArrow, 23}, {kArrowBlock + 1, kDownObject, kDownArrow, 58}};
    for (const auto& arrow : arrows) {
        const std::vector<BYTE> runs = EncodeRuns(arrow.rows, 9, 9);
        // The two pictures go to blocks 17 and 18; block 19 then styles both objects, so the three
        // are loaded as one range.
        BeginHandsetCommand(arrow.block);
        EmitBitmap(arrow.object, kPictureDepth, 148, arrow.y, 9, 9, runs.data(), int(runs.size()));
        CommitCommand();
    }
    BeginHandsetCommand(kArrowStyleBlock);
    EmitPaletteAt(kArrowPalette, kArrowColours, int(sizeof kArrowColours));
    EmitObjectStyle(kUpObject, kArrowPalette);
    EmitObjectStyle(kDownObject, kArrowPalette);
    CommitCommand();
}

void CInterface_KV2_HID::SendCrosswordIntro() {
    // The last argument is the highest number given out by the block counter so far, so this has
    // to run after the clue blocks have been numbered.
    SendStandardIntro(
        19, 20, QStringLiteral("Answer"),
        QStringLiteral("use up + down cursors to select a clue, then type the answer into the blanks"),
        m_nextPacket - 1);
}

void CInterface_KV2_HID::SendAnswerScreens() {
    if (!m_session)
        return;
    // Taken before the new session starts, so the clues are built from the wall that was current
    // at the call.
    CWall* wall = m_currentWall;
    StartNewSession();
    if (!IsDeviceOpen())
        return;
    m_session->BuildItemLists(wall, GameType::Answer);
    // Blocks 0 to 39 have fixed numbers. Starting the counter at 40 keeps the clue blocks, whose
    // number varies with the words, from overwriting them.
    m_nextPacket = kFirstClueBlock;
    m_crossword.Clear();
    m_crossword.clueCount = std::min(m_session->GetOptionCount(), CCrossword::kMaxClues);

    // Per clue: its cells walked from the start tile, its letter boxes and its label.
    for (int i = 0; i < m_crossword.clueCount; ++i) {
        CCrossword::Clue& clue = m_crossword.clues[size_t(i)];
        const tile* start = m_session->GetOptionTile(i);
        clue.boxFirst = m_nextPacket;
        // Any start tile with another code counts as down; a clue without a start tile counts as
        // across and gets no cells.
        clue.down = start && start->m_code != kAcrossRole;
        clue.answer = start ? start->m_coverText : QString();
        QString initial;
        if (start && wall) {
            for (int k = 0; k < CCrossword::kMaxCells; ++k) {
                // Walks down the column or along the row until the wall has no tile there or
                // kMaxCells is reached.
                tile* cell = clue.down ? wall->GetTileAt(start->m_column, start->m_row + k)
                                       : wall->GetTileAt(start->m_column + k, start->m_row);
                if (!cell)
                    break;
                // Cells and letters grow together, so position k in an entry always belongs to
                // cells[k]. The crossing letters in PropagateCrosswordLetters rely on this.
                clue.cells.push_back(cell);
                initial += CellLetter(cell);
            }
        }
        // Kept apart from row 0, which changes as clues are solved: the reference stays what the
        // stored boxes show, and SendAnswerScreen compares with it.
        clue.reference = initial;
        m_crossword.entries[0][size_t(i)] = initial;
        // Reads row 0, so the entry must have been set just before.
        EmitCrosswordEntry(0, i, true);
        const int number = start ? LeadingDigitsValue(start->m_faceText) : 0;
        BeginHandsetCommand(m_nextPacket++);
        EmitFieldText(kLabelField,
                      QChar(char16_t(0x11)) + NumberToWords(number) +
                          (clue.down ? QStringLiteral(" down") : QStringLiteral(" across")),
                      kFont12);
        CommitCommand();
        // The label's block belongs to the range. If a five-letter clue starts at 40 and its
        // letters fit beside the grid, the underlines are 40, the grid 41 and the label 42, giving
        // a count of 3.
        clue.boxCount = m_nextPacket - clue.boxFirst;
        m_session->SetOptionBlocks(i, clue.boxFirst, clue.boxCount);
    }

    // Per clue its text, at most three lines of 150 pixels; "-" for a clue without one.
    const int items = m_session->GetItemCount();
    for (int k = 0; k < m_crossword.clueCount; ++k) {
        CCrossword::Clue& clue = m_crossword.clues[size_t(k)];
        clue.textFirst = m_nextPacket;
        QStringList lines;
        if (k < items)
            WrapText(StripClueNumber(m_session->GetItemText(k)), lines, 150, kFont12, 4);
        if (lines.isEmpty())
            lines << QStringLiteral("-");
        // A fourth line is not sent; it only tells that the third must end in dots.
        const bool more = lines.size() > 3;
        for (int j = 0; j < std::min(3, int(lines.size())); ++j) {
            BeginHandsetCommand(m_nextPacket++);
            EmitFieldText(kFirstClueField + j,
                          lines[j] + (j == 2 && more ? QStringLiteral("...") : QString()), kFont12);
            CommitCommand();
        }
        // Between 1 and 3, since even a clue without text sends its dash.
        clue.textCount = m_nextPacket - clue.textFirst;
        if (k < items)
            m_session->SetItemBlocks(k, clue.textFirst, clue.textCount);
    }

    // The fixed blocks.
    SendCrosswordIcons();
    DrawExitIcon(4, 74, 112);
    ResetRowSlots(kRowSlotObject);
    SendMessageScreen(kMessageBlock, 4, QString(), QString(), QString(), 0);

    BeginHandsetCommand(kFrameBlock);
    // Creates the clue lines empty at y 70, 83 and 96. The clue blocks carry only text for these
    // fields, so their positions are changed here.
    for (int j = 0; j < 3; ++j)
        EmitText(kFirstClueField + j, kFont12, 2, 70 + 13 * j, QString(), kDefaultColour, false);
    // Eighteen pixels high, one more than the tallest letter box.
    EmitFillRect(6, 0, kBoxTop, 160, 18, 15, false);
    CommitCommand();

    BeginHandsetCommand(kKeysBlock);
    EmitCommand56(kUpObject, kUpKey, 0, 0);
    EmitCommand56(kDownObject, kDownKey, 0, 0);
    EmitText(kLabelField, kFont12, 4, 23, QString(), kDefaultColour, false);
    EmitText(15, kFont12, 4, 60, QStringLiteral("clue"), 1, false);
    CommitCommand();

    BeginHandsetCommand(kHeaderBlock);
    // Only a starting text; SendAnswerScreen writes the pupil's own position into the same field.
    EmitText(kHeaderField, kFont12, 159, 1, QStringLiteral("1 of ") + QString::number(m_crossword.clueCount),
             kDefaultColour, false);
    EmitObjectState(kUpObject, 2);
    EmitObjectState(kDownObject, 2);
    CommitCommand();

    // The feedback screens: a tick and a cross in the middle of the screen, each range filled.
    const struct {
        int block;
        int blocks;
        int object;
        const char* const* rows;
    } feedback[] = {{kRightBlock, kRightBlocks, 29, kTickPicture},
                    {kWrongBlock, kWrongBlocks, 28, kCrossPicture}};
    for (const auto& f : feedback) {
        const std::vector<BYTE> runs = EncodeRuns(f.rows, 32, 32);
        int used =
            EmitPicture(f.block, f.object, kPictureDepth, 64, 48, 32, 32, runs.data(), int(runs.size()),
                        kFeedbackColours, int(sizeof kFeedbackColours), kFeedbackPalette);
        // If the tick took five of its seven blocks, 33 to 37, the show command goes into 38 and
        // 39 is stored empty.
        if (used < f.blocks) {
            BeginHandsetCommand(f.block + used++);
            EmitShowScreen();
            CommitCommand();
        }
        // The handset loads the range whole: what the picture left free is stored empty.
        for (; used < f.blocks; ++used) {
            BeginHandsetCommand(f.block + used);
            CommitCommand();
        }
    }

    SendCrosswordIntro();
    SendPendingGlyphs(GetGlyphLimit());

    // Comes last because the pupils' screens refer to the block ranges recorded above.
    for (int i = 0; i < m_session->GetChipCount(); ++i)
        if (CChip* chip = m_session->GetChip(i))
            SendAnswerScreen(chip);
}

// ---- one pupil ----

void CInterface_KV2_HID::ResetCrosswordPupil(CChip* chip) {
    if (!chip)
        return;
    // Zero makes the next SendAnswerScreen show the introduction again instead of a clue.
    chip->m_screenShown = 0;
    std::fill(std::begin(chip->m_gameCounters), std::end(chip->m_gameCounters), 0);
    for (int clue = 0; clue < CCrossword::kMaxClues; ++clue)
        chip->SetTileAnswered(clue, false);
    const int row = chip->m_handset;
    // Row 0 is the source of the copy below, not a pupil's own row.
    if (!CCrossword::IsRow(row) || row == 0)
        return;
    // Copies the class's letters as they stand now, including clues solved for the class. The
    // current word is that of clue 0, to agree with the counters just cleared.
    m_crossword.entries[size_t(row)] = m_crossword.entries[0];
    m_crossword.current[size_t(row)] = m_crossword.entries[0][0];
}

void CInterface_KV2_HID::SendAnswerScreen(CChip* chip) {
    if (!chip || !m_session)
        return;
    // Until the chip's screen has been marked as shown it gets the introduction, together with the
    // arrows, and no letters are prepared yet.
    if (!chip->m_screenShown) {
        BeginChipScreen(chip, 0, true);
        EmitIntroductionRegisters();
        EmitRegister(7, kArrowBlock, 3);
        CommitCommand();
        chip->m_gameCounters[LastShown] = 0;
        chip->m_screenDirty = 0;
        return;
    }
    const int row = chip->m_handset;
    const int clue = chip->m_gameCounters[Clue];
    if (!CCrossword::IsRow(row) || !m_crossword.IsClue(clue)) {
        // A page without clues: the frame alone.
        BeginChipScreen(chip, 0, true);
        EmitRegister(0, kFrameBlock, 3);
        EmitShowScreen();
        CommitCommand();
        chip->m_gameCounters[LastShown] = chip->m_screenShown;
        return;
    }
    const CCrossword::Clue& c = m_crossword.clues[size_t(clue)];
    // A pupil shown his clue for the first time starts from the class's letters.
    EnsureCrosswordEntry(row, clue);
    QString& entry = m_crossword.current[size_t(row)];
    // An empty current word means the pupil has just come to this clue, so his stored entry is
    // taken up. A word in progress keeps its letters and its cursor.
    if (entry.isEmpty()) {
        entry = m_crossword.entries[size_t(row)][size_t(clue)];
        // The cursor goes to the first blank, or to 0 when the word is full; a negative cursor is
        // left as it is.
        if (chip->m_gameCounters[Cursor] >= 0)
            chip->m_gameCounters[Cursor] = std::max(0, CCrossword::FirstBlank(entry));
    }
    const QString number = chip->GetNumberText();

    BeginChipScreen(chip, 0, true);
    // Each register call names a first block and a count: 20 and 3 cover blocks 20 to 22. Only the
    // text and box ranges below depend on the clue.
    EmitRegister(0, kFrameBlock, 3);
    EmitRegister(23, kMessageBlock, 1);
    EmitRegister(7, kArrowBlock, 3);
    EmitRegister(8, c.textFirst, c.textCount);
    EmitRegister(9, c.boxFirst, c.boxCount);
    EmitFieldText(kHeaderField,
                  QString::number(clue + 1) + QStringLiteral(" of ") + QString::number(m_crossword.clueCount),
                  kFont12);
    // Centred on the 160 pixel screen: a number 10 pixels wide starts at 75.
    EmitText(kNumberObject, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number,
             chip->m_colour == 6 ? kDefaultColour : 15, false);
    const int blank = CCrossword::FirstBlank(entry);
    // A blank in the first box needs no cursor move, as the stored box already stands at x 0. A
    // full word hides the cursor box.
    if (blank >= 0) {
        if (blank > 0)
            EmitCommand61(0, blank);
        EmitSelectObject(kUpObject);
    } else {
        EmitShowObject(kCursorObject, false, false);
    }
    EmitShowScreen();
    // Both counts cover the whole reserved ranges, which is why SendAnswerScreens fills the unused
    // blocks.
    EmitRegister(10, kRightBlock, kRightBlocks);
    EmitRegister(11, kWrongBlock, kWrongBlocks);
    EmitRegister(5, kExitBlock, 3);
    // Colours 0 to 7 pick the row slots 6 to 13; colour 2 takes block 8.
    EmitRegister(6, chip->m_colour + 6, 1);
    CommitCommand();
    chip->m_screenDirty = 0;

    // The stored boxes already show the reference, so letters are sent only when they differ. This
    // follows the commit because the refresh opens a command of its own.
    if (entry != c.reference)
        RefreshCrosswordEntry(chip, false);
    chip->m_gameCounters[LastShown] = chip->m_screenShown;
}

// Sends only the letters, the cursor and its look, for a screen whose boxes are already there. The
// word comes from current, so changes must be made there before the call.
void CInterface_KV2_HID::RefreshCrosswordEntry(CChip* chip, bool wasFilled) {
    if (!chip || !CCrossword::IsRow(chip->m_handset))
        return;
    const QString& entry = m_crossword.current[size_t(chip->m_handset)];
    BeginChipFrameDefault(chip);
    EmitCrosswordEntry(chip->m_handset, chip->m_gameCounters[Clue], false);
    const int cursor = chip->m_gameCounters[Cursor];
    // A cursor that is negative or past the last letter is not sent, which also covers an empty
    // word.
    if (cursor >= 0 && cursor < entry.size())
        EmitCommand61(0, cursor);
    // The cursor box shows whether the pupil wrote over a letter.
    EmitObjectState(kCursorObject, wasFilled ? 6 : 8);
    CommitCommand();
}
