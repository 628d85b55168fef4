// The crossword kind through the wizard's entry point: which entries become words, the longest word
// the grid takes, words that cannot connect, the clue list (across, a free row, down, each in
// number order) and what marking a clue shows; then random word lists over hundreds of seeds: the
// grid stays whole, every word reads from its numbered start, every added word shares exactly one
// cell, and a numbered first letter is never crossed by a later word. A picture of a crossword
// with clues is left in test-output/wizard for a person to look at.

#include "platform/Random.h"
#include "services/AppServices.h"
#include "services/Translation.h"
#include "wall/Scheme.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/GeneratorChecks.h"
#include "wizard/Generators.h"
#include "wizard/WizTileOps.h"
#include "wizard/WizardSettings.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

struct Entry {
    QString word;
    QString clue;
};

struct Crossword {
    CWizardSettings settings;
    CScheme scheme;
    CWall wall;
    explicit Crossword(const std::vector<Entry>& entries, int numbering = 1) {
        scheme.m_fontName = QStringLiteral("Tahoma");
        scheme.m_faceFill = RGB(200, 30, 30);
        scheme.m_markedFill = RGB(30, 60, 160);
        settings.kind = WizardKind::Crossword;
        settings.scheme = &scheme;
        settings.crosswordNumbers = numbering;
        for (const Entry& e : entries)
            settings.entries.append(MakeWizTile(e.word, e.clue));
    }
    bool Generate(uint32_t seed) {
        CrtSrand(seed);
        return GenerateFromWizard(wall, settings);
    }
};

bool IsLetterTile(const tile* t) {
    return t->m_columnSpan == 1 && t->m_rowSpan == 1;
}

// The letter on the cell, or nothing when no letter tile lies there.
QString LetterAt(const CWall& wall, int column, int row) {
    const tile* t = wall.GetTileAt(column, row);
    return t && IsLetterTile(t) ? t->m_markedText : QString();
}

// The letters read from a cell across (direction 0) or down up to the first cell without one.
QString ReadFrom(const CWall& wall, int column, int row, int direction) {
    QString text;
    for (QString letter; !(letter = LetterAt(wall, column, row)).isEmpty();) {
        text += letter;
        (direction == 0 ? column : row) += 1;
    }
    return text;
}

// The numbered first letters: number -> tile.
std::map<int, const tile*> NumberedTiles(const CWall& wall) {
    std::map<int, const tile*> numbered;
    for (const tile* t : wall.Tiles())
        if (IsLetterTile(t) && (t->m_code == 201 || t->m_code == 202))
            numbered[t->m_faceText.toInt()] = t;
    return numbered;
}

// Checks a finished crossword of these words (numbered 1.. in order): each reads from its
// numbered start in the start's direction and ends there; the letter tiles are the letters less
// one shared cell per added word; the tile of a number belongs to that number's word alone (the
// word was the last written through it).
void ExpectNumberedWords(const CWall& wall, const QStringList& words) {
    const std::map<int, const tile*> numbered = NumberedTiles(wall);
    ASSERT_EQ(numbered.size(), size_t(words.size()));
    int letters = 0;
    for (int i = 0; i < words.size(); ++i) {
        letters += int(words[i].size());
        const auto found = numbered.find(i + 1);
        ASSERT_NE(found, numbered.end()) << "no start for word " << i + 1;
        const tile* start = found->second;
        const int direction = start->m_code == 201 ? 0 : 1;
        EXPECT_EQ(ReadFrom(wall, start->m_column, start->m_row, direction), words[i]) << "word " << i + 1;
        EXPECT_TRUE(
            LetterAt(wall, start->m_column - (direction == 0), start->m_row - (direction == 1)).isEmpty())
            << "word " << i + 1 << " does not start at its number";
        EXPECT_EQ(start->m_coverText, words[i]) << "word " << i + 1 << " crossed at its number";
    }
    int letterTiles = 0;
    for (const tile* t : wall.Tiles())
        letterTiles += IsLetterTile(t);
    EXPECT_EQ(letterTiles, letters - (int(words.size()) - 1));
}

// Where every word can be read whole (a run with a free cell before and after it), whatever the
// numbering: the start cell and direction of the first such run, (-1, -1) when there is none.
std::pair<int, int> FindRun(const CWall& wall, const QString& word, int& direction) {
    for (const tile* t : wall.Tiles()) {
        if (!IsLetterTile(t))
            continue;
        for (direction = 0; direction < 2; ++direction) {
            const bool free =
                LetterAt(wall, t->m_column - (direction == 0), t->m_row - (direction == 1)).isEmpty();
            if (free && ReadFrom(wall, t->m_column, t->m_row, direction) == word)
                return {t->m_column, t->m_row};
        }
    }
    return {-1, -1};
}

QString Letters(int count, int first = 0) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'A' + (first + i) % 26);
    return text;
}

} // namespace

// An entry's letters and digits in capitals make its word; a word of one letter is left out with
// its clue, and the words are numbered in the order of the kept entries.
TEST(Crossword, EntriesBecomeCapitalWordsOfTwoOrMoreLetters) {
    const GeneratorTexts texts{{1653, QStringLiteral("Across")}, {1654, QStringLiteral("Down")}};
    Crossword c({{"ice-cream", "Frozen pudding"},
                 {"x", "Ten in numerals"},
                 {"  cream ", "Top of the milk"},
                 {"", ""},
                 {"m\u00e4rchen 2", "Fairy tale"}});
    ASSERT_TRUE(c.Generate(3));
    EXPECT_EQ(c.wall.GetType(), WizardKind::Crossword);
    EXPECT_EQ(c.settings.crosswordClues, 2);
    EXPECT_EQ(c.settings.entryText, QStringLiteral("ice-cream\r\nx\r\n  cream \r\nm\u00e4rchen 2\r\n"));
    EXPECT_EQ(c.settings.entryText2,
              QStringLiteral("Frozen pudding\r\nTen in numerals\r\nTop of the milk\r\nFairy tale\r\n"));
    ExpectWholeGrid(c.wall);
    ExpectNumberedWords(c.wall, {"ICECREAM", "CREAM", "M\u00c4RCHEN2"});

    QStringList clues;
    for (const tile* t : c.wall.Tiles())
        if (t->m_group == 1)
            clues << t->m_faceText;
    clues.sort();
    EXPECT_EQ(clues, QStringList({"1) Frozen pudding", "2) Top of the milk", "3) Fairy tale"}));
}

// The generation fails, before any layout, with fewer than two words, a word over 30 letters or
// more than 35 words with clues; 30 letters fit, with or without the clue columns.
TEST(Crossword, WordLengthAndCountLimits) {
    const struct {
        const char* name;
        std::vector<Entry> entries;
        bool made;
    } cases[] = {
        {"30 letters", {{Letters(30), ""}, {"CAT", ""}}, true},
        {"30 letters with clues", {{Letters(30), "all"}, {"CAT", "pet"}}, true},
        {"31 letters", {{Letters(31), ""}, {"CAT", ""}}, false},
        {"one word", {{"CAT", "pet"}, {"A", "letter"}}, false},
        {"digits count", {{"A1", ""}, {"1B", ""}}, true},
    };
    for (const auto& k : cases) {
        Crossword c(k.entries);
        EXPECT_EQ(c.Generate(11), k.made) << k.name;
        ExpectWholeGrid(c.wall);
        if (!k.made) {
            EXPECT_EQ(c.wall.GetTileCount(), 0) << k.name;
        }
    }

    // With clues, 35 words are laid out with their clue list filling the 40 rows; 36 are refused.
    const QStringList animals = {
        "ELEPHANT", "GIRAFFE", "TIGER",  "LION",   "ZEBRA",  "MONKEY", "RABBIT",  "HORSE",   "SHEEP",
        "CAMEL",    "BEAVER",  "OTTER",  "BADGER", "FERRET", "WEASEL", "PARROT",  "EAGLE",   "FALCON",
        "PENGUIN",  "DOLPHIN", "SHARK",  "WHALE",  "SALMON", "TROUT",  "LOBSTER", "OCTOPUS", "SPIDER",
        "BEETLE",   "HORNET",  "TURTLE", "MOUSE",  "HERON",  "ROBIN",  "RAVEN",   "TOAD",    "GOOSE"};
    for (const int n : {35, 36}) {
        std::vector<Entry> entries;
        for (int i = 0; i < n; ++i)
            entries.push_back({animals[i], QStringLiteral("clue %1").arg(i + 1)});
        Crossword c(entries);
        bool made = false;
        for (uint32_t seed = 1; seed <= 5 && !made; ++seed)
            made = c.Generate(seed);
        EXPECT_EQ(made, n == 35) << n << " words";
        ExpectWholeGrid(c.wall);
        if (made) {
            EXPECT_EQ(c.wall.m_rows, 40);
            ExpectNumberedWords(c.wall, animals.mid(0, n));
        }
    }
}

// Words without a common letter never connect: false, and the wall shows the last attempt
// inside its grid.
TEST(Crossword, WordsWithoutACommonLetterFail) {
    Crossword c({{"ABC", ""}, {"XYZ", ""}});
    EXPECT_FALSE(c.Generate(5));
    ExpectWholeGrid(c.wall);
    EXPECT_GE(c.wall.GetTileCount(), 3);

    // One word of many that shares no letter with the others.
    std::vector<Entry> entries;
    for (const char* w : {"TABLE", "CHAIR", "LAMP", "SHELF", "DESK", "XYZ"})
        entries.push_back({w, "clue"});
    Crossword d(entries);
    EXPECT_FALSE(d.Generate(8));
    ExpectWholeGrid(d.wall);
}

// The clue list: the across heading at (1, 1), the across clues in number order, one free row,
// the down heading, the down clues in number order; each 6 cells wide at column 1, left of the
// crossword. Marking a clue shows only its number.
TEST(Crossword, ClueListRunsAcrossThenAFreeRowThenDown) {
    const GeneratorTexts texts{{1653, QStringLiteral("Across")}, {1654, QStringLiteral("Down")}};
    const std::vector<Entry> entries = {{"PLANET", "Earth is one"},     {"MOON", "It orbits the Earth"},
                                        {"STAR", "The Sun is one"},     {"COMET", "Icy visitor"},
                                        {"ORBIT", "Path round a star"}, {"NOVA", "A star flares"}};
    const QStringList words = {"PLANET", "MOON", "STAR", "COMET", "ORBIT", "NOVA"};
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        Crossword c(entries);
        ASSERT_TRUE(c.Generate(seed)) << seed;
        ExpectWholeGrid(c.wall);
        ExpectNumberedWords(c.wall, words);

        std::vector<int> across, down;
        for (const auto& [number, t] : NumberedTiles(c.wall))
            (t->m_code == 201 ? across : down).push_back(number);
        // Numbers come out of the map in order.
        std::vector<QString> expected = {"Across"};
        for (int i : across)
            expected.push_back(QString::number(i) + ") " + entries[size_t(i - 1)].clue);
        expected.push_back(QString());
        expected.push_back("Down");
        for (int i : down)
            expected.push_back(QString::number(i) + ") " + entries[size_t(i - 1)].clue);

        int firstLetterColumn = CWall::kMaxGrid;
        for (const tile* t : c.wall.Tiles())
            if (IsLetterTile(t))
                firstLetterColumn = std::min(firstLetterColumn, int(t->m_column));
        EXPECT_GE(firstLetterColumn, 7) << seed;

        // The proportions may have moved the list down from row 1.
        const tile* heading = nullptr;
        for (const tile* t : c.wall.Tiles())
            if (t->m_faceText == "Across")
                heading = t;
        ASSERT_TRUE(heading) << seed;
        EXPECT_EQ(heading->m_column, 1);
        const int top = heading->m_row;
        for (size_t k = 0; k < expected.size(); ++k) {
            const tile* t = c.wall.GetTileAtOrigin(1, top + int(k));
            if (expected[k].isEmpty()) {
                EXPECT_FALSE(t) << "row " << k << " is not free, seed " << seed;
                continue;
            }
            ASSERT_TRUE(t) << "row " << k << ", seed " << seed;
            EXPECT_EQ(t->m_faceText, expected[k]) << seed;
            EXPECT_EQ(t->m_columnSpan, 6);
            EXPECT_EQ(t->m_rowSpan, 1);
            const bool isHeading = expected[k] == "Across" || expected[k] == "Down";
            EXPECT_EQ(t->m_group, isHeading ? 2 : 1) << expected[k].toStdString();
        }
        EXPECT_GE(c.wall.m_rows, int(words.size()) + 5);

        // Marking the clue of word 2 shows "2) " on its marked face.
        const tile* clue = nullptr;
        for (const tile* t : c.wall.Tiles())
            if (t->m_group == 1 && t->m_faceText.startsWith("2) "))
                clue = t;
        ASSERT_TRUE(clue);
        c.wall.ToggleTileMarkedAt(clue->m_column + 3, clue->m_row);
        EXPECT_EQ(clue->m_marked, 1);
        EXPECT_EQ(clue->m_markedText, QStringLiteral("2) "));
    }
}

// With numbering off no tile carries a number or role, and over a few seeds some later word
// crosses an earlier word's first letter; with numbering on that never happens (the property
// test below checks it on every layout).
TEST(Crossword, WithoutNumbersFirstLettersCanBeCrossed) {
    const QStringList words = {"SALT", "SUGAR", "SPICE", "STEAM", "STONE", "SAND", "SNOW"};
    std::vector<Entry> entries;
    for (const QString& w : words)
        entries.push_back({w, ""});
    bool crossedFirstLetter = false;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Crossword c(entries, 0);
        if (!c.Generate(seed))
            continue;
        ExpectWholeGrid(c.wall);
        for (const tile* t : c.wall.Tiles()) {
            EXPECT_EQ(t->m_code, 0);
            EXPECT_TRUE(t->m_faceText.isEmpty());
        }
        for (const QString& w : words) {
            int direction = 0;
            const auto [column, row] = FindRun(c.wall, w, direction);
            ASSERT_GE(column, 0) << w.toStdString() << " seed " << seed;
            crossedFirstLetter = crossedFirstLetter || c.wall.GetTileAt(column, row)->m_coverText != w;
        }
    }
    EXPECT_TRUE(crossedFirstLetter);
}

// Random word lists over hundreds of seeds: words of 2..9 letters from a small alphabet (so that
// most lists connect), some with small letters, hyphens and spaces; clues and numbering on or
// off; sometimes a word sharing no letter. Every call returns with a whole grid; a finished
// crossword has every word in place.
TEST(Crossword, RandomWordListsOverManySeeds) {
    int made = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        CrtSrand(seed * 7919u);
        const int count = 2 + RandomIndex(40);
        const bool clues = RandomIndex(2) == 0;
        const int numbering = RandomIndex(4) == 0 ? 0 : 1;
        const bool lonely = RandomIndex(8) == 0;
        std::vector<Entry> entries;
        QStringList words;
        for (int i = 0; i < count; ++i) {
            QString word;
            const int length = 2 + RandomIndex(8);
            for (int k = 0; k < length; ++k)
                word += QChar(u'A' + RandomIndex(9));
            if (lonely && i == count - 1)
                word = QStringLiteral("XYZ").left(std::min(length, 3));
            words << word;
            QString entry = word;
            if (RandomIndex(3) == 0)
                entry = entry.toLower();
            if (RandomIndex(4) == 0)
                entry.insert(1, RandomIndex(2) ? QStringLiteral("-") : QStringLiteral(" "));
            entries.push_back({entry, clues ? QStringLiteral("clue %1").arg(i) : QString()});
        }
        Crossword c(entries, numbering);
        c.settings.rows = RandomIndex(61);
        c.settings.columns = RandomIndex(61);
        const bool ok = c.Generate(seed);
        ExpectWholeGrid(c.wall);
        if (HasFatalFailure())
            FAIL() << "seed " << seed;
        if (!ok)
            continue;
        ++made;
        EXPECT_FALSE(lonely && count > 1) << "seed " << seed;
        EXPECT_TRUE(!clues || count <= 35) << "seed " << seed;
        if (numbering) {
            ExpectNumberedWords(c.wall, words);
        } else {
            for (const QString& w : words) {
                int direction = 0;
                EXPECT_GE(FindRun(c.wall, w, direction).first, 0) << w.toStdString() << " seed " << seed;
            }
        }
        int clueTiles = 0;
        for (const tile* t : c.wall.Tiles())
            clueTiles += t->m_group == 1;
        EXPECT_EQ(clueTiles, clues ? count : 0) << "seed " << seed;
    }
    // Most of these lists connect within the grid.
    EXPECT_GT(made, 150);
}

// The earlier tiles of the wall stay alive in its spare list; the tiles of the attempts do not
// pile up there.
TEST(Crossword, OnlyTheWallsEarlierTilesBecomeSpare) {
    Crossword c({{"CAT", ""}, {"TOP", ""}, {"PEA", ""}});
    c.wall.SetBlankGrid(3, 2);
    ASSERT_TRUE(c.Generate(2));
    EXPECT_EQ(c.wall.m_spareTiles.size(), 6);
    const int first = c.wall.GetTileCount();
    EXPECT_EQ(first, 7);

    // A list that runs through all its attempts adds only the crossword shown before.
    c.settings.entries = {MakeWizTile("ABC", ""), MakeWizTile("XYZ", "")};
    EXPECT_FALSE(c.Generate(2));
    EXPECT_EQ(c.wall.m_spareTiles.size(), 6 + first);
}

// A crossword with clues drawn at 1350 x 800, two letters and one clue marked, for a person to
// look at in test-output/wizard/crossword.png.
TEST(Crossword, PictureOfACrosswordWithClues) {
    const GeneratorTexts texts{{1653, QStringLiteral("Across")}, {1654, QStringLiteral("Down")}};
    Crossword c({{"planet", "Earth is one"},
                 {"moon", "It orbits the Earth"},
                 {"star", "The Sun is one"},
                 {"comet", "Icy visitor with a tail"},
                 {"orbit", "Path round a star"},
                 {"nova", "A star flares up"},
                 {"galaxy", "The Milky Way is one"}});
    ASSERT_TRUE(c.Generate(4));
    CWall& wall = c.wall;
    ExpectWholeGrid(wall);
    const tile* first = NumberedTiles(wall).at(1);
    wall.ToggleTileMarkedAt(first->m_column, first->m_row);
    for (const tile* t : wall.Tiles())
        if (t->m_group == 1 && t->m_faceText.startsWith("2) "))
            wall.ToggleTileMarkedAt(t->m_column, t->m_row);
    wall.UpdateAllShades();

    SaveGeneratedWall(wall, QStringLiteral("crossword.png"), 1350, 800);

    // A letter cell is white unless marked; the marked one shows the marked fill.
    const tile* plain = nullptr;
    for (const tile* t : wall.Tiles())
        if (IsLetterTile(t) && !t->m_marked)
            plain = t;
    ASSERT_TRUE(plain);
    const CRect firstRect = *const_cast<tile*>(first)->GetRect();
    const CRect plainRect = *const_cast<tile*>(plain)->GetRect();
    const QColor markedColour =
        wall.m_wallBuffer.pixelColor(firstRect.left + 3, (firstRect.top + firstRect.bottom) / 2);
    const QColor plainColour =
        wall.m_wallBuffer.pixelColor(plainRect.left + 3, (plainRect.top + plainRect.bottom) / 2);
    EXPECT_EQ(plainColour, QColor(255, 255, 255));
    EXPECT_NE(markedColour, QColor(255, 255, 255));
}
