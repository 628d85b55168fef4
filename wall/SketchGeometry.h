#pragma once
// The float geometry of the drawing objects (points, sizes and rectangles in layer coordinates)
// and the small helpers that the geometry, the recogniser and the drawing share.

#include "platform/Types.h"

namespace Gdiplus {
struct Rect {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool operator==(const Rect&) const = default;
};
struct PointF {
    float X = 0.0f;
    float Y = 0.0f;
    bool operator==(const PointF&) const = default;
};
struct SizeF {
    float Width = 0.0f;
    float Height = 0.0f;
    bool operator==(const SizeF&) const = default;
};
struct RectF {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    bool operator==(const RectF&) const = default;
};
} // namespace Gdiplus

// Degrees per radian, as the drawing transforms use it.
constexpr double kDegreesPerRadian = 57.295779513082;
// The starting rotation of lines and strokes: -pi/2 as a float.
constexpr float kStrokeStartRotation = -1.5707964f;

// x * x as a float.
float Square(float x);
float DistanceSquared(const Gdiplus::PointF& a, const Gdiplus::PointF& b);
// Given the square of one side of a triangle and the lengths of the other two: the cosine of the
// angle between those two.
float CosineFromSides(float aSquared, float b, float c);
// Truncation toward zero as a whole pixel; NaN gives 0 and values beyond the int range are
// clamped, where a plain cast would be undefined.
int32_t TruncateToInt(double value);
// How far from point i of a polyline drawn with this width and mitred joins its ink can reach: half
// the width along a segment (the corner of a square cap at an end), more at a sharp corner (the mitre tip),
// never beyond the mitre limit in whole widths. A repeated point counts as the sharpest corner.
double PolylineInkReach(const Gdiplus::PointF* points, int count, int i, double width, double miterLimit);
