// The letter puzzles through the wizard's entry point: the word search (cleaned words in a square
// of random letters, each word along a straight line holding its own role code) and the hidden
// letters (one code per letter, whatever its case; the grid within 40 x 20 when nothing narrower
// holds the words), random records that always give sound grids, and pictures of both walls.

#include "platform/Random.h"
#include "wall/SchemeLibrary.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/GeneratorChecks.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<CWizardSettings> SearchRecord(const QStringList& words, bool upperCase = true,
                                              bool backwards = false) {
    auto s = std::make_unique<CWizardSettings>();
    s->kind = WizardKind::WordSearch;
    s->upperCase = upperCase ? 1 : 0;
    s->allowBackwards = backwards ? 1 : 0;
    for (const QString& word : words)
        s->AddEntry(word);
    return s;
}

std::unique_ptr<CWizardSettings> HiddenRecord(const QString& text, int labels) {
    auto s = std::make_unique<CWizardSettings>();
    s->kind = WizardKind::HiddenLetters;
    s->entryText = text;
    s->letterLabels = labels;
    return s;
}

struct Step {
    int dx;
    int dy;
};
// Rightwards, diagonally up or down to the right, and down: the directions without backwards.
const Step kForward[] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}};
const Step kAll[] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}, {0, -1}, {-1, 1}, {-1, 0}, {-1, -1}};

// Whether word i reads from some cell along one of the steps: each tile on the line shows the
// letter on both faces and carries the word's code and cover, or a later word's where that word
// crosses it on the same letter; and every tile with the word's code lies on that line.
template <size_t N>
bool ReadsAlongLine(const CWall& wall, const QString& word, int i, const Step (&steps)[N]) {
    const int code = 500 + i;
    QSet<const tile*> holding;
    for (int k = 0; k < wall.GetTileCount(); ++k)
        if (wall.GetTile(k)->m_code == code)
            holding.insert(wall.GetTile(k));
    for (int y = 0; y < wall.m_rows; ++y) {
        for (int x = 0; x < wall.m_columns; ++x) {
            for (const Step& s : steps) {
                QSet<const tile*> line;
                bool reads = true;
                for (int j = 0; j < word.size() && reads; ++j) {
                    const tile* t = wall.GetTileAt(x + s.dx * j, y + s.dy * j);
                    reads = t && t->m_markedText == word.at(j) && t->m_faceText == word.at(j) &&
                            ((t->m_code == code && t->m_coverText == word) || t->m_code > code);
                    line.insert(t);
                }
                if (reads && line.contains(holding))
                    return true;
            }
        }
    }
    return false;
}

// The cleaned words the search wrote into the record, one a line ended by CR LF.
QStringList SearchWords(const CWizardSettings& s) {
    QStringList words = s.entryText.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(words.isEmpty() || words.last().isEmpty());
    words.removeLast();
    return words;
}

const tile* FirstTileWithCode(const CWall& wall, int code) {
    for (int i = 0; i < wall.GetTileCount(); ++i)
        if (wall.GetTile(i)->m_code == code)
            return wall.GetTile(i);
    return nullptr;
}

// A scheme of the built-in list, as the wizard gives every new record.
CScheme* ListScheme() {
    static CScheme scheme = [] {
        CSchemeLibrary library;
        library.BuildSchemes(nullptr);
        return *library.GetScheme(7);
    }();
    return &scheme;
}

} // namespace

TEST(WordSearch, TwoShortWordsInCapitalsOnASquareOfSeven) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        CrtSrand(seed);
        CWall wall;
        auto s = SearchRecord({QStringLiteral("cat"), QStringLiteral("dog")});
        s->entryText2 = QStringLiteral("old clues");
        ASSERT_TRUE(GenerateFromWizard(wall, *s)) << seed;
        EXPECT_EQ(wall.GetType(), WizardKind::WordSearch);
        EXPECT_EQ(wall.m_columns, 7);
        EXPECT_EQ(wall.m_rows, 7);
        ASSERT_EQ(wall.GetTileCount(), 49);
        EXPECT_EQ(s->entryText, QStringLiteral("CAT\r\nDOG\r\n"));
        EXPECT_TRUE(s->entryText2.isEmpty());
        EXPECT_TRUE(ReadsAlongLine(wall, QStringLiteral("CAT"), 0, kForward)) << seed;
        EXPECT_TRUE(ReadsAlongLine(wall, QStringLiteral("DOG"), 1, kForward)) << seed;
        int onWords = 0;
        for (int i = 0; i < wall.GetTileCount(); ++i) {
            const tile* t = wall.GetTile(i);
            EXPECT_EQ(t->m_column, i % 7);
            EXPECT_EQ(t->m_row, i / 7);
            EXPECT_TRUE(t->m_shown);
            EXPECT_FALSE(t->m_marked);
            ASSERT_EQ(t->m_faceText.size(), 1);
            EXPECT_TRUE(t->m_faceText.at(0) >= u'A' && t->m_faceText.at(0) <= u'Z')
                << t->m_faceText.toStdString();
            if (t->m_code == 0) {
                EXPECT_TRUE(t->m_markedText.isEmpty());
                EXPECT_TRUE(t->m_coverText.isEmpty());
            } else {
                ++onWords;
            }
        }
        EXPECT_EQ(onWords, 6) << seed; // no shared letter, so no crossing
        // The tile style of a letter grid.
        EXPECT_EQ(wall.m_scheme.m_shape, 3);
        EXPECT_EQ(wall.m_scheme.m_fontSize, 1);
        EXPECT_EQ(wall.m_scheme.m_faceOutline, wall.m_scheme.m_faceFill);
        EXPECT_EQ(wall.m_scheme.m_faceEdge, 1);
        EXPECT_EQ(wall.m_scheme.m_markedEdge, 1);
    }
}

TEST(WordSearch, WordsAreTheirLettersOnlyInTheChosenCase) {
    struct Case {
        QString entry;
        bool upperCase;
        QString word;
    };
    const Case cases[] = {
        {QStringLiteral("c a-t 42 s!"), true, QStringLiteral("CATS")},
        {QStringLiteral("Ice Cream"), false, QStringLiteral("icecream")},
        {QStringLiteral("\u00e9t\u00e9 7"), true, QStringLiteral("\u00c9T\u00c9")},
        {QStringLiteral("\u0130STANBUL"), false, QStringLiteral("istanbul")}, // dotted capital I
        {QStringLiteral("stra\u00dfe"), true, QStringLiteral("STRA\u00dfE")}, // no capital form
    };
    for (const Case& c : cases) {
        CrtSrand(3);
        CWall wall;
        auto s = SearchRecord({c.entry, QStringLiteral(" 123 "), QString()}, c.upperCase);
        ASSERT_TRUE(GenerateFromWizard(wall, *s)) << c.entry.toStdString();
        EXPECT_EQ(s->entryText, c.word + QStringLiteral("\r\n")) << c.entry.toStdString();
        EXPECT_EQ(wall.m_columns, std::max<int>(3, int(c.word.size())) + 4);
        EXPECT_TRUE(ReadsAlongLine(wall, c.word, 0, kForward)) << c.entry.toStdString();
        for (int i = 0; i < wall.GetTileCount(); ++i) {
            const QChar letter = wall.GetTile(i)->m_faceText.at(0);
            if (letter.unicode() <= u'z') {
                EXPECT_EQ(letter.isUpper(), c.upperCase) << c.entry.toStdString();
            }
        }
    }
}

// The fill letters are drawn first, one a tile in reading order, from A..Z twice and then each
// further letter of the words once: the same seed drawn again tells which letter each tile got.
TEST(WordSearch, FurtherLettersJoinTheFillAlphabetOnceAfterTheBaseLetters) {
    struct Case {
        QStringList entries;
        bool upperCase;
        QString extra;
    };
    const Case cases[] = {
        {{QStringLiteral("\u00e9t\u00e9"), QStringLiteral("\u00e8ve")}, true, QStringLiteral("\u00c9\u00c8")},
        {{QStringLiteral("\u00c9T\u00c9"), QStringLiteral("CAT")}, false, QStringLiteral("\u00e9")},
        {{QStringLiteral("cat"), QStringLiteral("dog")}, true, QString()},
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            CrtSrand(seed);
            CWall wall;
            auto s = SearchRecord(c.entries, c.upperCase);
            ASSERT_TRUE(GenerateFromWizard(wall, *s));
            QString alphabet;
            for (int pass = 0; pass < 2; ++pass)
                for (char16_t k = 0; k < 26; ++k)
                    alphabet += QChar((c.upperCase ? u'A' : u'a') + k);
            alphabet += c.extra;
            CrtSrand(seed);
            for (int i = 0; i < wall.GetTileCount(); ++i) {
                const QChar drawn = alphabet.at(RandomIndex(int32_t(alphabet.size())));
                const tile* t = wall.GetTile(i);
                if (t->m_code == 0) {
                    ASSERT_EQ(t->m_faceText, QString(drawn)) << "seed " << seed << " tile " << i;
                }
            }
        }
    }
}

TEST(WordSearch, ACrossingKeepsTheLaterWord) {
    int crossings = 0;
    for (uint32_t seed = 1; seed <= 300 && crossings < 5; ++seed) {
        CrtSrand(seed);
        CWall wall;
        auto s = SearchRecord({QStringLiteral("banana"), QStringLiteral("cabana")});
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        int first = 0;
        for (int i = 0; i < wall.GetTileCount(); ++i)
            first += wall.GetTile(i)->m_code == 500;
        if (first == 6)
            continue;
        ++crossings;
        // The shared tiles show the later word's code and cover; the first word still reads.
        EXPECT_TRUE(ReadsAlongLine(wall, QStringLiteral("BANANA"), 0, kForward)) << seed;
        EXPECT_TRUE(ReadsAlongLine(wall, QStringLiteral("CABANA"), 1, kForward)) << seed;
        int second = 0;
        for (int i = 0; i < wall.GetTileCount(); ++i) {
            const tile* t = wall.GetTile(i);
            if (t->m_code == 501) {
                ++second;
                EXPECT_EQ(t->m_coverText, QStringLiteral("CABANA"));
            }
        }
        EXPECT_EQ(second, 6) << seed;
    }
    EXPECT_EQ(crossings, 5);
}

TEST(WordSearch, BackwardsWordsReadInAnyOfTheEightDirections) {
    bool leftwards = false;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        CrtSrand(seed);
        CWall wall;
        const QStringList words = {QStringLiteral("ZEBRA"), QStringLiteral("LION"), QStringLiteral("GIRAFFE"),
                                   QStringLiteral("HIPPO")};
        auto s = SearchRecord(words, true, true);
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        for (int i = 0; i < words.size(); ++i) {
            EXPECT_TRUE(ReadsAlongLine(wall, words[i], i, kAll)) << seed << " " << i;
            leftwards = leftwards || !ReadsAlongLine(wall, words[i], i, kForward);
        }
        ExpectWholeGrid(wall);
    }
    EXPECT_TRUE(leftwards); // the backward directions are really drawn
}

// The squares that fail are deleted at once; only the tiles the wall had before go to its spare
// list. When no square up to 33 holds the words the result is false with the last square.
TEST(WordSearch, DroppedSquaresAreDeletedAndEarlierTilesKept) {
    CrtSrand(9);
    CWall wall;
    auto grid = std::make_unique<CWizardSettings>();
    grid->kind = WizardKind::WordGrid;
    for (int i = 0; i < 5; ++i)
        grid->AddEntry(QStringLiteral("w%1").arg(i));
    ASSERT_TRUE(GenerateFromWizard(wall, *grid));
    ASSERT_EQ(wall.GetTileCount(), 5);

    QStringList many;
    for (int i = 0; i < 30; ++i)
        many.append(QStringLiteral("ABCDEFGH").mid(i % 4) + QChar(u'A' + i % 26) + QStringLiteral("XYZW"));
    auto s = SearchRecord(many);
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    const int longest = 13;
    EXPECT_GT(wall.m_columns, longest + 4); // several squares were tried
    EXPECT_EQ(wall.GetTileCount(), wall.m_columns * wall.m_rows);
    EXPECT_EQ(wall.m_spareTiles.size(), 5);
    for (int i = 0; i < many.size(); ++i)
        EXPECT_TRUE(ReadsAlongLine(wall, many[i], i, kForward)) << i;

    const int searched = wall.GetTileCount();
    QStringList tooMany;
    for (int i = 0; i < 60; ++i)
        tooMany.append(QString(28, QChar(u'A' + i % 26)) + QChar(u'Z' - i % 26));
    auto failing = SearchRecord(tooMany);
    EXPECT_FALSE(GenerateFromWizard(wall, *failing));
    EXPECT_EQ(wall.GetType(), WizardKind::WordSearch);
    EXPECT_EQ(wall.m_columns, 33);
    EXPECT_EQ(wall.m_rows, 33);
    EXPECT_EQ(wall.GetTileCount(), 33 * 33);
    // The earlier search's square was on the wall before this run: it is kept as spare.
    EXPECT_EQ(wall.m_spareTiles.size(), 5 + searched);
    ExpectWholeGrid(wall);

    // A word of 30 letters leaves no square to try: false, the wall as it was.
    auto tooLong = SearchRecord({QString(30, QChar(u'Q'))});
    EXPECT_FALSE(GenerateFromWizard(wall, *tooLong));
    EXPECT_EQ(wall.GetTileCount(), 33 * 33);
    EXPECT_EQ(wall.m_spareTiles.size(), 5 + searched);
    EXPECT_EQ(tooLong->entryText, QString(30, QChar(u'Q')) + QStringLiteral("\r\n"));
}

TEST(HiddenLetters, WordsRunOnLinesWithOneGapAndTheSmallestWidth) {
    CrtSrand(4);
    CWall wall;
    auto s = HiddenRecord(QStringLiteral("cat dog"), 1);
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.GetType(), WizardKind::HiddenLetters);
    // Widths 4, 6 and 8 leave too few lines; 10 holds "cat" on line 1 and "dog" on line 2.
    EXPECT_EQ(wall.m_columns, 10);
    EXPECT_EQ(wall.m_rows, 5);
    ASSERT_EQ(wall.GetTileCount(), 6);
    const QString letters = QStringLiteral("catdog");
    for (int i = 0; i < 6; ++i) {
        const tile* t = wall.GetTile(i);
        EXPECT_EQ(t->m_markedText, QString(letters.at(i)));
        EXPECT_EQ(t->m_column, 1 + i % 3);
        EXPECT_EQ(t->m_row, 1 + i / 3);
        // Labels 1: the code's number.
        EXPECT_EQ(t->m_faceText, QString::number(t->m_code - 500 + 1));
    }
    // Six distinct letters, six codes.
    QSet<int> codes;
    for (int i = 0; i < 6; ++i)
        codes.insert(wall.GetTile(i)->m_code);
    EXPECT_EQ(codes, QSet<int>({500, 501, 502, 503, 504, 505}));
    EXPECT_EQ(wall.m_scheme.m_border, 2);
    EXPECT_EQ(wall.m_scheme.m_shape, 1);
    EXPECT_EQ(wall.m_scheme.m_faceEdge, 1);
    EXPECT_EQ(wall.m_scheme.m_markedEdge, 1);
}

TEST(HiddenLetters, LetterLabelsGiveAToZThenNumbers) {
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        CrtSrand(seed);
        CWall wall;
        // 30 distinct characters: 26 letters and 4 digits.
        auto s = HiddenRecord(QStringLiteral("abcdefghij klmnopqrst uvwxyz1234"), 2);
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        ASSERT_EQ(wall.GetTileCount(), 30);
        QSet<QString> faces;
        QSet<int> codes;
        for (int i = 0; i < wall.GetTileCount(); ++i) {
            const tile* t = wall.GetTile(i);
            const int m = t->m_code - 500;
            ASSERT_GE(m, 0);
            ASSERT_LT(m, 30);
            EXPECT_EQ(t->m_faceText, m <= 25 ? QString(QChar(u'A' + m)) : QString::number(m - 25));
            faces.insert(t->m_faceText);
            codes.insert(m);
        }
        EXPECT_EQ(codes.size(), 30);
        QSet<QString> expected;
        for (int k = 0; k < 26; ++k)
            expected.insert(QString(QChar(u'A' + k)));
        for (int k = 1; k <= 4; ++k)
            expected.insert(QString::number(k));
        EXPECT_EQ(faces, expected);
    }
}

TEST(HiddenLetters, CapitalAndSmallLetterShareOneCodeAndLabelsCanBeHidden) {
    struct Case {
        int labels;
        bool question;
    };
    for (const Case& c : {Case{1, false}, Case{2, false}, Case{0, true}}) {
        CrtSrand(8);
        CWall wall;
        auto s = HiddenRecord(QStringLiteral("Bob \u00c9t\u00e9"), c.labels);
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        ASSERT_EQ(wall.GetTileCount(), 6);
        const tile* first = wall.GetTile(0);
        const tile* last = wall.GetTile(2);
        EXPECT_EQ(first->m_markedText, QStringLiteral("B"));
        EXPECT_EQ(last->m_markedText, QStringLiteral("b"));
        EXPECT_EQ(first->m_faceText, last->m_faceText) << c.labels;
        EXPECT_EQ(first->m_code, last->m_code);
        // Only A to Z are lowered for the codes: the accented capital keeps a code of its own.
        const tile* accented = wall.GetTile(3);
        const tile* small = wall.GetTile(5);
        EXPECT_EQ(accented->m_markedText, QStringLiteral("\u00c9"));
        if (c.question) {
            for (int i = 0; i < wall.GetTileCount(); ++i) {
                EXPECT_EQ(wall.GetTile(i)->m_faceText, QStringLiteral("?"));
                EXPECT_EQ(wall.GetTile(i)->m_code, 0);
            }
        } else {
            EXPECT_NE(accented->m_code, small->m_code);
            EXPECT_NE(accented->m_faceText, small->m_faceText);
        }
    }
}

// Nothing narrower than 40 columns holds the words: 40 x 20, and the letters stop at the edge.
TEST(HiddenLetters, WordsTooLongForEveryWidthStopAtTheGridsEdge) {
    struct Case {
        QString text;
        int tiles;
        int firstRow;
    };
    QString lines;
    for (int i = 0; i < 30; ++i)
        lines += QString(20, QChar(u'a' + i % 26)) + QLatin1Char(' ');
    const Case cases[] = {
        {QString(39, QChar(u'x')), 39, 2}, // columns 1..39 of line 2
        {QString(45, QChar(u'y')), 39, 2}, // cut at the last column
        {lines, 19 * 20, 1},               // one word a line, lines 1..19 only
    };
    for (const Case& c : cases) {
        CrtSrand(2);
        CWall wall;
        auto s = HiddenRecord(c.text, 1);
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        EXPECT_EQ(wall.m_columns, 40);
        EXPECT_EQ(wall.m_rows, 20);
        EXPECT_EQ(wall.GetTileCount(), c.tiles) << c.text.size();
        ASSERT_NO_FATAL_FAILURE(ExpectWholeGrid(wall));
        EXPECT_EQ(wall.GetTile(0)->m_column, 1);
        EXPECT_EQ(wall.GetTile(0)->m_row, c.firstRow);
    }
}

// Random records through the entry point: every call returns, every grid is sound, and without
// backwards every word of a successful search reads along a line to the right or down.
TEST(LetterPuzzles, RandomRecordsAlwaysGiveSoundGrids) {
    const QString characters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "\u00e9\u00c8\u00df\u0131\u03c3 -_|1234.,!\r\n");
    int searches = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        CrtSrand(seed);
        auto s = std::make_unique<CWizardSettings>();
        s->kind = (seed % 2) ? WizardKind::WordSearch : WizardKind::HiddenLetters;
        s->rows = RandomIndex(61);
        s->columns = RandomIndex(61);
        s->upperCase = BYTE(RandomIndex(2));
        s->allowBackwards = BYTE(RandomIndex(3) == 0);
        s->letterLabels = RandomIndex(5) - 1; // -1..3: a file may hold anything
        const int entries = RandomIndex(61);
        for (int i = 0; i < entries; ++i) {
            QString text;
            const int length = RandomIndex(RandomIndex(40) == 0 ? 45 : 10);
            for (int j = 0; j < length; ++j)
                text += characters.at(RandomIndex(int32_t(characters.size())));
            s->AddEntry(text, RandomIndex(4));
            s->entryText += text + QLatin1Char(' ');
        }
        CWall wall;
        const bool ok = GenerateFromWizard(wall, *s);
        ASSERT_NO_FATAL_FAILURE(ExpectWholeGrid(wall)) << "seed " << seed;
        if (s->kind == WizardKind::HiddenLetters) {
            EXPECT_TRUE(ok) << seed;
            continue;
        }
        if (!ok || s->allowBackwards)
            continue;
        ++searches;
        const QStringList words = SearchWords(*s);
        EXPECT_EQ(wall.GetTileCount(), wall.m_columns * wall.m_rows);
        for (int i = 0; i < words.size(); ++i)
            ASSERT_TRUE(ReadsAlongLine(wall, words[i], i, kForward)) << "seed " << seed << " word " << i;
    }
    EXPECT_GT(searches, 50);
}

TEST(LetterPuzzles, PicturesOfBothWalls) {
    CrtSrand(12);
    CWall search;
    auto s = SearchRecord({QStringLiteral("cat"), QStringLiteral("dog")});
    s->scheme = ListScheme();
    ASSERT_TRUE(GenerateFromWizard(search, *s));
    // The words marked, as a pupil would find them.
    for (int i = 0; i < search.GetTileCount(); ++i)
        search.GetTile(i)->m_marked = search.GetTile(i)->m_code != 0;
    const QImage searchPicture = SaveGeneratedWall(search, QStringLiteral("word_search.png"), 960, 640);
    // A marked letter and a plain one differ: the marked face has its own colours.
    const tile* marked = FirstTileWithCode(search, 500);
    const tile* plain = FirstTileWithCode(search, 0);
    ASSERT_TRUE(marked && plain);
    auto inside = [](const tile* t) {
        return QPoint(t->m_rect.left + t->m_rect.Width() / 8, t->m_rect.top + t->m_rect.Height() / 2);
    };
    EXPECT_NE(searchPicture.pixel(inside(marked)), searchPicture.pixel(inside(plain)));

    CrtSrand(12);
    CWall hidden;
    auto h = HiddenRecord(QStringLiteral("Bob likes_blue bubbles"), 2);
    h->scheme = ListScheme();
    ASSERT_TRUE(GenerateFromWizard(hidden, *h));
    hidden.GetTile(0)->m_marked = 1; // one letter revealed
    const QImage hiddenPicture = SaveGeneratedWall(hidden, QStringLiteral("hidden_letters.png"), 960, 640);
    EXPECT_FALSE(hiddenPicture.isNull());
}
