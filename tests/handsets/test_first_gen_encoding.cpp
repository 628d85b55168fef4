// What the first-generation handsets are sent, byte for byte: the character pages, the text
// records in both fonts with their cuts, the number boxes, the screen frames and their size
// limits, the line layouts, and the lists that tiles and question walls keep pre-encoded (built
// once, rebuilt after the wall's own operations make them stale).

#include "HandsetBytes.h"
#include "handsets/FirstGenEncoding.h"
#include "handsets/HandsetTestLog.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

Bytes Composed(const CKV1Message& m) {
    const std::vector<BYTE> raw = m.Bytes();
    return Bytes(raw.begin(), raw.end());
}

Bytes Payload(const COutCom& record) {
    return Bytes(record.Payload(), record.Payload() + record.Length());
}

Bytes TileList(const tile& t, int list) {
    return Bytes(t.m_handsetCodes[list], t.m_handsetCodes[list] + t.m_handsetCodeLengths[list]);
}

Bytes LineBytes(const QString& line) {
    Bytes out;
    for (QChar c : line)
        out.push_back(c.unicode());
    return out;
}

// The pixel width a display line takes in the given starting page: glyph width + 1 per glyph.
int LineWidth(const QString& line, int page) {
    int width = 0;
    for (QChar qc : line) {
        const int c = qc.unicode();
        if (c <= 10)
            page = c;
        else if (c >= 32)
            width += Kv1GlyphWidth(page, c) + 1;
    }
    return width;
}

// The readable text of a display line (page codes and marks left out, glyphs of page 0/4 only).
QString LineText(const QString& line) {
    QString out;
    for (QChar c : line)
        if (c.unicode() >= 32)
            out += c;
    return out;
}

} // namespace

TEST(FirstGenPages, CodePointsLandOnTheirPageAndGlyph) {
    const struct {
        char16_t unit;
        int glyph;
        int page;
    } cases[] = {
        {0x20AC, 128, 0}, // the euro sign has its own glyph on page 0
        {0x0150, 141, 0},  {0x0151, 143, 0},  {0x0170, 144, 0},  {0x0171, 157, 0},
        {0x2192, 203, 3},                     // listed twice on page 3: the later glyph wins
        {0x2194, 211, 3},  {0x00B9, 0xB9, 0}, // Latin-1 overrides page 3's superscripts
        {0x00BB, 0xBB, 0}, {0x0041, 0x41, 0}, {0x00FF, 0xFF, 0}, {0x0100, 33, 1},
        {0x0113, 52, 1},   {0x0116, 53, 1},   {0x0152, 102, 1},  {0x1EF3, 169, 1},
        {0x0384, 33, 2},   {0x0391, 43, 2},   {0x0491, 201, 2},  {0x040E, 120, 2},
        {0x2070, 33, 3},   {0x2610, 178, 3},  {0x266E, 224, 3},  {0x2713, 174, 3},
        {0x0114, 0, 0},    {0x4E00, 0, 0},    {0x0000, 0, 0},    {0x001F, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.unit));
        EXPECT_EQ(Kv1Glyph(c.unit), c.glyph);
        if (c.glyph) {
            EXPECT_EQ(Kv1Page(c.unit), c.page);
            EXPECT_EQ(Kv1SmallPage(c.unit), c.page + 4);
        }
    }
}

TEST(FirstGenPages, WidthTablesCoverEachPageAndNothingBeyond) {
    EXPECT_EQ(Kv1GlyphWidth(0, 'A'), 8);
    EXPECT_EQ(Kv1GlyphWidth(4, 'A'), 6);
    EXPECT_EQ(Kv1GlyphWidth(0, 255), 6); // last of 224
    EXPECT_EQ(Kv1GlyphWidth(1, 169), 6); // last of 138
    EXPECT_EQ(Kv1GlyphWidth(2, 201), 5); // last of 170
    EXPECT_EQ(Kv1GlyphWidth(3, 228), 4); // last of 197
    EXPECT_EQ(Kv1GlyphWidth(1, 170), 0); // beyond the table
    EXPECT_EQ(Kv1GlyphWidth(8, 48), 3);  // last of 17
    EXPECT_EQ(Kv1GlyphWidth(9, 69), 0x0d);
    EXPECT_EQ(Kv1GlyphWidth(10, 36), 3);
    EXPECT_EQ(Kv1GlyphWidth(0, 20), 0); // marks have no width of their own
    EXPECT_EQ(Kv1GlyphWidth(11, 40), 0);
}

TEST(FirstGenText, EncodedRecordsByteForByte) {
    CKV1Message m;
    const struct {
        const char* name;
        QString text;
        int maxWidth;
        bool small;
        Bytes bytes;
        int width;
    } cases[] = {
        {"A large", QStringLiteral("A"), 96, false, {1, 10, 0x41, 1, 0x41}, 9},
        {"A small", QStringLiteral("A"), 96, true, {1, 10, 0x41, 2, 4, 0x41}, 7},
        // Too wide: the last glyph goes, the text ends on the ellipsis, counted.
        {"cut", QStringLiteral("WWWWWW"), 40, false, {1, 10, 0x41, 3, 0x57, 0, 0x85}, 48},
        {"cut small", QStringLiteral("WWWWWWWWW"), 30, true, {1, 10, 0x41, 4, 4, 0x57, 4, 0x85}, 32},
        {"no glyphs large", QString(QChar(0x4E00)), 96, false, {1, 10, 0x41, 0}, 0},
        {"no glyphs small", QString(QChar(0x4E00)), 96, true, {1, 10, 0x41, 1, 4}, 0},
        // A leading page code replaces the small font's own page code.
        {"page first", QString(QChar(5)) + QChar(0x0100), 96, true, {1, 10, 0x41, 2, 5, 33}, 7},
        // After code 3 the next mapped unit is a raw glyph; an unmapped one between is dropped.
        {"raw", QString(QChar(3)) + QChar(0x4E00) + QChar(0x00AD), 96, false, {1, 10, 0x41, 2, 3, 0xAD}, 10},
        // Pages change inside one record.
        {"pages",
         QStringLiteral("a\u0101\u03B1\u2192"),
         96,
         false,
         {1, 10, 0x41, 7, 0x61, 1, 34, 2, 74, 3, 203},
         7 + 7 + 8 + 15},
        {"no-break space",
         QStringLiteral("a\u00A0b"),
         96,
         false,
         {1, 10, 0x41, 3, 0x61, 0x20, 0x62},
         7 + 5 + 8},
        {"marks", QStringLiteral("a") + QChar(20) + QChar(22), 96, false, {1, 10, 0x41, 3, 0x61, 20, 22}, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m.Clear();
        const int width = AppendEncodedText(m, c.text, 10, 0x41, c.maxWidth, 99, c.small, -1);
        EXPECT_EQ(Hex(Composed(m)), Hex(c.bytes));
        EXPECT_EQ(width, c.width);
    }
    m.Clear();
    EXPECT_EQ(AppendEncodedText(m, QString(), 1, 2, 96, 99, false, -1), 0);
    EXPECT_TRUE(Composed(m).empty());
}

TEST(FirstGenText, ByteLimitAndScrollWindow) {
    CKV1Message m;
    // More bytes than allowed: cut like a too-wide text.
    m.Clear();
    AppendEncodedText(m, QStringLiteral("iiiiii"), 0, 0, 96, 3, false, -1);
    EXPECT_EQ(Hex(Composed(m)), Hex({1, 0, 0, 3, 'i', 0, 0x85}));

    // Scrolled: only the glyphs whose start lies inside the window are sent; the full width is
    // still answered, so the caller can move the window to the end.
    m.Clear();
    const int width = AppendEncodedText(m, QStringLiteral("ABCDEF"), 0, 0, 20, 99, false, 16);
    // A(9) B(8) C(8) D(9) E(7) F(6): C starts at 17, D at 25, E at 34, F at 41 (past 16 + 20).
    EXPECT_EQ(Hex(Composed(m)), Hex({1, 0, 0, 3, 'C', 'D', 'E'}));
    EXPECT_EQ(width, 9 + 8 + 8 + 9 + 7 + 6);

    // Scrolling stops at the byte limit.
    m.Clear();
    AppendEncodedText(m, QStringLiteral("ABCDEF"), 0, 0, 200, 2, false, 0);
    EXPECT_EQ(Hex(Composed(m)), Hex({1, 0, 0, 2, 'A', 'B'}));

    // A width limit below the first glyph never cuts into the record head.
    m.Clear();
    AppendEncodedText(m, QStringLiteral("W"), 5, 6, 3, 99, false, -1);
    EXPECT_EQ(Hex(Composed(m)), Hex({1, 5, 6, 2, 0, 0x85}));
}

TEST(FirstGenText, PlainTextHeadersAndNumberBoxes) {
    CKV1Message m;
    m.Clear();
    AppendText(m, QStringLiteral("Hi") + QChar(0x0141), 48, 0x40);
    AppendText(m, QString(), 1, 1);
    AppendScreenHeader(m);
    AppendAltScreenHeader(m);
    EXPECT_EQ(Hex(Composed(m)), Hex({1, 48, 0x40, 3, 'H', 'i', 0x41, 9, 35, 3, 34, 25, 3}));

    m.Clear();
    AppendLargeNumberBox(m, 7, 35, 2);
    EXPECT_EQ(Hex(Composed(m)), Hex({0x05, 0x23, 0x02, 0x3C, 0x1B, 0x04, 0x25, 0x04, 0x3A, 0x19, 0x01, 0x2F,
                                     0x48, 0x01, 0x37}));
    m.Clear();
    AppendLargeNumberBox(m, 42, 0, 0);
    EXPECT_EQ(Hex(Composed(m)), Hex({5, 0, 0, 25, 25, 4, 2, 2, 23, 23, 1, 12, 0x46, 2, '4', '2'}));
    m.Clear();
    AppendSmallNumberBox(m, 5, 10, 3);
    AppendSmallNumberBox(m, 12, 30, 3);
    // Numbers beyond two digits stay digits.
    AppendSmallNumberBox(m, 123, 50, 3);
    EXPECT_EQ(Hex(Composed(m)), Hex({4, 10, 3, 22, 14, 1, 16, 0x44, 2, 4, '5',      //
                                     4, 30, 3, 42, 14, 1, 36, 0x44, 3, 4, '1', '2', //
                                     4, 50, 3, 62, 14, 1, 56, 0x44, 3, 4, '9', '9'}));
}

TEST(FirstGenFrames, CommandFramesAndScreenLimits) {
    CKV1Message m;
    HandsetTestLog log;
    COutCom r0, r1, r2, r3;
    SetFrame0(r0, FirstGenCommand::VersionRequest);
    SetFrame1(r1, FirstGenCommand::Switch, 7);
    SetFrame2(r2, FirstGenCommand::HandsetConfig, 0x45, 1);
    SetFrame3(r3, FirstGenCommand::Timings, 0x28, 0x50, 0x28);
    EXPECT_EQ(Hex(Payload(r0)), Hex({0x7E, 1, 0x29, 0xCE}));
    EXPECT_EQ(Hex(Payload(r1)), Hex({0x7E, 2, 0x23, 7, 0xCE}));
    EXPECT_EQ(Hex(Payload(r2)), Hex({0x7E, 3, 0x2C, 0x45, 1, 0xCE}));
    EXPECT_EQ(Hex(Payload(r3)), Hex({0x7E, 4, 0x2D, 0x28, 0x50, 0x28, 0xCE}));

    std::vector<COutCom> queue;
    Kv1SendBlankScreen(queue, 5);
    Kv1SendGroupCommand(queue, 1, 2, 3);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(Hex(Payload(queue[0])), Hex({0x7E, 2, 0x20, 5, 0xCE}));
    EXPECT_EQ(Hex(Payload(queue[1])), Hex({0x7E, 4, 0x32, 1, 2, 3, 0xCE}));

    // A 55-byte screen goes to one handset, a 56-byte one does not.
    queue.clear();
    m.Clear();
    for (int k = 0; k < 55; ++k)
        m.Append(k);
    ASSERT_TRUE(Kv1SendScreen(m, queue, 9));
    ASSERT_EQ(queue.size(), 1u);
    const Bytes sent = Payload(queue[0]);
    ASSERT_EQ(sent.size(), 60u);
    EXPECT_EQ(Hex(Bytes(sent.begin(), sent.begin() + 4)), Hex({0x7E, 57, 0x21, 9}));
    EXPECT_EQ(sent[4], 0);
    EXPECT_EQ(sent[58], 54);
    EXPECT_EQ(sent[59], 0xCE);
    m.Append(55);
    EXPECT_FALSE(Kv1SendScreen(m, queue, 9));
    EXPECT_EQ(queue.size(), 1u);

    // Group screens: 61 bytes fill the record's 66 payload bytes; 62 are refused and logged.
    queue.clear();
    m.Clear();
    for (int k = 0; k < 61; ++k)
        m.Append(0x20);
    ASSERT_TRUE(Kv1SendGroupScreen(m, queue, 2));
    EXPECT_EQ(queue[0].Length(), COutCom::kPayloadSize);
    EXPECT_EQ(Hex(Bytes(queue[0].Payload(), queue[0].Payload() + 4)), Hex({0x7E, 63, 0x31, 2}));
    EXPECT_TRUE(log.lines.isEmpty());
    m.Append(0x20);
    EXPECT_FALSE(Kv1SendGroupScreen(m, queue, 2));
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_EQ(log.Matching(QStringLiteral("group screen refused")).size(), 1);
}

TEST(FirstGenFrames, TheBufferNeverWraps) {
    HandsetTestLog log;
    CKV1Message m;
    for (int k = 0; k < 300; ++k)
        m.Append(k + 1);
    EXPECT_EQ(m.Pos(), kv1::kBufferSize);
    EXPECT_TRUE(m.Overflowed());
    EXPECT_EQ(m.At(0), 1); // not overwritten by byte 257
    std::vector<COutCom> queue;
    EXPECT_FALSE(Kv1SendGroupScreen(m, queue, 1));
    EXPECT_FALSE(Kv1SendScreen(m, queue, 1));
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(log.Matching(QStringLiteral("refused")).size(), 2);
    // Moving back to compose again forgets the overflow.
    m.SetPos(10);
    EXPECT_FALSE(m.Overflowed());
    EXPECT_TRUE(Kv1SendScreen(m, queue, 1));
}

TEST(FirstGenLines, WrappedQuestionLinesStayNarrowAndKeepEveryWord) {
    const QString text =
        QStringLiteral("Which of these animals lives in the sea and breathes air through a blowhole?");
    QStringList lines;
    int count = 0;
    WrapHandsetLines(lines, count, text, 90);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(count, lines.size());
    QStringList words;
    for (const QString& line : lines) {
        SCOPED_TRACE(Hex(LineBytes(line)));
        EXPECT_EQ(line.at(0).unicode(), 4); // each line starts with its page code
        EXPECT_LT(LineWidth(line, 0), 90);
        const QString readable = LineText(line);
        EXPECT_EQ(readable, readable.trimmed());
        words += readable.split(u' ');
    }
    EXPECT_EQ(words.join(u' '), text);

    // A word wider than the line is cut where the width runs out and continues on the next.
    lines.clear();
    count = 5;
    WrapHandsetLines(lines, count, QString(40, u'm'), 40);
    EXPECT_EQ(count, 5 + lines.size());
    EXPECT_GT(lines.size(), 1);
    int letters = 0;
    for (const QString& line : lines) {
        EXPECT_LT(LineWidth(line, 0), 40);
        letters += LineText(line).size();
    }
    EXPECT_EQ(letters, 40);

    // An empty text is one empty line.
    lines.clear();
    count = 0;
    WrapHandsetLines(lines, count, QString(), 90);
    EXPECT_EQ(lines, QStringList{QString()});
    EXPECT_EQ(count, 1);
}

TEST(FirstGenLines, EditedTextSplitsWithItsMarks) {
    QStringList lines;
    int cursorLine = -1;
    // Typing a word at the end: the word start and the cursor after it.
    SplitDisplayLines(lines, QStringLiteral("ab cd"), 3, 5, cursorLine);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(Hex(LineBytes(lines[0])), Hex({'a', 'b', ' ', 20, 'c', 'd', 21}));
    EXPECT_EQ(cursorLine, 0);

    // No word composed: the cursor mark alone, also at the end.
    SplitDisplayLines(lines, QStringLiteral("ab"), 1, 1, cursorLine);
    EXPECT_EQ(Hex(LineBytes(lines[0])), Hex({'a', 22, 'b'}));
    SplitDisplayLines(lines, QStringLiteral("ab"), 2, 2, cursorLine);
    EXPECT_EQ(Hex(LineBytes(lines[0])), Hex({'a', 'b', 22}));

    // A long text breaks after its spaces into lines narrower than the display; the cursor line
    // is the one that holds the mark and no letter is lost.
    const QString text = QStringLiteral("the quick brown fox jumps over the lazy dog again and again");
    const int cursor = text.indexOf(QStringLiteral("lazy"));
    SplitDisplayLines(lines, text, cursor, cursor, cursorLine);
    ASSERT_GE(lines.size(), 2);
    QString joined;
    int marks = 0;
    for (int k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(Hex(LineBytes(lines[k])));
        EXPECT_LT(LineWidth(lines[k], 0), 96);
        if (lines[k].contains(QChar(22))) {
            ++marks;
            EXPECT_EQ(k, cursorLine);
        }
        joined += LineText(lines[k]) + u' ';
    }
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(joined.simplified(), text);
    EXPECT_TRUE(lines[cursorLine].contains(QStringLiteral("\x16lazy")));
}

TEST(FirstGenTiles, ListsCarryTheFrameCodeNumberAndText) {
    tile t;
    t.m_faceText = QStringLiteral("A");
    t.m_number = 3;
    BuildTileHandsetCode(t);
    EXPECT_EQ(Hex(TileList(t, 0)), Hex({18, 3, 1, 57, 0x48, 1, 'A'}));
    EXPECT_EQ(Hex(TileList(t, 1)), Hex({19, 3, 1, 48, 0x48, 1, 'A'}));
    EXPECT_EQ(Hex(TileList(t, 2)), Hex({16, 1, 57, 0x42, 2, 4, 'A'}));

    // Without text the number is the text and the frame code is the plain one.
    t.m_faceText.clear();
    BuildTileHandsetCode(t);
    EXPECT_EQ(Hex(TileList(t, 0)), Hex({14, 1, 57, 0x48, 1, '3'}));
    EXPECT_EQ(Hex(TileList(t, 1)), Hex({15, 1, 48, 0x48, 1, '3'}));
    EXPECT_EQ(Hex(TileList(t, 2)), Hex({16, 1, 57, 0x42, 2, 4, '3'}));

    // Neither text nor number: an empty record.
    t.m_number = 0;
    BuildTileHandsetCode(t);
    EXPECT_EQ(Hex(TileList(t, 0)), Hex({14, 1, 57, 0x48, 0}));

    // The marked side's text while marked; a hidden tile shows its number.
    t.m_faceText = QStringLiteral("F");
    t.m_markedText = QStringLiteral("M");
    t.m_marked = 1;
    t.m_number = 2;
    BuildTileHandsetCode(t);
    EXPECT_EQ(Hex(TileList(t, 0)), Hex({18, 2, 1, 57, 0x48, 1, 'M'}));
    t.m_shown = 0;
    BuildTileHandsetCode(t);
    EXPECT_EQ(Hex(TileList(t, 0)), Hex({14, 1, 57, 0x48, 1, '2'}));
}

TEST(FirstGenTiles, WideTextsFallBackToTheSmallFontThenEndOnTheEllipsis) {
    tile t;
    // 8 x (W 12) = 96 > 74 large; small W is 7 + 1 = 8: 64 fits 74 and 68, not 67.
    t.m_faceText = QString(8, u'W');
    BuildTileHandsetCode(t);
    Bytes small{4};
    small.insert(small.end(), 8, 'W');
    Bytes list0{14, 1, 57, 0x48, 9};
    list0.insert(list0.end(), small.begin(), small.end());
    EXPECT_EQ(Hex(TileList(t, 0)), Hex(list0));
    Bytes list2{16, 1, 57, 0x42, 9};
    list2.insert(list2.end(), small.begin(), small.end());
    EXPECT_EQ(Hex(TileList(t, 2)), Hex(list2));

    // Too wide for the small font as well: the cut leaves the ellipsis, counted.
    t.m_faceText = QString(12, u'W');
    BuildTileHandsetCode(t);
    // Small: the 10th W reaches 80 > 74: seven Ws and the ellipsis stay (count 1 + 8).
    Bytes cut{14, 1, 57, 0x48, 9, 4};
    cut.insert(cut.end(), 7, 'W');
    cut.push_back(0x85);
    EXPECT_EQ(Hex(TileList(t, 0)), Hex(cut));

    // Narrow glyphs of changing pages never overrun the list's 64 bytes.
    QString mixed;
    for (int k = 0; k < 60; ++k)
        mixed += (k % 2) ? QChar(u'i') : QChar(0x012F);
    t.m_faceText = mixed;
    BuildTileHandsetCode(t);
    for (int l = 0; l < 3; ++l) {
        SCOPED_TRACE(l);
        EXPECT_LE(t.m_handsetCodeLengths[l], 64);
        const Bytes list = TileList(t, l);
        EXPECT_EQ(list.back(), 0x85);
    }
}

TEST(FirstGenTiles, WallOperationsMakeTheListsStaleAndTheyAreRebuilt) {
    CKV1Message m;
    CWall wall;
    wall.m_columns = 3;
    tile* a = wall.AddTile(0, 0, 1, 1);
    tile* b = wall.AddTile(1, 0, 1, 1);
    a->m_faceText = QStringLiteral("X");
    b->m_faceText = QStringLiteral("Y");
    CWallGridOps(wall).ToggleTileNumber(0, 0); // leaves the first out: 0, 1
    ASSERT_EQ(b->m_number, 1);

    m.Clear();
    AppendTileHandsetCode(m, *b, 0);
    AppendTileHandsetCode(m, *b, 2);
    AppendTileHandsetCode(m, *b, 7); // any other list: list 0
    EXPECT_EQ(Hex(Composed(m)), Hex({18, 1, 1, 57, 0x48, 1, 'Y', 16, 1, 57, 0x42, 2, 4, 'Y', //
                                     18, 1, 1, 57, 0x48, 1, 'Y'}));

    // Built lists are kept: a text changed behind the model's back is not seen...
    b->m_faceText = QStringLiteral("Z");
    m.Clear();
    AppendTileHandsetCode(m, *b, 0);
    EXPECT_EQ(Hex(Composed(m)), Hex({18, 1, 1, 57, 0x48, 1, 'Y'}));
    // ...until the wall invalidates the tile (here by selecting it).
    wall.SelectTile(b, 0);
    m.Clear();
    AppendTileHandsetCode(m, *b, 0);
    EXPECT_EQ(Hex(Composed(m)), Hex({18, 1, 1, 57, 0x48, 1, 'Z'}));

    // Taking the tile back into the numbering renumbers every tile and rebuilds their lists.
    CWallGridOps(wall).ToggleTileNumber(0, 0);
    m.Clear();
    AppendTileHandsetCode(m, *a, 0);
    AppendTileHandsetCode(m, *b, 1);
    EXPECT_EQ(Hex(Composed(m)), Hex({18, 1, 1, 57, 0x48, 1, 'X', 19, 2, 1, 48, 0x48, 1, 'Z'}));

    // Clearing the numbers.
    CWallGridOps(wall).ClearTileNumbers();
    m.Clear();
    AppendTileHandsetCode(m, *b, 0);
    EXPECT_EQ(Hex(Composed(m)), Hex({14, 1, 57, 0x48, 1, 'Z'}));

    // Invalidating every tile after a text change.
    a->m_faceText = QStringLiteral("Q");
    wall.InvalidateTiles();
    m.Clear();
    AppendTileHandsetCode(m, *a, 0);
    EXPECT_EQ(Hex(Composed(m)), Hex({14, 1, 57, 0x48, 1, 'Q'}));
}

TEST(FirstGenWalls, QuestionLinesAndOptionStarts) {
    CWall wall;
    auto add = [&](int code, const QString& text) {
        tile* t = wall.AddTile(0, wall.GetTileCount(), 1, 1);
        t->m_code = code;
        t->m_faceText = text;
    };
    add(30, QStringLiteral("3"));
    add(31, QStringLiteral("Yes or no?"));
    add(10, QStringLiteral("Yes"));
    add(11, QStringLiteral("No"));
    add(12, QStringLiteral("never shown"));
    add(21, QString()); // two options
    EXPECT_EQ(wall.GetOptionCount(), 2);
    BuildHandsetQuestionCode(wall);
    ASSERT_EQ(wall.m_questionCodes.size(), 3);
    EXPECT_EQ(wall.m_questionCodes[0], QString(QChar(4)) + QStringLiteral("3) Yes or no?"));
    EXPECT_EQ(Hex(LineBytes(wall.m_questionCodes[1])), Hex({7, 178, 4, ' ', 'Y', 'e', 's'}));
    EXPECT_EQ(Hex(LineBytes(wall.m_questionCodes[2])), Hex({7, 178, 4, ' ', 'N', 'o'}));
    EXPECT_EQ(wall.m_questionCodeLengths, QByteArray("\x01\x02", 2));

    // Built again from scratch, with a longer question: the option starts follow its lines.
    wall.FindTileByCode(31)->m_faceText =
        QStringLiteral("Which of these answers would you choose if you had to choose one today?");
    BuildHandsetQuestionCode(wall);
    const int first = wall.m_questionCodeLengths.at(0);
    EXPECT_GT(first, 1);
    EXPECT_EQ(wall.m_questionCodes.size(), first + 2);
    EXPECT_EQ(wall.m_questionCodeLengths.at(1), first + 1);

    // A wall without option markers has one option.
    CWall plain;
    EXPECT_EQ(plain.GetOptionCount(), 1);
    BuildHandsetQuestionCode(plain);
    EXPECT_EQ(plain.m_questionCodes.size(), 2);
    EXPECT_EQ(plain.m_questionCodes[0], QString(QChar(4)) + QStringLiteral(")"));
}
