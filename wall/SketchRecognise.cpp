// Freehand stroke fitting and shape recognition: a finished pen stroke is compared with twelve
// shapes, each placed, turned and scaled to follow the stroke, and the best fits (at most five)
// become the stroke's candidates, best first.

#include "wall/PolygonShapes.h"
#include "wall/SketchObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kFullTurn = 6.2831855f;
// The probe distance in FitError, and also its threshold for stopping.
constexpr float kStep = 1e-6f;
constexpr int kMaxRefinePasses = 10;
constexpr int kMaxCandidates = 5;
constexpr int kMaxFitTurns = 4;

// The squared distance of a stroke point to one outline edge from q to q2. Inside the circle over
// the edge the distance to the edge's line counts, elsewhere the farther end point.
float EdgeDistance(const Gdiplus::PointF& p, const Gdiplus::PointF& q, const Gdiplus::PointF& q2) {
    const float a2 = DistanceSquared(p, q2);
    const float b2 = DistanceSquared(p, q);
    const float c2 = DistanceSquared(q, q2);
    const float a = std::sqrt(a2), b = std::sqrt(b2), c = std::sqrt(c2);
    const float cosAtP = CosineFromSides(c2, a, b);
    // A negative cosine means an obtuse angle at p. The squared sine at q2 then turns the squared
    // distance to q2 into the squared distance to the line: for p at (5, 3) and an edge from (0,
    // 0) to (10, 0), a2 is 34 and the result is 9.
    if (cosAtP < 0.0f) {
        const float cosAtQ2 = CosineFromSides(b2, a, c);
        return a2 * (1.0f - cosAtQ2 * cosAtQ2);
    }
    return std::max(a2, b2);
}

// One step of the local refinement from the slopes on both sides of the current value.
float SlopeStep(float e0, float eA, float eB) {
    // gA is the slope just below the current value and gB the one just above; the step goes to
    // where the slope, carried on in a straight line, reaches zero. Errors of 7, 5 and 4 at minus
    // one step, zero and plus one step give a move of 2 * kStep.
    const float gA = (e0 - eA) / kStep;
    const float gB = (eB - e0) / kStep;
    // Equal slopes never reach zero and would make the division below one by zero.
    if (gA == gB)
        return 0.0f;
    const float t = -kStep * gA / (gB - gA);
    // A step that is not a number would carry the shape off to nowhere.
    return std::isfinite(t) ? t : 0.0f;
}

// Moves and scales the shape so that its bounds cover `target`.
void FitOntoBounds(CSketchObject& shape, const Gdiplus::RectF& target) {
    // The bounds are read as they stand, so the caller recalculates them first. Bounds from 10
    // with width 50 and a target from 30 with width 100 give a move by 20, then a doubling about
    // 30.
    shape.Offset(target.X - shape.m_bounds.X, target.Y - shape.m_bounds.Y);
    if (shape.m_bounds.Width != 0.0f)
        shape.ScaleX(target.Width / shape.m_bounds.Width, target.X);
    if (shape.m_bounds.Height != 0.0f)
        shape.ScaleY(target.Height / shape.m_bounds.Height, target.Y);
}

} // namespace

// The mean is of squared distances, each from a stroke point to its nearest edge, so errors are in
// area units.
float CSketchObject::MeanOutlineDistance(const CSketchObject* stroke) {
    RecalcBounds();
    if (!stroke || stroke->m_points.empty() || m_points.size() < 2)
        return 0.0f;
    double sum = 0.0;
    for (const Gdiplus::PointF& p : stroke->m_points) {
        float best = std::numeric_limits<float>::max();
        // Starting from the last point closes the outline. With two points the one edge is
        // measured in both directions.
        Gdiplus::PointF previous = m_points.back();
        for (const Gdiplus::PointF& current : m_points) {
            best = std::min(best, EdgeDistance(p, previous, current));
            previous = current;
        }
        sum += best;
    }
    return float(sum / double(std::max<size_t>(1, stroke->m_points.size())));
}

// Adjusts the shape in place: x, y, width and height in turn are probed a little to either side,
// and SlopeStep says how far to go. The result is the error of the shape as it is left.
float CSketchObject::FitError(CSketchObject* stroke) {
    auto E = [this, stroke] { return MeanOutlineDistance(stroke); };
    for (int pass = 0; pass < kMaxRefinePasses; ++pass) {
        const float e0 = E();

        Offset(-kStep, 0.0f);
        float eA = E();
        Offset(2.0f * kStep, 0.0f);
        float eB = E();
        const float tx = SlopeStep(e0, eA, eB);
        // After the second probe the shape stands kStep too far right, so that is taken back
        // together with the move.
        Offset(tx - kStep, 0.0f);

        Offset(0.0f, -kStep);
        eA = E();
        Offset(0.0f, 2.0f * kStep);
        eB = E();
        const float ty = SlopeStep(e0, eA, eB);
        Offset(0.0f, ty - kStep);

        ScaleX(0.99999899f, m_centre.X);
        eA = E();
        ScaleX(1.0000020f, m_centre.X);
        eB = E();
        const float tw = SlopeStep(e0, eA, eB);
        // The two probe factors multiply to about 1 + kStep; this one undoes that and adds tw as a
        // fraction of the width, so a tw of 0.01 widens by about one percent.
        ScaleX(tw + 0.99999899f, m_centre.X);

        ScaleY(0.99999899f, m_centre.Y);
        eA = E();
        ScaleY(1.0000020f, m_centre.Y);
        eB = E();
        const float th = SlopeStep(e0, eA, eB);
        ScaleY(th + 0.99999899f, m_centre.Y);

        if (std::fabs(tx) + std::fabs(ty) + std::fabs(tw) + std::fabs(th) < kStep)
            break;
    }
    return E();
}

float CSketchObject::FitToStroke(CSketchObject* stroke) {
    if (!stroke)
        return 0.0f;
    BeginFit(stroke);
    const Gdiplus::RectF S = stroke->m_bounds;
    const int n = std::clamp(GetFitTurnCount(), 1, kMaxFitTurns);
    const int divisor = std::max(1, GetFitTurnDivisor());
    const float turn = kFullTurn / float(divisor);
    float best = 0.0f;
    int bestTurn = 0;
    Gdiplus::RectF bestBounds = m_bounds;
    for (int r = 0; r < n; ++r) {
        const float e = FitError(stroke) + stroke->MeanDistanceTo(this);
        // The first turn is taken whatever its error, which gives best a real value; later ones
        // must be strictly better, so a tie keeps the earlier turn.
        if (r == 0 || e < best) {
            RecalcBounds();
            best = e;
            bestTurn = r;
            bestBounds = m_bounds;
        }
        if (r + 1 < n) {
            Rotate(turn);
            RecalcBounds();
            FitOntoBounds(*this, S);
        }
    }
    // The loop leaves the shape in its last turn. With four turns, a divisor of 4 and turn 1 the
    // best, it goes back two quarter turns, then onto the bounds saved for that turn, as the later
    // turns rescaled it.
    if (n > 1 && bestTurn != n - 1) {
        Rotate(-float((n - 1) - bestTurn) * kFullTurn / float(divisor));
        RecalcBounds();
        FitOntoBounds(*this, bestBounds);
    } else {
        RecalcBounds();
    }
    m_rotation = 0.0f;
    EndFit(stroke);
    return best;
}

float CSketchEllipse::FitToStroke(CSketchObject* stroke) {
    if (!stroke || stroke->m_points.size() < 2)
        return 0.0f;
    // A circle through the stroke's mean point with the root mean square distance as radius.
    const std::vector<Gdiplus::PointF>& pts = stroke->m_points;
    const float n = float(pts.size());
    float mx = 0.0f, my = 0.0f;
    for (const Gdiplus::PointF& p : pts) {
        mx += p.X;
        my += p.Y;
    }
    mx /= n;
    my /= n;
    const Gdiplus::PointF m{mx, my};
    float s = 0.0f;
    for (const Gdiplus::PointF& p : pts)
        s += DistanceSquared(p, m);
    s /= n;
    const float r = std::sqrt(s);
    // Two opposite corners of a square hold the circle. Stroke points at the corners of (0, 0) to
    // (2, 2) give s = 2 and a box from about -0.41 to 2.41 each way.
    m_points.resize(2);
    m_points[0] = {mx - r, my - r};
    m_points[1] = {mx + r, my + r};
    RecalcBounds();
    float spread = 0.0f;
    for (const Gdiplus::PointF& p : pts)
        spread += std::fabs(DistanceSquared(p, m) - s);
    // The mean deviation of the squared distances from s: points all equally far from the mean
    // point give 0.
    return 0.4f * spread / n;
}

int CSketchFreehand::RecogniseShapes() {
    m_candidates.clear();
    // Thinning the points of a clone leaves the drawn stroke as it is.
    std::unique_ptr<CSketchObject> S = Clone();
    if (!S)
        return 0;
    S->SimplifyPoints(5.0f);
    S->RemoveFlatCorners(-0.9f);
    const Gdiplus::RectF B = S->m_bounds;

    const float x = B.X, y = B.Y;
    std::vector<std::unique_ptr<CSketchObject>> shapes;
    shapes.push_back(std::make_unique<CSketchLine>(nullptr, x, y));
    shapes.push_back(std::make_unique<CSketchRect>(nullptr, x, y));
    shapes.push_back(std::make_unique<CSketchParallel>(nullptr, x, y));
    shapes.push_back(std::make_unique<CSketchTrapezium>(nullptr, x, y));
    shapes.push_back(std::make_unique<CSketchDiamond>(nullptr, x, y));
    shapes.push_back(std::make_unique<CSketchEllipse>(nullptr, x, y));
    shapes.push_back(std::make_unique<CSketchIsoTriangle>(nullptr, x, y));
    shapes.push_back(std::make_unique<CSketchRightTriangle>(nullptr, x, y));
    shapes.push_back(std::make_unique<CSketchCross>(nullptr, x, y));
    shapes.push_back(std::make_unique<CSketchOctagon>(nullptr, x, y));
    shapes.push_back(std::make_unique<CSketchPentagon>(nullptr, x, y));
    shapes.push_back(std::make_unique<CSketchHexagon>(nullptr, x, y));

    struct Fit {
        std::unique_ptr<CSketchObject> shape;
        float error;
    };
    std::vector<Fit> kept;
    // The limit is an area like the errors: 400 for a stroke of 100 by 80.
    const float limit = 0.05f * S->m_bounds.Width * S->m_bounds.Height;
    for (std::unique_ptr<CSketchObject>& shape : shapes) {
        shape->Resize(B.X + B.Width, B.Y + B.Height);
        const float e = shape->FitToStroke(S.get());
        // An error that is not a number fails this test too, so none reaches the sort below. A
        // kept shape leaves a null behind in shapes.
        if (e < limit)
            kept.push_back({std::move(shape), e});
    }
    // Neighbour swaps until a pass swaps nothing: equal errors keep their order.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (size_t i = 0; i + 1 < kept.size(); ++i) {
            if (kept[i].error > kept[i + 1].error) {
                std::swap(kept[i], kept[i + 1]);
                swapped = true;
            }
        }
    }
    if (kept.size() > size_t(kMaxCandidates))
        kept.resize(size_t(kMaxCandidates));
    for (Fit& fit : kept)
        m_candidates.push_back(std::move(fit.shape));
    return int(m_candidates.size());
}
