// Text transforms of tiles and their wall-wide forms: puzzles that keep the answer on the marked
// face, restoring, case changes and clearing.

#include "platform/Random.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallSelection.h"
#include "wall/WallTransforms.h"

#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

namespace {

tile Make(const QString& face) {
    tile t;
    t.m_faceText = face;
    return t;
}

TEST(TileText, MaskKeepsTheAnswerAndRestoreBringsItBack) {
    tile t = Make("Cat 2!");
    // Letters and digits turn into question marks while spaces and punctuation stay. The original
    // text moves to the marked face, and m_textSaved records that it can be brought back.
    CTileText::MaskText(t);
    EXPECT_EQ(t.m_faceText, "??? ?!");
    EXPECT_EQ(t.m_markedText, "Cat 2!");
    EXPECT_EQ(t.m_textSaved, 1);
    CTileText::RestoreText(t);
    EXPECT_EQ(t.m_faceText, "Cat 2!");
    EXPECT_EQ(t.m_markedText, "");
    EXPECT_EQ(t.m_textSaved, 0);
    CTileText::RestoreText(t); // nothing saved: nothing happens
    EXPECT_EQ(t.m_faceText, "Cat 2!");
}

TEST(TileText, PuzzlesNeverStack) {
    tile t = Make("big red bus");
    CTileText::MaskText(t);
    // The second puzzle starts from the saved original, not from the masked face, which has no
    // letters left to take. The saved text must also survive, or RestoreText would bring back
    // question marks.
    CTileText::MakeInitials(t);
    EXPECT_EQ(t.m_faceText, "BRB");
    EXPECT_EQ(t.m_markedText, "big red bus");
    CTileText::ReverseText(t);
    EXPECT_EQ(t.m_faceText, "sub der gib");
}

TEST(TileText, PuzzleRules) {
    // Initials are the first letter of each word, so "1st" gives S; leading blanks are skipped, a
    // tab parts words and the result is in capitals. Vowels go in either case, and the mask leaves
    // the underscore alone like other punctuation.
    const struct {
        void (*transform)(tile&);
        const char* face;
        QString expected;
    } cases[] = {
        {&CTileText::MakeInitials, "1st prize", "SP"},
        {&CTileText::MakeInitials, "  äpfel und\tbirnen", QStringLiteral("ÄUB")},
        {&CTileText::RemoveVowels, "Education", "dctn"},
        {&CTileText::ReverseText, "abc", "cba"},
        {&CTileText::MaskText, "é-1_z", "?-?_?"},
    };
    for (const auto& c : cases) {
        // The faces are UTF-8 bytes and have to be decoded as such, or the accented letters would
        // become several characters.
        tile t = Make(QString::fromUtf8(c.face));
        c.transform(t);
        EXPECT_EQ(t.m_faceText, c.expected) << c.face;
        EXPECT_EQ(t.m_markedText, QString::fromUtf8(c.face)) << c.face;
    }
}

TEST(TileText, ShuffleSwapsWithTheProgramsGeneratorAndTrims) {
    // The same seed gives the same swaps: 2 x n draws of position pairs.
    CrtSrand(7);
    tile t = Make("planet");
    CTileText::ShuffleLetters(t);
    // Seeding again replays the sequence ShuffleLetters has just used; any extra draw in between
    // would shift the swaps.
    CrtSrand(7);
    QString expected = "planet";
    for (int i = 0; i < 12; ++i) {
        // The two positions are drawn in separate statements to fix their order, since C++ does
        // not fix the order in which function arguments are evaluated.
        const int a = RandomIndex(6);
        const int b = RandomIndex(6);
        std::swap(expected[a], expected[b]);
    }
    EXPECT_EQ(t.m_faceText, expected.trimmed());
    EXPECT_EQ(t.m_markedText, "planet");

    tile empty = Make("");
    // An empty text has nothing to swap but still counts as a puzzle, so the saved flag is set.
    CTileText::ShuffleLetters(empty);
    EXPECT_EQ(empty.m_faceText, "");
    EXPECT_EQ(empty.m_textSaved, 1);

    // A swap can move the blank to either end, as in " ab", which must then come out as "ab".
    tile spaced = Make("a b");
    CrtSrand(3);
    CTileText::ShuffleLetters(spaced);
    EXPECT_FALSE(spaced.m_faceText.startsWith(' '));
    EXPECT_FALSE(spaced.m_faceText.endsWith(' '));
}

// The characters of a text as a reader counts them, sorted: what a shuffle must keep.
QStringList SortedCharacters(const QString& text) {
    // Each piece runs from one grapheme boundary to the next, and toNextBoundary gives -1 past the
    // last one. Sorting makes two orders of the same characters compare equal.
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        pieces << text.mid(start, end - start);
        start = end;
    }
    pieces.sort();
    return pieces;
}

TEST(TileText, ReverseAndShuffleOfSelectedTilesMoveWholeCharacters) {
    const QString cat = QString::fromUtf8("\xF0\x9F\x90\x88");                  // U+1F408, a surrogate pair
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"); // two regional letters
    const QString accented = QStringLiteral("e\u0301");                         // e and a combining accent
    CWall wall;
    wall.m_columns = 4;
    wall.m_rows = 2;
    tile* a = wall.AddTile(0, 0, 1, 1);
    tile* b = wall.AddTile(1, 0, 1, 1);
    a->m_faceText = "a" + cat + "b";
    b->m_faceText = accented + flag + "z";
    wall.m_selectedTiles = {a, b};

    EXPECT_EQ(CWallTextOps(wall).ReverseSelectedTexts(), 2);
    // Reversing single UTF-16 units would turn the surrogate pair round into invalid text, and in
    // the other tile would put the accent before its letter.
    EXPECT_EQ(a->m_faceText, "b" + cat + "a");
    EXPECT_EQ(b->m_faceText, "z" + flag + accented);
    EXPECT_EQ(a->m_markedText, "a" + cat + "b");

    for (unsigned seed = 1; seed <= 40; ++seed) {
        CrtSrand(seed);
        // No restore is needed between rounds, because each shuffle starts again from the text
        // saved on the marked face.
        CWallTextOps(wall).ShuffleSelectedTexts();
        for (const tile* t : {a, b}) {
            // Valid UTF-16 shows that no surrogate pair was split. The comparison after it also
            // catches a flag whose two letters were parted or an accent that left its e.
            EXPECT_TRUE(QStringView(t->m_faceText).isValidUtf16()) << seed;
            EXPECT_EQ(SortedCharacters(t->m_faceText), SortedCharacters(t->m_markedText)) << seed;
        }
    }
}

TEST(TileText, CaseChangesWorkOnTheCurrentSide) {
    tile t = Make("hello wORLD\nnew line");
    // The rest of each word is lowered, so "wORLD" becomes "World", and a line break starts a new
    // word just as a blank does.
    CTileText::MakeTitleCase(t);
    EXPECT_EQ(t.m_faceText, "Hello World\nNew Line");
    // A case change is no puzzle: it works in place and saves nothing to restore.
    EXPECT_EQ(t.m_textSaved, 0);
    // With m_marked set, the marked face is the current side, so the case changes leave the front
    // text alone.
    t.m_marked = 1;
    t.m_markedText = "Answer";
    CTileText::MakeUpper(t);
    EXPECT_EQ(t.m_markedText, "ANSWER");
    EXPECT_EQ(t.m_faceText, "Hello World\nNew Line");
    CTileText::MakeLower(t);
    EXPECT_EQ(t.m_markedText, "answer");
}

TEST(TileText, ClearingKeepsThePuzzleFlag) {
    tile t = Make("word");
    CTileText::MaskText(t);
    CTileText::ClearTexts(t);
    EXPECT_EQ(t.m_faceText, "");
    EXPECT_EQ(t.m_markedText, "");
    EXPECT_EQ(t.m_textSaved, 1);
    // The flag is still set, so the restore does run: it brings back the emptied text and only
    // then resets the flag.
    CTileText::RestoreText(t);
    EXPECT_EQ(t.m_faceText, "");
    EXPECT_EQ(t.m_textSaved, 0);
}

TEST(WallText, SelectedTilesOnlyAndRestoreInvalidates) {
    CWall wall;
    wall.m_columns = 2;
    tile* a = wall.AddTile(0, 0, 1, 1);
    tile* b = wall.AddTile(1, 0, 1, 1);
    a->m_faceText = "one";
    b->m_faceText = "two";
    CWallTextOps text(wall);
    // The calls return how many tiles they changed, and with no selection that is none.
    EXPECT_EQ(text.MaskSelectedTexts(), 0);
    EXPECT_EQ(a->m_faceText, "one");
    // The text object was made before this selection and still sees it, as it looks at the wall's
    // selection on each call.
    CWallSelectionOps(wall).SelectTile(a, false);
    EXPECT_EQ(text.InitialsOfSelectedTexts(), 1);
    EXPECT_EQ(a->m_faceText, "O");
    EXPECT_EQ(b->m_faceText, "two");
    a->m_faceCacheValid = 1;
    EXPECT_EQ(text.RestoreSelectedTexts(), 1);
    EXPECT_EQ(a->m_faceText, "one");
    EXPECT_EQ(a->m_faceCacheValid, 0);
    EXPECT_EQ(text.UpperCaseSelectedTexts(), 1);
    EXPECT_EQ(a->m_faceText, "ONE");
    EXPECT_EQ(text.TitleCaseSelectedTexts(), 1);
    EXPECT_EQ(a->m_faceText, "One");
    // The earlier restore cleared the saved text, so this puzzle starts from the current face
    // "One" and not from "one".
    EXPECT_EQ(text.RemoveSelectedVowels(), 1);
    EXPECT_EQ(a->m_faceText, "n");
    EXPECT_EQ(text.ClearSelectedTexts(), 1);
    EXPECT_EQ(a->m_faceText, "");
}

} // namespace

TEST(TileText, MaskAndInitialsTakeWholeCharacters) {
    const QString bold = QString::fromUtf8("\xF0\x9D\x90\x80"); // U+1D400, a letter as a surrogate pair
    const QString accented = QStringLiteral("e\u0301");         // e and a combining accent
    tile t = Make(bold + "x " + accented + "t 7");
    CTileText::MaskText(t);
    EXPECT_EQ(t.m_faceText, "?? ?? ?") << "one mark per character, accents hidden with their letter";
    EXPECT_EQ(t.m_markedText, bold + "x " + accented + "t 7");
    CTileText::MakeInitials(t);
    // The initials come from the saved text: the bold letter is kept as a whole pair, the accented
    // e gives a plain E without its accent, and the word "7" has no letter to give.
    EXPECT_EQ(t.m_faceText, bold + "E");
}
