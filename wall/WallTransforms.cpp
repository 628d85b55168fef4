#include "wall/WallTransforms.h"

#include "platform/Random.h"
#include "services/CaseTables.h"
#include "services/TextHelpers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QStringList>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

// The frame of every puzzle transform: start from the untransformed text, keep it on the marked
// face, build the new face text from it.
template <class Build> void Puzzle(tile& t, Build build) {
    if (t.m_textSaved)
        CTileText::RestoreText(t);
    t.m_markedText = t.m_faceText;
    t.m_faceText = build(t.m_markedText);
    t.m_textSaved = 1;
}

QString& CurrentSideText(tile& t) {
    return t.m_marked ? t.m_markedText : t.m_faceText;
}

// The whole characters of a text as the reader sees them: a surrogate pair, a letter with its
// combining accents or an emoji sequence stays one piece when letters are moved about.
QStringList Characters(const QString& text) {
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            pieces << text.mid(start, end - start);
        start = end;
    }
    return pieces;
}

} // namespace

void CTileText::RestoreText(tile& t) {
    if (!t.m_textSaved)
        return;
    t.m_faceText = t.m_markedText;
    t.m_markedText.clear();
    t.m_textSaved = 0;
}

void CTileText::MaskText(tile& t) {
    // A whole character at a time: a letter outside the basic plane or one with its accents
    // becomes one "?", so the mask gives away neither the letter nor the word's length.
    Puzzle(t, [](const QString& word) {
        QString masked;
        for (const QString& character : Characters(word))
            masked += QChar::isLetterOrNumber(character.toUcs4().value(0)) ? QString(QChar(63)) : character;
        return masked;
    });
}

void CTileText::MakeInitials(tile& t) {
    Puzzle(t, [](const QString& word) {
        QString initials;
        bool wordStart = true;
        // Code points, so that a letter outside the basic plane is kept whole.
        for (const char32_t c : word.toUcs4()) {
            if (QChar::isLetter(c) && wordStart) {
                // One character for one, by the program's case tables: a ligature or a sharp s
                // stays one letter instead of becoming two.
                if (QChar::requiresSurrogates(c))
                    initials += QString::fromUcs4(&c, 1);
                else
                    initials += ToUpperChar(QChar(char16_t(c)));
                wordStart = false;
            }
            // Digits and punctuation before a word's first letter do not end its start.
            if (c < 33)
                wordStart = true;
        }
        return initials;
    });
}

void CTileText::ShuffleLetters(tile& t) {
    Puzzle(t, [](const QString& word) {
        QStringList letters = Characters(word);
        const int n = int(letters.size());
        for (int round = 0; round < 2 * n; ++round) {
            const int a = RandomIndex(n);
            const int b = RandomIndex(n);
            letters.swapItemsAt(a, b);
        }
        return letters.join(QString()).trimmed();
    });
}

void CTileText::RemoveVowels(tile& t) {
    Puzzle(t, [](const QString& word) {
        QString kept;
        for (const QChar c : word)
            if (!IsVowel(c))
                kept += c;
        return kept;
    });
}

void CTileText::ReverseText(tile& t) {
    Puzzle(t, [](const QString& word) {
        QStringList letters = Characters(word);
        std::reverse(letters.begin(), letters.end());
        return letters.join(QString());
    });
}

void CTileText::MakeUpper(tile& t) {
    QString& text = CurrentSideText(t);
    text = text.toUpper();
}

void CTileText::MakeLower(tile& t) {
    QString& text = CurrentSideText(t);
    text = text.toLower();
}

void CTileText::MakeTitleCase(tile& t) {
    QString& text = CurrentSideText(t);
    const QString lower = text.toLower();
    QString result;
    result.reserve(lower.size());
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const bool wordStart = i == 0 || lower[i - 1] == ' ' || lower[i - 1] == QChar(10);
        // Upper case through the string conversion, so the same rules apply as for MakeUpper.
        result += wordStart ? QString(lower[i]).toUpper() : QString(lower[i]);
    }
    text = result;
}

void CTileText::ClearTexts(tile& t) {
    t.m_faceText.clear();
    t.m_markedText.clear();
}

int CWallTextOps::ForEachSelected(void (*transform)(tile&)) {
    for (tile* t : m_wall.m_selectedTiles)
        transform(*t);
    return int(m_wall.m_selectedTiles.size());
}

int CWallTextOps::RestoreSelectedTexts() {
    return ForEachSelected([](tile& t) {
        CTileText::RestoreText(t);
        t.Invalidate();
    });
}

int CWallTextOps::MaskSelectedTexts() {
    return ForEachSelected(&CTileText::MaskText);
}
int CWallTextOps::InitialsOfSelectedTexts() {
    return ForEachSelected(&CTileText::MakeInitials);
}
int CWallTextOps::ShuffleSelectedTexts() {
    return ForEachSelected(&CTileText::ShuffleLetters);
}
int CWallTextOps::RemoveSelectedVowels() {
    return ForEachSelected(&CTileText::RemoveVowels);
}
int CWallTextOps::ReverseSelectedTexts() {
    return ForEachSelected(&CTileText::ReverseText);
}
int CWallTextOps::UpperCaseSelectedTexts() {
    return ForEachSelected(&CTileText::MakeUpper);
}
int CWallTextOps::LowerCaseSelectedTexts() {
    return ForEachSelected(&CTileText::MakeLower);
}
int CWallTextOps::TitleCaseSelectedTexts() {
    return ForEachSelected(&CTileText::MakeTitleCase);
}
int CWallTextOps::ClearSelectedTexts() {
    return ForEachSelected(&CTileText::ClearTexts);
}
