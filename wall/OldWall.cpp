/*
 * Turns a column and row into a cell record, with one bounds check behind both lookups.
 */
#include "wall/OldWall.h"

COldCell* COldWall::Cell(int column, int row) {
    if (column < 0 || column >= kStride || row < 0 || row >= kStride)
        return nullptr;
    return &m_cells[CellIndex(column, row)];
}

const COldCell* COldWall::Cell(int column, int row) const {
    return const_cast<COldWall*>(this)->Cell(column, row);
}
