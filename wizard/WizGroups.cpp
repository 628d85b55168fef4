// Generators that lay entries out by their group or by a painted map: the region board (coloured
// regions drawn on the wall's own layer, entries at the cells the teacher gave them), the group
// sort (entries of the named groups shuffled, each showing its group when marked) and the columns
// (one row per question, the right answer of group 0 moved to a random column of its row).
//
// The games recognise the tiles by role code: 41 + group on a group-sort tile, 10 on a column
// row's right answer. Every grid stays within the wall's 40 x 40 cells whatever the record holds:
// the columns keep groups below 20 and 40 rows, the region board clamps its size to 1..40.

#include "platform/Random.h"
#include "wall/Colour.h"
#include "wall/PolygonShapes.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WordList.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr int kRoleGroupBase = 41;
constexpr int kRoleRightAnswer = 10;
// The sounds a column tile plays when it is marked: right and wrong.
constexpr BYTE kSoundRight = 9;
constexpr BYTE kSoundWrong = 20;
// Groups of the columns generator that have a column; later groups are not laid out.
constexpr int kColumnGroups = 20;
// The drawing rectangles of a fresh region layer and of a column tile's mark.
constexpr int kRegionWidth = 320;
constexpr int kRegionHeight = 200;
constexpr int kMarkWidth = 320;
constexpr int kMarkHeight = 240;

// The fill of region value 1..4; 0 (no region) for anything else.
int RegionColour(int value) {
    switch (value) {
    case 1:
        return int(RGB(245, 245, 245));
    case 2:
        return int(RGB(243, 99, 78));
    case 3:
        return int(RGB(78, 243, 99));
    case 4:
        return int(RGB(99, 78, 243));
    default:
        return -1;
    }
}

bool IsRegion(int value) {
    return value >= 1 && value <= 4;
}

// One cell's corners on the layer: (W c / columns, H r / rows) to the next cell's, worked out in
// extended precision before they become layer coordinates.
struct CellBox {
    float x0, y0, x1, y1;
};

CellBox RegionCellBox(int width, int height, int columns, int rows, int c, int r) {
    const long double w = width;
    const long double h = height;
    return {float(w * c / columns), float(h * r / rows), float(w * (c + 1) / columns),
            float(h * (r + 1) / rows)};
}

} // namespace

bool GenerateRegionBoard(CWall& wall, CWizardSettings& settings, bool withTiles) {
    settings.CollectEntries(-1);
    if (withTiles)
        wall.DetachAllTiles();
    if (!wall.m_sketch)
        wall.m_sketch = std::make_unique<CSketchArea>();
    CSketchArea* layer = wall.m_sketch.get();
    // The old regions leave the layer; nothing may stay selected among them.
    wall.m_selectedObjects.removeIf([layer](const CSketchObject* obj) { return obj->GetArea() == layer; });
    layer->DetachAll();
    const int columns = std::clamp(int(settings.columns), 1, CWall::kMaxGrid);
    const int rows = std::clamp(int(settings.rows), 1, CWall::kMaxGrid);
    wall.m_columns = columns;
    wall.m_rows = rows;
    if (layer->GetRect()->Width() == 0)
        layer->SetRect(CRect(0, 0, kRegionWidth, kRegionHeight));
    const int width = layer->GetRect()->Width();
    const int height = layer->GetRect()->Height();

    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const int value = settings.RegionCell(c, r);
            if (!IsRegion(value))
                continue;
            const CellBox box = RegionCellBox(width, height, columns, rows, c, r);
            auto rect = std::make_unique<CSketchRect>(layer, box.x0, box.y0);
            rect->Resize(box.x1, box.y1);
            rect->SetFillColour(RegionColour(value));
            rect->SetLineColour(-1);
            layer->AddObject(std::move(rect));
        }
    }

    // A border wherever a region cell meets the grid's edge or a cell of another value.
    auto addLine = [layer](float xa, float ya, float xb, float yb) {
        auto line = std::make_unique<CSketchLine>(layer, xa, ya);
        line->Resize(xb, yb);
        layer->AddObject(std::move(line));
    };
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const int value = settings.RegionCell(c, r);
            if (!IsRegion(value))
                continue;
            const CellBox b = RegionCellBox(width, height, columns, rows, c, r);
            if (c == 0 || settings.RegionCell(c - 1, r) != value)
                addLine(b.x0, b.y0, b.x0, b.y1);
            if (c == columns - 1 || settings.RegionCell(c + 1, r) != value)
                addLine(b.x1, b.y0, b.x1, b.y1);
            if (r == 0 || settings.RegionCell(c, r - 1) != value)
                addLine(b.x0, b.y0, b.x1, b.y0);
            if (r == rows - 1 || settings.RegionCell(c, r + 1) != value)
                addLine(b.x0, b.y1, b.x1, b.y1);
        }
    }

    if (withTiles) {
        for (wiztile& entry : settings.workEntries) {
            int column = entry.column;
            int row = entry.row;
            bool free = column >= 0 && column < columns && row >= 0 && row < rows;
            for (const tile* t : std::as_const(wall.Tiles()))
                free = free && !(t->m_column == column && t->m_row == row);
            // Otherwise the first free cell in reading order; none left: the entry stays off.
            for (int r = 0; r < rows && !free; ++r) {
                for (int c = 0; c < columns && !free; ++c) {
                    if (!wall.GetTileAt(c, r)) {
                        column = c;
                        row = r;
                        free = true;
                    }
                }
            }
            if (!free)
                continue;
            entry.column = column;
            entry.row = row;
            tile* t = wall.AddTile(column, row, 1, 1);
            entry.ApplyToTile(*t);
            t->m_markedFill.RotateHue(180.0);
            // The marked side shows the face's text, picture or drawing where it has none.
            t->m_sharedStyle = t->m_markedText.isEmpty() ? 1 : 0;
            t->m_sharedPicture = t->m_markedPicture.HasImage() ? 0 : 1;
            const CSketchArea* marked = t->GetMarkedLayer();
            t->m_sharedDrawing = (marked && marked->HasObjects()) ? 0 : 1;
            t->UpdateShades();
        }
    }

    wall.SetGridVisible(1);
    wall.SetGradient(11);
    wall.UpdateBackgroundShades();
    return true;
}

bool GenerateGroupSort(CWall& wall, CWizardSettings& settings) {
    wall.InitFromWizard(settings.kind, settings.scheme);
    QStringList lines;
    SplitAtControlChars(settings.groupLines, lines);
    QStringList names;
    for (const QString& line : std::as_const(lines))
        if (!line.isEmpty())
            names.append(line);
    if (names.isEmpty())
        return false;
    const int nameCount = int(names.size());
    GenerateWordGrid(wall, settings, nameCount);

    // The hues of the groups spread over the wheel, for at least three groups.
    const int spread = settings.groupCount > 3 ? settings.groupCount : 3;
    for (tile* t : std::as_const(wall.Tiles())) {
        const int g = t->m_group;
        const QString label = g < nameCount ? names[g] : QString();
        switch (settings.groupMarkMode) {
        case 0:
            t->m_markedText = t->m_faceText;
            break;
        case 1:
            t->m_markedText = label;
            break;
        default:
            t->m_markedText = t->m_faceText + QLatin1Char('\n') + label;
            break;
        }
        t->m_code = kRoleGroupBase + g;
        t->m_coverText = label;
        t->m_shape = 1;
        t->m_faceFill.SetRGB(210, 210, 210);
        t->m_markedFill.SetHSV(float(g * 360 / spread), 0.5f, 0.85f);
        t->m_markedEdge = 2;
        t->m_border = 1;
        t->UpdateShades();
    }
    wall.m_colour.SetRGB(210, 210, 210);
    wall.m_gradient = 0;
    wall.UpdateBackgroundShades();
    wall.ShuffleTiles();
    return true;
}

bool GenerateColumns(CWall& wall, CWizardSettings& settings) {
    // Blank entries count: they keep their cell of the column empty.
    int highest = -1;
    std::array<int, kColumnGroups> counts{};
    for (const wiztile& entry : std::as_const(settings.entries)) {
        highest = std::max(highest, int(entry.group));
        if (entry.group < kColumnGroups)
            ++counts[entry.group];
    }
    const int groups = std::min(highest + 1, kColumnGroups);
    int longest = 0;
    for (int g = 0; g < groups; ++g)
        longest = std::max(longest, counts[size_t(g)]);
    const int rows = std::min(longest, CWall::kMaxGrid);

    wall.InitFromWizard(settings.kind, settings.scheme);
    wall.m_columns = groups;
    wall.m_rows = rows;
    settings.columnCount = groups - 1;
    wall.m_colour.SetRGB(128, 128, 128);
    wall.m_gradient = 3;
    wall.m_extraValue = 1;
    wall.m_scheme.m_faceTextColour = RGB(0, 0, 0);
    wall.m_scheme.m_faceOutline = RGB(0, 0, 0);
    wall.UpdateBackgroundShades();
    wall.DetachAllTiles();
    if (groups == 0 || rows == 0) {
        wall.m_columns = 1;
        wall.m_rows = 1;
        return false;
    }

    const int hues = rows >= 2 ? rows : 1;
    std::array<int, kColumnGroups> placed{};
    for (const wiztile& entry : std::as_const(settings.entries)) {
        const int g = entry.group;
        if (g >= groups)
            continue;
        const int row = placed[size_t(g)]++;
        if (entry.HasNoText() || row >= rows)
            continue;
        tile* t = wall.AddTile(g, row, 1, 1);
        entry.ApplyToTile(*t);
        t->m_sharedStyle = 1;
        t->m_border = 2;
        const int hue = row * 360 / hues;
        t->m_faceFill.SetHSV(float(hue), 0.2f, 0.85f);
        t->m_markedFill.SetHSV(float(hue), 0.6f, 0.85f);
        t->m_markedOutline.Assign(t->m_markedFill);
        t->m_group = BYTE(row);
        if (CSketchArea* layer = t->GetMarkedLayer()) {
            layer->DetachAll();
            layer->SetRect(CRect(0, 0, kMarkWidth, kMarkHeight));
            const float x1 = kMarkWidth / 5.0f;
            const float y1 = kMarkHeight / 5.0f;
            const float x2 = 4 * kMarkWidth / 5.0f;
            const float y2 = 4 * kMarkHeight / 5.0f;
            if (g == 0)
                layer->AddObject(std::make_unique<CSketchTick>(layer, x1, y1, x2, y2));
            else
                layer->AddObject(std::make_unique<CSketchDiagonalCross>(layer, x1, y1, x2, y2));
        }
        t->m_code = g == 0 ? kRoleRightAnswer : 0;
        t->m_markSound = g == 0 ? kSoundRight : kSoundWrong;
        t->UpdateShades();
    }

    // The right answer changes places with the answer in a random column of its row.
    for (int r = 0; r < rows; ++r) {
        tile* right = wall.GetTileAt(0, r);
        if (!right)
            continue;
        int k = RandomIndex(groups);
        if (k != 0 && !wall.GetTileAt(k, r))
            k = RandomIndex(groups);
        if (k == 0)
            continue;
        if (tile* other = wall.GetTileAt(k, r))
            std::swap(right->m_column, other->m_column);
    }
    return true;
}
