// The table kind: the entry list laid out as a table, each entry's group its column and its place
// within the group its row. Every cell is a 2 x 2 tile with a free cell of margin around the
// table; the first row and column can be header cells in a contrasting colour. Entries with role
// 500 (right) or 501 (wrong) get a tick or a cross on their marked face, so marking a cell shows
// whether it was right.

#include "wall/PolygonShapes.h"
#include "wall/SketchArea.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/Generators.h"
#include "wizard/WizTileOps.h"
#include "wizard/WizardSettings.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

// 2n + 2 grid cells must fit in the wall's 40: at most 19 table cells each way.
constexpr int kMaxCells = (CWall::kMaxGrid - 2) / 2;
constexpr int kSizeGroups = 20;  // groups that can widen the table
constexpr int kEntryGroups = 25; // groups whose entries are placed
constexpr int kRoleRight = 500;
constexpr int kRoleWrong = 501;
constexpr int kLayerWidth = 320;
constexpr int kLayerHeight = 240;

// A requested count: 0 (or a negative one, from a damaged record) asks for the automatic size.
int Requested(int32_t value) {
    return std::clamp(int(value), 0, kMaxCells);
}

} // namespace

bool GenerateTable(CWall& wall, CWizardSettings& settings) {
    wall.DetachAllTiles();

    std::array<int, kSizeGroups> sizeCounts{};
    int highestGroup = -1;
    int longest = 0;
    for (const wiztile& entry : settings.entries) {
        if (entry.group >= kSizeGroups)
            continue;
        const int count = ++sizeCounts[entry.group];
        if (!HasNoTexts(entry)) {
            highestGroup = std::max(highestGroup, int(entry.group));
            longest = std::max(longest, count);
        }
    }

    int columns = Requested(settings.columns);
    if (columns == 0) {
        if (highestGroup < 0)
            return false;
        columns = std::min(highestGroup + 1, kMaxCells);
    }
    int rows = Requested(settings.rows);
    if (rows == 0) {
        if (longest < 1)
            return false;
        rows = std::min(longest, kMaxCells);
    }
    wall.m_columns = 2 * columns + 2;
    wall.m_rows = 2 * rows + 2;

    CColour light;
    light.SetColorRef(wall.m_scheme.m_markedFill);
    light.SetSaturationValue(0.4f, 0.95f);
    CColour header = light;
    header.RotateHue(180);
    wall.m_colour = light;
    wall.m_colour.SetSaturationValue(0.4f, 0.5f);
    wall.m_colour.RotateHue(180);
    wall.m_gradient = 0;
    const CColour grey(64, 64, 64);
    wall.m_scheme.m_shape = 3;
    wall.m_scheme.m_border = 0;
    wall.m_scheme.m_faceEdge = 1;
    wall.m_scheme.m_markedEdge = 1;
    wall.m_scheme.m_faceFill = RGB(255, 255, 255);
    wall.m_scheme.m_markedFill = light.GetColorRef();
    wall.m_scheme.m_faceOutline = grey.GetColorRef();
    wall.m_scheme.m_markedOutline = grey.GetColorRef();

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            tile* cell = wall.AddTile(2 * c + 1, 2 * r + 1, 2, 2);
            if ((c == 0 && settings.headerColumn) || (r == 0 && settings.headerRow)) {
                cell->m_shape = 2;
                cell->m_faceFill.Assign(header);
                cell->m_faceTextColour.Assign(grey);
                cell->m_markedTextColour.Assign(grey);
                cell->m_group = r == 0 ? 1 : 2;
                cell->UpdateShades();
            }
            cell->m_sharedStyle = 1;
        }
    }

    // Blank entries count too: they keep their row empty.
    std::array<int, kEntryGroups> placed{};
    for (const wiztile& entry : settings.entries) {
        if (entry.group >= kEntryGroups)
            continue;
        const int k = placed[entry.group]++;
        tile* cell = wall.GetTileAtOrigin(2 * entry.group + 1, 2 * k + 1);
        if (!cell)
            continue;
        entry.ApplyToTile(*cell);
        if (!cell->m_markedText.isEmpty())
            cell->m_sharedStyle = 0;
        if (entry.role != kRoleRight && entry.role != kRoleWrong)
            continue;
        // The tile keeps the role so that reading the table back finds which cells are right.
        cell->m_code = entry.role;
        if (CSketchArea* layer = cell->GetMarkedLayer()) {
            layer->DetachAll();
            layer->SetRect(CRect(0, 0, kLayerWidth, kLayerHeight));
            const float x1 = kLayerWidth / 5.0f;
            const float y1 = kLayerHeight / 5.0f;
            const float x2 = 4 * kLayerWidth / 5.0f;
            const float y2 = 4 * kLayerHeight / 5.0f;
            if (entry.role == kRoleRight)
                layer->AddObject(std::make_unique<CSketchTick>(layer, x1, y1, x2, y2));
            else
                layer->AddObject(std::make_unique<CSketchDiagonalCross>(layer, x1, y1, x2, y2));
        }
        cell->m_sharedDrawing = 0;
    }

    if (settings.headerColumn && settings.headerRow) {
        tile* corner = wall.GetTileAtOrigin(1, 1);
        if (corner && corner->m_faceText.isEmpty())
            corner->m_shown = 0;
    }
    return true;
}
