#pragma once
// What the wall knows of a pupil's chip: where it stands and how large it is drawn. The wall lays
// chips out on the tiles and free cells they stand on; the session engine's chip derives from this
// and gives it its meaning.

#include "platform/Types.h"

// A chip's hold on the tile it stands on: none; carrying it along (a team mate's grab handed on);
// holding it, first of the tile's chips, with the others waiting behind it.
enum class TileHold : int32_t { None = 0, Carrying = 1, Holding = 2 };

class CWallChip {
public:
    // Position on the wall and drawn size, in wall pixels.
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_size = 0;
    // Set whenever position or size changes, so the view can repaint the chip.
    int32_t m_moved = 0;
    // An earlier chip of the same list holds the tile, so this one waits behind it.
    BYTE m_behindHolder = 0;
    // The grid cell the chip lies on.
    int32_t m_column = 0;
    int32_t m_row = 0;
    // The grab game gives the first chip on every tile its hold.
    TileHold m_holdState = TileHold::None;
};
