// The track kind: the entries one a cell along one edge of the wall, and one large hidden end tile
// over the rest, whose cover shows the end picture. The games find the track's cells and its end
// by their role codes.

#include "wall/Image.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <algorithm>

namespace {

// One cell an entry along an edge of at most 40 cells.
constexpr int kMaxTrackEntries = CWall::kMaxGrid;
// The track is never narrower than this across.
constexpr int kMinimumDepth = 5;

constexpr int kRoleTrackEntry = 301;
constexpr int kRoleTrackEnd = 302;

enum TrackSide { LeftEdge = 1, RightEdge = 2, TopEdge = 3, BottomEdge = 4 };

} // namespace

bool GenerateTrack(CWall& wall, CWizardSettings& settings) {
    wall.DetachAllTiles();
    settings.CollectEntries(-1);
    // Entries beyond what one edge holds are left out.
    const int n = std::min(int(settings.workEntries.size()), kMaxTrackEntries);
    if (n == 0)
        return false;

    const int side = settings.trackSide;
    const int depth = std::max(n, kMinimumDepth);
    if (side == LeftEdge || side == RightEdge) {
        wall.m_rows = n;
        wall.m_columns = depth;
    } else if (side == TopEdge || side == BottomEdge) {
        wall.m_columns = n;
        wall.m_rows = depth;
    } else {
        // No edge to run along: nothing is placed, the grid stays as it was.
        return true;
    }

    for (int i = 0; i < n; ++i) {
        int column = i;
        int row = i;
        switch (side) {
        case LeftEdge:
            column = 0;
            break;
        case RightEdge:
            column = wall.m_columns - 1;
            break;
        case TopEdge:
            row = 0;
            break;
        default:
            row = wall.m_rows - 1;
            break;
        }
        tile* t = wall.AddTile(column, row, 1, 1);
        settings.workEntries[i].ApplyToTile(*t);
        t->m_code = kRoleTrackEntry;
    }

    tile* end = nullptr;
    switch (side) {
    case LeftEdge:
        end = wall.AddTile(1, 0, wall.m_columns - 1, wall.m_rows);
        break;
    case RightEdge:
        end = wall.AddTile(0, 0, wall.m_columns - 1, wall.m_rows);
        break;
    case TopEdge:
        end = wall.AddTile(0, 1, wall.m_columns, wall.m_rows - 1);
        break;
    default:
        end = wall.AddTile(0, 0, wall.m_columns, wall.m_rows - 1);
        break;
    }
    end->m_shown = 0;
    if (settings.MayOpenPicture(settings.trackEndText)) {
        // An empty path or a file that does not load leaves the cover without picture.
        end->m_coverPicture.SetFolder(wall.m_folder);
        if (!end->m_coverPicture.Load(settings.trackEndText, CwImage::AspectFit))
            end->m_coverPicture.Clear();
    } else {
        // A path read from an activity file that may not be opened: kept, shown empty.
        end->m_coverPicture.SetUnopenedFile(CwImage::AspectFit, settings.trackEndText);
    }
    end->m_code = kRoleTrackEnd;
    end->m_group = 1;
    return true;
}
