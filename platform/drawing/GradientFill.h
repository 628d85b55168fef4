#pragma once
// Linear gradient fills drawn straight into an image, to the pixel as the raster paint engine
// draws them, but without its colour tables. The engine keeps those in one cache for the whole
// program, behind one lock that every fill with a gradient takes: tiles rendered on several
// threads at once spend most of their time waiting there. Here each thread keeps its own tables.

#include <QLinearGradient>
#include <QPainter>
#include <functional>

// How the engine rasterizes the shape a fill covers.
enum class GradientShape {
    Rect, // a rectangle given to fillRect
    Path, // any other outline (fillPath, drawEllipse, drawPolygon, ...)
};

// Fills what fill(painter, brush) covers with the gradient, as fill(g, gradient) would, and
// answers true; answers false, having drawn nothing, where the painter's state or the shape is not
// one reproduced here (the caller then fills with the gradient brush). bounds holds the shape in
// the painter's coordinates. fill must only fill: it is called with a plain brush on another
// painter to learn the shape's coverage.
bool FillGradientDirect(QPainter& g, const QLinearGradient& gradient, GradientShape shape,
                        const QRectF& bounds, const std::function<void(QPainter&, const QBrush&)>& fill);

// The same for a path: its coverage comes from the outline rasterizer itself.
bool FillGradientDirect(QPainter& g, const QLinearGradient& gradient, const QPainterPath& path);

// Runs job(0) .. job(jobs - 1), each once, on other threads, and returns when all are done.
using FillSplitter = std::function<void(int jobs, const std::function<void(int)>& job)>;
// Lets large fills asked on the application's own thread be shared out by rows, each row drawn as
// in one piece (the page's background, drawn while other threads fit texts); without one, every
// fill is drawn by the thread that asks. Set on the application's own thread.
void SetGradientFillSplitter(FillSplitter splitter);

// Fills the rectangle or the path with the gradient: directly where that is reproduced, else
// through the painter.
void FillRectWithGradient(QPainter& g, const QRectF& rect, const QLinearGradient& gradient);
void FillPathWithGradient(QPainter& g, const QPainterPath& path, const QLinearGradient& gradient);
