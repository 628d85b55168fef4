// The number generators of the wizard: random numbers or list items, the terms of two number
// sequences and random sums with their answers. All draw from the program's own random generator
// so that a seed gives the same wall every time. The grid is kept within 1..40 each way whatever
// the record holds, and the arithmetic is done in 64 bits so that no 32-bit input overflows.

#include "platform/Random.h"
#include "services/TextHelpers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WordList.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <algorithm>
#include <cstdint>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

int ClampedCount(int32_t value) {
    return std::clamp(int(value), 1, CWall::kMaxGrid);
}

// An index in 0..count - 1 from one draw: r * count / 32767, the count itself taken as 0.
int DrawIndex(int64_t count) {
    const int64_t index = int64_t(CrtRand()) * count / kCrtRandMax;
    return index >= count ? 0 : int(index);
}

// A number of lo..hi from one draw; hi itself only for the largest draw.
int DrawOperand(int lo, int hi) {
    return int(int64_t(hi - lo) * CrtRand() / kCrtRandMax + lo);
}

// The terms of a + n * (b + c * n); 64 bits hold it for any 32-bit coefficients and n up to 1600.
QString SequenceTerm(const int32_t* terms, int64_t n) {
    const int64_t value = int64_t(terms[0]) + n * (int64_t(terms[1]) + int64_t(terms[2]) * n);
    return QString::number(value);
}

// The question texts: the operator between two no-break spaces, and " = " with no-break spaces.
QString OperatorText(int operation) {
    static const char16_t kOperators[4] = {u'+', u'-', u'\u00D7', u'\u00F7'};
    return QString(QChar(0x00A0)) + QChar(kOperators[operation]) + QChar(0x00A0);
}

QString EqualsText() {
    return QString(QChar(0x00A0)) + QLatin1Char('=') + QChar(0x00A0);
}

} // namespace

bool GenerateRandomNumbers(CWall& wall, CWizardSettings& settings) {
    const int columns = ClampedCount(settings.columns);
    const int rows = ClampedCount(settings.rows);
    wall.m_columns = columns;
    wall.m_rows = rows;
    if (settings.intMaximum < settings.intMinimum)
        std::swap(settings.intMinimum, settings.intMaximum);
    if (settings.decimalMinimum > settings.decimalMaximum)
        std::swap(settings.decimalMinimum, settings.decimalMaximum);
    QStringList items;
    if (settings.numberMode == 1)
        SplitWordList(settings.numberList, items);
    settings.entryText.clear();
    settings.entryText2.clear();
    settings.rowMajor = 1;
    wall.DetachAllTiles();

    const int64_t intMin = settings.intMinimum;
    const int64_t intMax = settings.intMaximum;
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            tile* t = wall.AddTile(column, row, 1, 1);
            QString text;
            switch (settings.numberMode) {
            case 0: {
                const int64_t v =
                    std::min(int64_t(CrtRand()) * (intMax - intMin + 1) / kCrtRandMax + intMin, intMax);
                text = QString::number(v);
                break;
            }
            case 1:
                if (!items.isEmpty())
                    text = items[DrawIndex(items.size())];
                break;
            case 2: {
                const double lo = settings.decimalMinimum;
                const double hi = settings.decimalMaximum;
                double v = lo + double(CrtRand()) * (hi - lo) / kCrtRandMax;
                if (v > hi)
                    v = hi;
                text = FormatFixedPoint(v, settings.decimalPlaces);
                break;
            }
            case 3: {
                int sum = 0;
                for (int i = 0; i < 12; ++i)
                    sum += CrtRand();
                const double v = (double(sum) / kCrtRandMax - 6) * settings.spread + settings.mean;
                text = FormatFixedPoint(v, settings.decimalPlaces);
                break;
            }
            default:
                // A mode this program does not know leaves the tile empty.
                break;
            }
            // The marked side shows the face's text through the shared-style switch, so that a
            // face edited later shows on both sides.
            t->m_faceText = text;
            t->m_sharedStyle = 1;
            settings.entryText += text + kLineEnd;
        }
    }
    settings.entryText2 = settings.entryText;
    return true;
}

bool GenerateSequence(CWall& wall, CWizardSettings& settings) {
    // The record keeps the second sequence's show flag in byte 0 and the first's in byte 1.
    BYTE& showSecond = settings.sequenceFlags[0];
    BYTE& showFirst = settings.sequenceFlags[1];
    if (!showFirst && !showSecond)
        showFirst = 1;
    if (settings.rows < 1 || settings.columns < 1)
        return false;
    wall.DetachAllTiles();
    const int columns = ClampedCount(settings.columns);
    const int rows = ClampedCount(settings.rows);
    wall.m_columns = columns;
    wall.m_rows = rows;
    settings.entryText.clear();
    settings.entryText2.clear();
    settings.rowMajor = 1;
    wall.m_scheme.m_shape = 2;
    wall.m_scheme.m_faceEdge = 1;
    wall.m_scheme.m_markedEdge = 1;

    int64_t n = 1;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column, ++n) {
            tile* t = wall.AddTile(column, row, 1, 1);
            t->m_faceText = showFirst ? SequenceTerm(settings.sequenceTerms, n) : QStringLiteral("?");
            if (showSecond)
                t->m_markedText = SequenceTerm(settings.sequenceTerms + 3, n);
            settings.entryText += t->m_faceText + kLineEnd;
            settings.entryText2 += t->m_markedText + kLineEnd;
        }
    }
    wall.m_extraValue = 1;
    return true;
}

bool GenerateSums(CWall& wall, CWizardSettings& settings) {
    wall.m_scheme.m_shape = 2;
    wall.m_scheme.m_faceEdge = 1;
    wall.m_scheme.m_markedEdge = 1;
    QList<int> operations;
    for (int i = 0; i < 4; ++i)
        if (settings.sumOperations[i])
            operations.append(i);
    static const int kLow[3] = {1, 10, 100};
    static const int kHigh[3] = {10, 100, 1000};
    QList<int> levels;
    for (int i = 0; i < 3; ++i)
        if (settings.sumLevels[i])
            levels.append(i);
    if (operations.isEmpty() || levels.isEmpty())
        return false;
    const int columns = ClampedCount(settings.columns);
    const int rows = ClampedCount(settings.rows);
    wall.m_columns = columns;
    wall.m_rows = rows;
    settings.entryText.clear();
    settings.entryText2.clear();
    wall.DetachAllTiles();

    const QString equals = EqualsText();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int operation = operations[DrawIndex(operations.size())];
            const int level = levels[DrawIndex(levels.size())];
            const int first = DrawOperand(kLow[level], kHigh[level]);
            const int second = DrawOperand(kLow[level], kHigh[level]);
            const QString sign = OperatorText(operation);
            QString question;
            int answer = 0;
            switch (operation) {
            case 0:
                question = IntToString(first) + sign + IntToString(second);
                answer = first + second;
                break;
            case 1:
                question = IntToString(std::max(first, second)) + sign + IntToString(std::min(first, second));
                answer = std::max(first, second) - std::min(first, second);
                break;
            case 2:
                question = IntToString(first) + sign + IntToString(second);
                answer = first * second;
                break;
            default:
                question = IntToString(first * second) + sign + IntToString(first);
                answer = second;
                break;
            }
            question += equals;
            tile* t = wall.AddTile(column, row, 1, 1);
            t->m_faceText = question;
            t->m_markedText = question + IntToString(answer);
            t->m_coverText = IntToString(answer);
            settings.entryText += kLineEnd;
            settings.entryText2 += t->m_markedText + kLineEnd;
        }
    }
    return true;
}
