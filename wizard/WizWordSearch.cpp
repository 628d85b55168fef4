// The two letter puzzles of the wizard. The word search hides the entries' words in a square of
// random letters, each along a straight line, and the pupils mark them; every tile of a word
// carries 500 + the word's index and the whole word on its cover, so that the games know which
// word a marked letter belongs to. The hidden-letter puzzle writes words one letter a tile behind a
// code (a number or a substitute letter) shared by every occurrence of the letter; the marked face
// shows the letter itself and the role code 500 + the code's index.
//
// Both stay inside the wall's 40 x 40 cells: the word search tries squares up to 33 only, and the
// hidden letters stop at the grid's edge when the words do not fit in 40 x 20.

#include "platform/Random.h"
#include "services/CaseTables.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WordList.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

constexpr int kRoleLetter = 500;
// The largest word-search square, and how often each word is tried at random in one square.
constexpr int kMaxSearchSide = 33;
constexpr int kTriesPerWord = 100;
// The shortest word length the square is sized for: words of one or two letters still get a
// square of 7.
constexpr int kMinSearchLength = 3;
// The hidden letters' grid when no narrower width holds the words.
constexpr int kHiddenColumns = CWall::kMaxGrid;
constexpr int kHiddenRows = CWall::kMaxGrid / 2;

const QString kLineEnd = QStringLiteral("\r\n");

// Steps of the eight directions, y growing downwards; the first four run rightwards or down.
constexpr int kStepX[8] = {1, 1, 1, 0, 0, -1, -1, -1};
constexpr int kStepY[8] = {-1, 0, 1, 1, -1, 1, 0, -1};

// The wait cursor for as long as the squares are tried, when there is a screen to show it on.
class SearchWaitCursor {
public:
    SearchWaitCursor() : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~SearchWaitCursor() {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    SearchWaitCursor(const SearchWaitCursor&) = delete;
    SearchWaitCursor& operator=(const SearchWaitCursor&) = delete;

private:
    bool m_shown;
};

// The C library's lower-casing in its default locale: A to Z only.
QChar AsciiLower(QChar c) {
    return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + (u'a' - u'A')) : c;
}

// A text split into its characters, one string each: a character outside the basic plane stays
// whole (its two halves never go to two tiles).
QStringList CodePoints(const QString& text) {
    QStringList pieces;
    pieces.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        pieces << text.mid(i, length);
        i += length - 1;
    }
    return pieces;
}

char32_t CodePointOf(const QString& piece) {
    return piece.size() == 2 ? QChar::surrogateToUcs4(piece[0], piece[1]) : char32_t(piece[0].unicode());
}

// The case tables map characters of the basic plane; any other character stays as it is.
QString CasedPiece(const QString& piece, bool upperCase) {
    if (piece.size() != 1)
        return piece;
    return upperCase ? QString(ToUpperChar(piece[0])) : QString(ToLowerChar(piece[0]));
}

QString AsciiLowerPiece(const QString& piece) {
    return piece.size() == 1 ? QString(AsciiLower(piece[0])) : piece;
}

// Lays the hidden-letter words out in trial at width w (w / 2 lines): true when they all fit.
bool WordsFitWidth(const QStringList& words, int w) {
    const int h = w / 2;
    int x = 1;
    int line = 1;
    for (const QString& word : words) {
        const int n = int(CodePoints(word).size());
        if (n > w - 2)
            return false;
        if (x + n + 2 < w) {
            x += n + 1;
        } else {
            ++line;
            x = n + 2;
            if (line + 2 >= h)
                return false;
        }
    }
    return true;
}

} // namespace

bool GenerateWordSearch(CWall& wall, CWizardSettings& settings) {
    SearchWaitCursor wait;
    wall.m_scheme.m_fontSize = 1;
    wall.m_scheme.m_shape = 3;
    wall.m_scheme.m_faceOutline = wall.m_scheme.m_faceFill;
    wall.m_scheme.m_faceEdge = 1;
    wall.m_scheme.m_markedEdge = 1;

    settings.entryText.clear();
    settings.entryText2.clear();
    const bool upperCase = settings.upperCase != 0;
    QStringList words;
    int longest = kMinSearchLength;
    for (const wiztile& entry : settings.entries) {
        QString word;
        int length = 0;
        for (const QString& piece : CodePoints(entry.text)) {
            if (QChar::isLetter(CodePointOf(piece))) {
                word += CasedPiece(piece, upperCase);
                ++length;
            }
        }
        if (word.isEmpty())
            continue;
        settings.entryText += word + kLineEnd;
        words.append(word);
        longest = std::max(longest, length);
    }

    for (int side = longest + 4; side <= kMaxSearchSide; ++side) {
        // The square tried before was made in this run: it goes at once. The tiles the wall had
        // before the first square go to the spare list (SetBlankGrid detaches them).
        if (side > longest + 4)
            wall.DeleteAllTiles();
        wall.SetBlankGrid(side, side);
        wall.m_type = WizardKind::WordSearch;
        if (PlaceSearchWords(wall, words, upperCase, settings.allowBackwards != 0))
            return true;
    }
    return false;
}

bool PlaceSearchWords(CWall& wall, const QStringList& words, bool upperCase, bool backwards) {
    // The 26 base letters twice, then each further letter of the words once, so that the base
    // letters are drawn twice as often.
    QStringList alphabet;
    for (int pass = 0; pass < 2; ++pass)
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            alphabet += QString(upperCase ? QChar(c) : AsciiLower(QChar(c)));
    const qsizetype baseLength = alphabet.size();
    // Every word as its characters, one a tile.
    QList<QStringList> letters;
    for (const QString& word : words) {
        letters.append(CodePoints(word));
        for (const QString& letter : letters.last()) {
            if (CodePointOf(letter) <= u'z')
                continue;
            const QString c = CasedPiece(letter, upperCase);
            if (!alphabet.mid(baseLength).contains(c))
                alphabet += c;
        }
    }

    for (tile* t : wall.Tiles()) {
        t->m_markedText.clear();
        t->m_coverText.clear();
        t->m_shown = 1;
        t->m_marked = 0;
        t->m_code = 0;
        t->m_faceText = alphabet.at(RandomIndex(int32_t(alphabet.size())));
    }

    const int columns = wall.m_columns;
    const int rows = wall.m_rows;
    // The tile of a cell: SetBlankGrid made them in reading order.
    auto cellTile = [&](int x, int y) -> tile* {
        const qsizetype index = qsizetype(y) * columns + x;
        return index < wall.Tiles().size() ? wall.Tiles()[index] : nullptr;
    };
    bool all = true;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        const QStringList& pieces = letters[i];
        const int n = int(pieces.size());
        bool placed = false;
        for (int attempt = 0; attempt < kTriesPerWord && !placed; ++attempt) {
            const int x = RandomIndex(columns);
            const int y = RandomIndex(rows);
            const int d = RandomIndex(backwards ? 8 : 4);
            bool fits = true;
            for (int j = 0; j < n && fits; ++j) {
                const int cx = x + kStepX[d] * j;
                const int cy = y + kStepY[d] * j;
                const tile* t =
                    (cx >= 0 && cx < columns && cy >= 0 && cy < rows) ? cellTile(cx, cy) : nullptr;
                fits = t && (t->m_markedText.isEmpty() || t->m_markedText == pieces[j]);
            }
            if (!fits)
                continue;
            for (int j = 0; j < n; ++j) {
                tile* t = cellTile(x + kStepX[d] * j, y + kStepY[d] * j);
                t->m_faceText = pieces[j];
                t->m_markedText = pieces[j];
                t->m_code = kRoleLetter + int(i);
                t->m_coverText = word;
            }
            placed = true;
        }
        // The other words are still placed, so that a square that fails shows what it could.
        all = all && placed;
    }
    return all;
}

bool GenerateHiddenLetters(CWall& wall, CWizardSettings& settings) {
    wall.DetachAllTiles();
    wall.m_scheme.m_border = 2;
    wall.m_scheme.m_faceEdge = 1;
    wall.m_scheme.m_markedEdge = 1;
    wall.m_scheme.m_shape = 1;

    QStringList words;
    SplitWordList(settings.entryText, words);

    wall.m_columns = kHiddenColumns;
    wall.m_rows = kHiddenRows;
    for (int w = 4; w < CWall::kMaxGrid; w += 2) {
        if (WordsFitWidth(words, w)) {
            wall.m_columns = w;
            wall.m_rows = w / 2;
            break;
        }
    }

    // One code per distinct character (A to Z counted as their small letters), in a random order.
    QStringList codes;
    QSet<QString> seen;
    for (const QString& word : words) {
        for (const QString& c : CodePoints(word)) {
            const QString key = AsciiLowerPiece(c);
            if (!seen.contains(key)) {
                seen.insert(key);
                codes += key;
            }
        }
    }
    const int32_t codeCount = int32_t(codes.size());
    for (int32_t k = 0; k < 2 * codeCount; ++k) {
        const int a = RandomIndex(codeCount);
        const int b = RandomIndex(codeCount);
        codes.swapItemsAt(a, b);
    }
    QHash<QString, int> codeOf;
    for (int m = 0; m < codeCount; ++m)
        codeOf.insert(codes.at(m), m);

    int x = 1;
    int line = 1;
    for (const QString& word : words) {
        const QStringList characters = CodePoints(word);
        const int n = int(characters.size());
        if (x + n + 2 >= wall.m_columns) {
            ++line;
            x = 1;
        }
        // Words that would run past the last row are left out; letters past the last column are
        // cut off (only when nothing narrower than 40 columns holds the words).
        if (line >= wall.m_rows)
            break;
        for (const QString& c : characters) {
            if (x < wall.m_columns) {
                tile* t = wall.AddTile(x, line, 1, 1);
                t->m_markedText = c;
                if (settings.letterLabels == 0) {
                    t->m_faceText = QStringLiteral("?");
                } else {
                    const int m = codeOf.value(AsciiLowerPiece(c));
                    t->m_code = kRoleLetter + m;
                    if (settings.letterLabels == 2)
                        t->m_faceText = m <= 25 ? QString(QChar(u'A' + m)) : QString::number(m - 25);
                    else
                        t->m_faceText = QString::number(m + 1);
                }
            }
            ++x;
        }
        ++x;
    }
    return true;
}
