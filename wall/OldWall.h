#pragma once
// A wall of the older activity file layouts: a fixed 41 x 41 grid of cell records instead of a tile
// list. It lives only while such a file is read; the loaders fill it field by field and build a
// CWall with tiles from it.

#include "platform/Types.h"

#include <QString>
#include <array>

// One cell of an old wall: the tile that starts in it, if any.
struct COldCell {
    int32_t m_columnSpan = 0;
    int32_t m_rowSpan = 0;
    int32_t m_pictureAspect = 0; // 0 = no picture
    QString m_pictureName;       // file name in the media folder
    BYTE m_shown = 0;
    BYTE m_marked = 0;
    BYTE m_unused1 = 0;
    BYTE m_markSound = 0;
    BYTE m_showSound = 0;
    BYTE m_clickSound = 0;
    int32_t m_unused2 = 0;
    int32_t m_code = 0;
    QString m_coverText; // or the tile's link when it begins with "http:"
    QString m_unusedText;
    BYTE m_unused3 = 0;
    BYTE m_unused4 = 0;
    QString m_faceText;
    QString m_markedText;
    // Cleared by the conversion for the cells that a spanning tile covers.
    int32_t m_inUse = 1;
};

class COldWall {
public:
    static constexpr int kStride = 41;
    static constexpr int kCellCount = kStride * kStride;

    COldWall() = default;

    // The record of column c and row r; null outside the grid, so a damaged file's position can
    // never reach past the table.
    COldCell* Cell(int column, int row);
    const COldCell* Cell(int column, int row) const;
    static constexpr int CellIndex(int column, int row) { return column * kStride + row; }

    std::array<COldCell, kCellCount> m_cells;
    QString m_folder;
    int32_t m_type = 0;
    int32_t m_rows = 0;
    int32_t m_columns = 0;
    // Read from the file, not used by the conversion.
    int32_t m_unusedValues[7] = {};
    BYTE m_unusedByte = 0;
    int32_t m_value = 0;
    QString m_text;
    int32_t m_backgroundAspect = 0;
    QString m_backgroundName;
    // Read from the file, not used by the conversion.
    BYTE m_unusedBytes[2] = {};
    int32_t m_unusedInt = 0;
    QString m_unusedText;
};
