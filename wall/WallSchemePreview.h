#pragma once
// The scheme gallery's previews drawn with a real wall: one 1 x 1 tile reading "abc", the scheme
// applied to the whole wall, its face drawn into one strip and its marked face into the other.

#include "wall/SchemeLibrary.h"
#include "wall/Wall.h"

class CWallSchemePreview : public CSchemePreviewPainter {
public:
    explicit CWallSchemePreview(const QString& folder = QString());
    void PaintPreview(const CScheme& scheme, const CRect& cell, QImage& faceStrip,
                      QImage& markedStrip) override;

private:
    CWall m_wall;
    tile* m_tile = nullptr;
};
