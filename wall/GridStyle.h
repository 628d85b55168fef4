#pragma once
// A block pattern of a wall: tiles columnSpan x rowSpan cells large that start at columns and rows
// congruent to the offsets. The wall scores candidate patterns for a clicked empty cell so that a
// new tile follows the pattern the existing tiles already have (CWall::ChooseGridStyle).

#include <cstdint>

struct gridstyle {
    int32_t m_columnSpan = 1;
    int32_t m_rowSpan = 1;
    int32_t m_columnOffset = 0;
    int32_t m_rowOffset = 0;
    int32_t m_score = 0;

    // The same pattern: spans and offsets equal; the score does not count.
    bool IsSameStyle(const gridstyle& other) const {
        return m_columnSpan == other.m_columnSpan && m_rowSpan == other.m_rowSpan &&
               m_columnOffset == other.m_columnOffset && m_rowOffset == other.m_rowOffset;
    }
};
