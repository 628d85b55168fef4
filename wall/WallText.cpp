// The plain-text exports of a wall; the document chooses one by the wall's type.

#include "services/TextHelpers.h"
#include "wall/Wall.h"

#include <algorithm>

namespace {
const QString kLineEnd = QStringLiteral("\r\n");
const QChar kTab = QLatin1Char('\t');

const QString& ShownFaceText(const tile* t) {
    return t->m_marked ? t->m_markedText : t->m_faceText;
}
} // namespace

// Sorting the tiles first is why this export cannot be const. The separator follows each text, the
// last one too, and an empty text still leaves its separator.
void CWall::GetTileListText(QString& out, const QString& separator) {
    out.clear();
    SortTiles();
    for (const tile* t : Tiles())
        out += ShownFaceText(t) + separator;
}

void CWall::GetOpinionText(QString& out) const {
    out.clear();
    struct Category {
        QString name;
        int column = -1;
    };
    Category categories[10];
    int count = 0;
    for (int k = 0; k < 10; ++k) {
        if (const tile* t = FindTileByCode(400 + k)) {
            categories[k] = {t->m_faceText, t->m_column};
            // The highest index found plus one, not the number found: with codes 400 and 402
            // alone, count is 3 and entry 1 keeps its empty name and column -1.
            count = k + 1;
        }
    }
    for (const tile* t : Tiles()) {
        if (t->m_code >= 400 && t->m_code <= 409)
            continue;
        QString label;
        bool found = false;
        for (int k = 0; k < count; ++k) {
            if (categories[k].column == t->m_column) {
                label = categories[k].name;
                found = true;
                break;
            }
        }
        if (!found) {
            for (int v = 1; v < count; ++v) {
                // A tile strictly between two neighbouring headings gets both names: with A in
                // column 0 and B in column 4, column 2 gives "A / B". Past the last heading the
                // label stays empty.
                if (categories[v - 1].column < t->m_column && t->m_column < categories[v].column) {
                    label = categories[v - 1].name + QStringLiteral(" / ") + categories[v].name;
                    break;
                }
            }
        }
        // Four columns make one step of a scale that begins at 1: column 0 gives 1, column 4 gives
        // 2 and column 6 gives 2.5.
        const double scale = t->m_column / 4.0 + 1;
        out += t->m_faceText + kTab + label + kTab + FormatFixedPoint(scale, 2) + kLineEnd;
    }
}

// Appends to out without clearing it, so text already there stays in front. Unless tiles 30 and 31
// both exist, nothing is added.
void CWall::GetQuestionText(QString& out) const {
    const tile* question = FindTileByCode(30);
    const tile* second = FindTileByCode(31);
    if (!question || !second)
        return;
    out += question->m_faceText + kTab + second->m_faceText + kLineEnd;
    for (int k = 0; k < 6; ++k) {
        // Answers must have consecutive codes: a missing 12 ends the list even when 13 exists.
        const tile* answer = FindTileByCode(10 + k);
        if (!answer)
            break;
        out += kTab + QString::number(k + 1) + kTab + answer->m_faceText + kTab +
               (answer->m_coverText.isEmpty() ? QStringLiteral("0") : QStringLiteral("1")) + kLineEnd;
    }
    out += kLineEnd;
}

void CWall::GetPairText(QString& out) {
    out.clear();
    SortTiles();
    for (const tile* t : Tiles())
        if (!t->m_faceText.isEmpty() || !t->m_markedText.isEmpty())
            out += t->m_faceText + kTab + t->m_markedText + kLineEnd;
}

void CWall::GetGridText(QString& out) const {
    bool usedColumn[kMaxGrid] = {};
    bool usedRow[kMaxGrid] = {};
    for (const tile* t : Tiles()) {
        if (t->m_column >= 0 && t->m_column < kMaxGrid)
            usedColumn[t->m_column] = true;
        if (t->m_row >= 0 && t->m_row < kMaxGrid)
            usedRow[t->m_row] = true;
    }
    const int rows = std::min(m_rows, kMaxGrid);
    const int columns = std::min(m_columns, kMaxGrid);
    out.clear();
    for (int row = 0; row < rows; ++row) {
        if (!usedRow[row])
            continue;
        for (int column = 0; column < columns; ++column) {
            if (!usedColumn[column])
                continue;
            if (const tile* t = GetTileAtOrigin(column, row))
                out += (t->m_marked && !t->m_markedText.isEmpty()) ? t->m_markedText : t->m_faceText;
            // A cell without a tile still gets its tab, which keeps the later cells of the row in
            // their columns.
            out += kTab;
        }
        // Removes just the tab after the last used column; tabs of empty cells before it stay. A
        // row that wrote no cell has no tab to lose.
        if (out.endsWith(kTab))
            out.chop(1);
        out += kLineEnd;
    }
}
