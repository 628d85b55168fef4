#pragma once
// The polygon shapes of the shape gallery, the two marks and the block arrows. Each is defined by
// a drag from a fixed corner to the pointer and rebuilds all its points from those two corners
// whenever the pointer moves; the points are the vertices in drawing order.

#include "wall/SketchObject.h"

class CSketchPolygon : public CSketchRect {
public:
    // The common start: the main window's pen style (pen and brush), n points on (x, y).
    void InitPoints(CSketchArea* area, float x, float y, int n);
    void CopyAttributes(const CSketchObject* source) override;
    void Draw(QPainter* g, CPoint offset) override;

protected:
    CSketchPolygon() = default;
    // A box layout: the fixed corner's x is read from point xFrom and its y from point yFrom,
    // and point i becomes (x0 + fx * w, y0 + fy * h) for the i-th fraction pair.
    struct Fraction {
        float fx;
        float fy;
    };
    void BuildFromLayout(float x, float y, int xFrom, int yFrom, const Fraction* layout, int n);
    // The style of a wizard mark, after its shape is built.
    void ApplyMarkStyle(float width, int lineColour, uint8_t alpha, int fillColour);

    // Where the drag began; block arrows measure their axis from it.
    Gdiplus::PointF m_start;
    bool m_hasStart = false;
};

// Declares a polygon kind with its type code and the positional constructor.
#define ZK_POLYGON_KIND(Name, code)                                                                          \
    class Name : public CSketchPolygon {                                                                     \
    public:                                                                                                  \
        Name() = default;                                                                                    \
        Name(CSketchArea* area, float x, float y);                                                           \
        std::unique_ptr<CSketchObject> Clone() const override;                                               \
        uint8_t GetTypeCode() const override { return code; }                                                \
        void BuildShape(float x, float y) override;                                                          \
        int GetFitTurnCount() const override;                                                                \
        int GetFitTurnDivisor() const override;                                                              \
    }

ZK_POLYGON_KIND(CSketchParallel, 5);
ZK_POLYGON_KIND(CSketchTrapezium, 6);
ZK_POLYGON_KIND(CSketchDiamond, 7);
ZK_POLYGON_KIND(CSketchPentagon, 10);
ZK_POLYGON_KIND(CSketchHexagon, 11);
ZK_POLYGON_KIND(CSketchIsoTriangle, 12);
ZK_POLYGON_KIND(CSketchRightTriangle, 13);
ZK_POLYGON_KIND(CSketchCross, 14);
ZK_POLYGON_KIND(CSketchOctagon, 15);
ZK_POLYGON_KIND(CSketchUpArrow, 18);
ZK_POLYGON_KIND(CSketchDownArrow, 19);

// The kinds the activity wizard also makes ready-styled from one corner to the other.
#define ZK_MARK_KIND(Name, code)                                                                             \
    class Name : public CSketchPolygon {                                                                     \
    public:                                                                                                  \
        Name() = default;                                                                                    \
        Name(CSketchArea* area, float x, float y);                                                           \
        Name(CSketchArea* area, float x, float y, float x2, float y2);                                       \
        std::unique_ptr<CSketchObject> Clone() const override;                                               \
        uint8_t GetTypeCode() const override { return code; }                                                \
        void BuildShape(float x, float y) override;                                                          \
    }

ZK_MARK_KIND(CSketchRightArrow, 16);
ZK_MARK_KIND(CSketchLeftArrow, 17);
ZK_MARK_KIND(CSketchTick, 24);
ZK_MARK_KIND(CSketchDiagonalCross, 25);

#undef ZK_POLYGON_KIND
#undef ZK_MARK_KIND
