// The wall's background layer and its two off-screen buffers.

#include "wall/Wall.h"

#include "platform/Colour.h"
#include "platform/drawing/Fonts.h"
#include "platform/drawing/Gradients.h"
#include "platform/drawing/ImageFill.h"
#include "platform/drawing/LinearFill.h"
#include "wall/PixelRatio.h"
#include "wall/RenderThreads.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/TileShapes.h"
#include "wall/WallDrawing.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// The fixed pattern colours of the background styles: light and dark variant of five hues.
struct PatternColours {
    enum Hue { Red, Green, Yellow, Blue, Grey };
    QColor light[5];
    QColor dark[5];
};

const PatternColours& Patterns() {
    static const PatternColours table = [] {
        PatternColours p;
        p.light[PatternColours::Red] = QColor(220, 40, 60);
        p.dark[PatternColours::Red] = QColor(183, 30, 45);
        p.light[PatternColours::Green] = QColor(60, 220, 40);
        p.dark[PatternColours::Green] = QColor(45, 183, 30);
        p.light[PatternColours::Yellow] = QColor(255, 236, 64);
        p.dark[PatternColours::Yellow] = QColor(234, 210, 0);
        p.light[PatternColours::Blue] = QColor(40, 60, 220);
        p.dark[PatternColours::Blue] = QColor(30, 45, 183);
        p.light[PatternColours::Grey] = QColor(220, 220, 220);
        p.dark[PatternColours::Grey] = QColor(183, 183, 183);
        return p;
    }();
    return table;
}

QColor Opaque(const CColour& c) {
    return QColor(c.GetRed(), c.GetGreen(), c.GetBlue());
}

// Whole-page buffers given up by a page, for the next page drawn at the same size: a fresh
// picture of a full screen costs the system's work of handing out every page of its memory, a
// kept one is only filled again. Pages are drawn one after another, so two of them are enough.
std::mutex g_spareMutex;
QImage g_spare[2];

void KeepBuffer(QImage&& image) {
    if (image.isNull() || !image.isDetached())
        return; // shared with someone else: theirs to keep
    std::lock_guard lock(g_spareMutex);
    for (QImage& slot : g_spare) {
        if (slot.isNull()) {
            slot = std::move(image);
            return;
        }
    }
    g_spare[0] = std::move(image);
}

// A drawing picture of w x h logical pixels at the ratio; its pixels are left for the caller to fill.
QImage TakeBuffer(int w, int h, qreal ratio) {
    {
        std::lock_guard lock(g_spareMutex);
        for (QImage& slot : g_spare) {
            const QSize pixels = ratio == 1.0 ? QSize(w, h) : QSize(qCeil(w * ratio), qCeil(h * ratio));
            if (!slot.isNull() && slot.size() == pixels && slot.devicePixelRatio() == ratio) {
                QImage image = std::move(slot);
                slot = QImage();
                return image;
            }
        }
    }
    return MakeDrawingImage(w, h, ratio);
}

// Rows of the background drawn by one painter when it is drawn in bands side by side: few enough
// that the painter fills them on its own thread (Qt shares out the rows of larger fills to other
// threads, which are then busy with the other bands).
constexpr int kBandRows = 64;

// Whether the area of picture holds the pixels of was (a copy of an area of its size).
bool SameBackgroundPixels(const QImage& picture, const QRect& area, const QImage& was) {
    const size_t bytes = size_t(area.width()) * size_t(picture.depth() / 8);
    for (int y = 0; y < area.height(); ++y)
        if (std::memcmp(picture.constScanLine(area.top() + y) +
                            size_t(area.left()) * size_t(picture.depth() / 8),
                        was.constScanLine(y), bytes) != 0)
            return false;
    return true;
}

} // namespace

CRect CWall::CellRect(const CRect& rect, int n, int r) const {
    const int W = rect.Width();
    const int H = rect.Height();
    const int C = GridColumns();
    const int R = GridRows();
    return CRect(W * n / C + rect.left, H * r / R + rect.top, W * (n + 1) / C + rect.left,
                 H * (r + 1) / R + rect.top);
}

void CWall::CreateBuffers(const CRect& r, const CWallDrawContext& context, qreal ratio,
                          const CRect& paintedNext) {
    const int w = std::max(0, int(r.Width()));
    const int h = std::max(0, int(r.Height()));
    m_bufferOrigin = r.TopLeft();
    if (m_pixelRatio != ratio || m_wideScriptFont != context.wideScriptFont) {
        // The tiles' renders are made again at the new ratio, or in the other font.
        for (tile* t : Tiles())
            t->ReleaseCache();
    }
    m_pixelRatio = ratio > 0 ? ratio : 1.0;
    m_wideScriptFont = context.wideScriptFont;
    m_wallLayer = WallLayerRecord();
    m_backgroundBuffer = TakeBuffer(w, h, m_pixelRatio);
    m_wallBuffer = TakeBuffer(w, h, m_pixelRatio);
    const QColor fill = context.desktopOverlay ? ToQColor(kOverlayGrey) : QColor(Qt::black);
    // Filling a page-sized picture costs about as much as drawing the page's background.
    const bool paintedWhole = paintedNext == r && m_pixelRatio == 1.0;
    if (!paintedWhole)
        m_wallBuffer.fill(fill);
    if (!paintedWhole || !BackgroundCoversAll(context))
        m_backgroundBuffer.fill(QColor(Qt::black));
    m_buffersStale = 0;
}

bool CWall::BackgroundCoversAll(const CWallDrawContext& context) {
    if (context.desktopOverlay)
        return true; // the overlay's grey
    if (m_background.CanDraw())
        return false; // a picture may leave margins
    // The styles that fill the whole rectangle, or every cell of the grid (the cells share the
    // rectangle out whole), with opaque colours; the radial ones leave the corners, styles from 20
    // paint nothing.
    return m_gradient <= 7 || (m_gradient >= 10 && m_gradient <= 19);
}

void CWall::RenderToDC(const CRect& r, const CWallDrawContext& context) {
    if (m_backgroundBuffer.isNull())
        return;
    // The renders of tiles that show what lies behind them hold the background they were drawn
    // over: where it changes under one (ink on the page's own layer), the tile is drawn again.
    struct Behind {
        tile* t;
        QRect pixels;
        QImage was;
    };
    std::vector<Behind> behind;
    const QRect buffer = m_backgroundBuffer.rect();
    for (tile* t : Tiles()) {
        if (!t->NeedsBackground() || !(t->m_faceCacheValid || t->m_markedCacheValid || t->m_coverCacheValid))
            continue;
        const QRect pixels = QRectF((t->m_rect.left - m_bufferOrigin.x) * m_pixelRatio,
                                    (t->m_rect.top - m_bufferOrigin.y) * m_pixelRatio,
                                    t->m_rect.Width() * m_pixelRatio, t->m_rect.Height() * m_pixelRatio)
                                 .toAlignedRect() &
                             buffer;
        if (!pixels.isEmpty())
            behind.push_back({t, pixels, m_backgroundBuffer.copy(pixels)});
    }
    if (!DrawBackgroundInBands(r, context)) {
        QPainter g(&m_backgroundBuffer);
        g.translate(-m_bufferOrigin.x, -m_bufferOrigin.y);
        DrawBackground(g, r, context);
    }
    for (const Behind& b : behind)
        if (!SameBackgroundPixels(m_backgroundBuffer, b.pixels, b.was))
            b.t->Invalidate();
}

bool CWall::DrawBackgroundInBands(const CRect& r, const CWallDrawContext& context) {
    QImage& buffer = m_backgroundBuffer;
    if (m_pixelRatio != 1.0 || buffer.devicePixelRatio() != 1.0 ||
        buffer.format() != QImage::Format_ARGB32_Premultiplied || buffer.height() <= kBandRows)
        return false;
    // A background picture makes its render when first drawn: it is drawn whole.
    const bool overlay = context.desktopOverlay;
    if (!overlay && m_background.CanDraw())
        return false;
    // The page's drawing layer, in pixels of the whole buffer.
    const CRect device(r.left - m_bufferOrigin.x, r.top - m_bufferOrigin.y, r.right - m_bufferOrigin.x,
                       r.bottom - m_bufferOrigin.y);
    if (m_sketch && !m_sketch->PrepareToDrawInParts(device))
        return false;
    const int width = buffer.width();
    const int height = buffer.height();
    const qsizetype stride = buffer.bytesPerLine();
    // Its own pixels first: another holder of the picture keeps what it holds.
    uchar* pixels = buffer.bits();
    // The same parts whatever the number of threads. Each part is drawn on the whole picture, by a
    // painter of its own cut to the part's rows, so that every pixel comes out as from one painter.
    const std::vector<QRect> parts = BackgroundParts(width, height);
    RenderThreads::ForEachTogether(int(parts.size()), [&](int index) {
        const QRect& part = parts[size_t(index)];
        QImage whole(pixels, width, height, stride, buffer.format());
        QPainter g(&whole);
        g.setClipRect(part);
        g.translate(-m_bufferOrigin.x, -m_bufferOrigin.y);
        DrawBackgroundFill(g, r, overlay, part.translated(m_bufferOrigin.x, m_bufferOrigin.y));
        if (m_sketch) {
            g.save();
            m_sketch->DrawHighlights(&g, device, &part);
            m_sketch->Draw(&g, device, &part);
            g.restore();
        }
    });
    QPainter g(&buffer);
    g.translate(-m_bufferOrigin.x, -m_bufferOrigin.y);
    DrawBackgroundMarks(g, r, context);
    return true;
}

std::vector<QRect> CWall::BackgroundParts(int width, int height) const {
    // Bands of the page's rows. Where the drawing layer's curves reach the next band as much as
    // the rows before it, the two are drawn as one: a pen stroke zigzagging over a few bands had
    // almost all its curves stroked again for each band, when stroking them once costs as much as
    // one band.
    struct Part {
        QRect rows;
        int curves = 0;
    };
    std::vector<Part> parts;
    for (int top = 0; top < height; top += kBandRows) {
        const QRect band(0, top, width, std::min(kBandRows, height - top));
        const int curves = m_sketch ? m_sketch->CurvesDrawnIn(band) : 0;
        if (!parts.empty() && curves > 0 && parts.back().curves > 0) {
            Part& last = parts.back();
            const int joined = m_sketch->CurvesDrawnIn(last.rows | band);
            if (joined * 4 < (last.curves + curves) * 3) {
                last = {last.rows | band, joined};
                continue;
            }
        }
        parts.push_back({band, curves});
    }
    // The dearest first, so that the part that takes longest is not begun last.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Part& a, const Part& b) { return a.curves > b.curves; });
    std::vector<QRect> rows;
    rows.reserve(parts.size());
    for (const Part& part : parts)
        rows.push_back(part.rows);
    return rows;
}

bool CWall::CellOwners(const CRect& r, std::vector<int>* owners) const {
    const int C = m_columns;
    const int R = m_rows;
    if (C < 1 || R < 1 || int64_t(C) * R > (int64_t(1) << 20))
        return false;
    owners->assign(size_t(C) * size_t(R), -1);
    for (qsizetype i = 0; i < Tiles().size(); ++i) {
        const tile* t = Tiles()[i];
        if (t->m_column < 0 || t->m_row < 0 || t->m_columnSpan < 1 || t->m_rowSpan < 1 ||
            int64_t(t->m_column) + t->m_columnSpan > C || int64_t(t->m_row) + t->m_rowSpan > R)
            return false;
        if (t->m_rect != t->LaidOutRect(r, C, R))
            return false;
        for (int c = t->m_column; c < t->m_column + t->m_columnSpan; ++c) {
            for (int row = t->m_row; row < t->m_row + t->m_rowSpan; ++row) {
                int& cell = (*owners)[size_t(c) * size_t(R) + size_t(row)];
                if (cell >= 0)
                    return false;
                cell = int(i);
            }
        }
    }
    return true;
}

qsizetype CWall::CellsTaken(const CRect& r) const {
    std::vector<int> owners;
    if (!CellOwners(r, &owners))
        return -1;
    return std::count_if(owners.begin(), owners.end(), [](int owner) { return owner >= 0; });
}

bool CWall::TilesFillGrid(const CRect& r) const {
    return !Tiles().isEmpty() && CellsTaken(r) == qsizetype(m_columns) * m_rows;
}

void CWall::BlitBuffer(QPainter& target, const CRect& r) const {
    if (m_backgroundBuffer.isNull())
        return;
    if (TilesFillGrid(r))
        return;
    target.save();
    target.setCompositionMode(QPainter::CompositionMode_Source);
    DrawImagePart(target, QPointF(r.left, r.top), m_backgroundBuffer,
                  QRectF(r.left - m_bufferOrigin.x, r.top - m_bufferOrigin.y, r.Width(), r.Height()));
    target.restore();
}

bool CWall::BackgroundShowsSelection() const {
    if (m_backgroundFramed)
        return true;
    const CSketchArea* own = m_sketch.get();
    return own && std::any_of(m_selectedObjects.begin(), m_selectedObjects.end(),
                              [own](const CSketchObject* o) { return o->m_area == own; });
}

void CWall::ReleaseBuffers() {
    // A page left keeps no more than it had when opened: its pictures are read again when it is
    // next drawn.
    for (tile* t : Tiles()) {
        t->ReleaseCache();
        t->ReleasePictures();
    }
    m_background.ReleaseDecoded();
    m_wallLayer = WallLayerRecord();
    KeepBuffer(std::move(m_backgroundBuffer));
    KeepBuffer(std::move(m_wallBuffer));
    m_backgroundBuffer = QImage();
    m_wallBuffer = QImage();
    m_buffersStale = 1;
}

void CWall::DrawBackground(QPainter& g, const CRect& r, const CWallDrawContext& context) {
    DrawBackgroundFill(g, r, context.desktopOverlay);
    if (m_sketch) {
        // The layer draws in device pixels of the surface (it resets the painter's transform).
        const QPoint offset = g.transform().map(QPoint(r.left, r.top));
        const CRect device(offset.x(), offset.y(), offset.x() + r.Width(), offset.y() + r.Height());
        g.save();
        m_sketch->DrawHighlights(&g, device);
        m_sketch->Draw(&g, device);
        g.restore();
    }
    DrawBackgroundMarks(g, r, context);
}

void CWall::DrawBackgroundFill(QPainter& g, const CRect& r, bool overlay, const QRect& shown) {
    if (overlay) {
        g.fillRect(r.ToQRect(), ToQColor(kOverlayGrey));
    } else if (m_background.CanDraw()) {
        // A background picture whose file is missing or damaged leaves the wall's own colour.
        if (m_background.GetAspectMode() == CwImage::AspectFit)
            DrawGradient(g, r);
        m_background.Draw(g, r, false, nullptr);
    } else {
        DrawGradient(g, r, shown);
    }
}

void CWall::DrawBackgroundMarks(QPainter& g, const CRect& r, const CWallDrawContext& context) {
    if (m_sketch) {
        // The frames of the selected drawing objects of the page's own layer, in device pixels.
        g.save();
        g.resetTransform();
        m_backgroundFramed = CWallDrawingOps(*this).DrawSketchSelectionFrames(&g, m_sketch.get()) > 0;
        g.restore();
    } else {
        m_backgroundFramed = false;
    }

    if (context.sessionIdle && (m_showGrid || m_modeGrid)) {
        const int W = r.Width();
        const int H = r.Height();
        const int C = GridColumns();
        const int R = GridRows();
        const int s = std::min(W / C, H / R);
        const int arm = std::max(1, s / 8);
        g.save();
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setPen(QPen(QColor(128, 128, 128, 75), 1));
        for (int i = 1; i < C; ++i) {
            const int x = W * i / C + r.left;
            for (int j = 1; j < R; ++j) {
                const int y = H * j / R + r.top;
                g.drawLine(x - arm, y, x + arm, y);
                g.drawLine(x, y - arm, x, y + arm);
            }
        }
        g.restore();
    }
}

void CWall::DrawGradient(QPainter& g, const CRect& r, const QRect& shown) {
    const PatternColours& p = Patterns();
    const int C = GridColumns();
    const int R = GridRows();
    const int W = r.Width();
    const int H = r.Height();
    const QColor light = Opaque(m_lightShade);
    const QColor dark = Opaque(m_darkShade);
    const QRectF area(r.left, r.top, W, H);

    // Fills every cell with the colour pattern(n, r, odd) gives.
    auto cells = [&](auto pattern) {
        for (int n = 0; n < C; ++n) {
            for (int row = 0; row < R; ++row) {
                const QRect cell = CellRect(r, n, row).ToQRect();
                if (shown.isEmpty() || cell.intersects(shown))
                    g.fillRect(cell, pattern(n, row, (n + row) % 2 != 0));
            }
        }
    };
    auto pick = [&p](int hue, bool odd) { return odd ? p.light[hue] : p.dark[hue]; };
    using H5 = PatternColours;

    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    switch (m_gradient) {
    case 0:
        g.fillRect(r.ToQRect(), Opaque(m_colour));
        break;
    case 1:
        cells([&](int, int, bool odd) { return odd ? light : dark; });
        break;
    case 2:
        for (int n = 0; n < C; ++n) {
            const CRect cell = CellRect(r, n, 0);
            g.fillRect(CRect(cell.left, r.top, cell.right, r.bottom).ToQRect(), n % 2 ? light : dark);
        }
        break;
    case 3:
        for (int row = 0; row < R; ++row) {
            const CRect cell = CellRect(r, 0, row);
            g.fillRect(CRect(r.left, cell.top, r.right, cell.bottom).ToQRect(), row % 2 ? light : dark);
        }
        break;
    case 4:
    case 5:
    case 6:
    case 7: {
        const bool vertical = m_gradient <= 5;
        const bool darkFirst = m_gradient == 4 || m_gradient == 6;
        FillRectWithGradient(
            g, area,
            MakeLinearGradient(area, darkFirst ? dark : light, darkFirst ? light : dark,
                               vertical ? LinearGradientMode::Vertical : LinearGradientMode::Horizontal));
        break;
    }
    case 8:
    case 9: {
        const int q = std::max(W, H) * 3 / 4;
        const QPointF centre(W / 2 + r.left, H / 2 + r.top);
        QRadialGradient gradient(centre, std::max(q, 1));
        gradient.setColorAt(0, m_gradient == 8 ? dark : light);
        gradient.setColorAt(1, m_gradient == 8 ? light : dark);
        QPainterPath circle;
        circle.addEllipse(QRectF(centre.x() - q, centre.y() - q, 2 * q, 2 * q));
        g.setClipPath(circle, Qt::IntersectClip);
        g.fillRect(area, gradient);
        break;
    }
    case 10:
    case 11: {
        const auto mode = m_gradient == 10 ? LinearGradientMode::Horizontal : LinearGradientMode::Vertical;
        FillRectWithGradient(g, area,
                             MakeLinearGradient(area, dark, light, mode, BellShapeBlend(0.5f, 1.0f)));
        break;
    }
    case 12:
        cells([&](int, int row, bool odd) { return pick(row < R / 2 ? H5::Green : H5::Red, odd); });
        break;
    case 13:
        cells([&](int n, int row, bool odd) {
            return pick(n < C / 2 ? H5::Grey : (row < R / 2 ? H5::Green : H5::Red), odd);
        });
        break;
    case 14:
    case 15: {
        const int a = (C + 1) / 3;
        cells([&](int n, int row, bool odd) {
            if (m_gradient == 15 && row < R / 2)
                return pick(H5::Grey, odd);
            return pick(n < a ? H5::Red : (n >= C - a ? H5::Green : H5::Yellow), odd);
        });
        break;
    }
    case 16:
    case 17: {
        const int a = (C + 1) / 4;
        const int b = (R + 1) / 4;
        cells([&](int n, int row, bool odd) {
            if (m_gradient == 17 && a <= n && n < C - a && b <= row && row < R - b)
                return pick(H5::Grey, odd);
            const bool left = n < C / 2;
            const bool top = row < R / 2;
            return pick(left ? (top ? H5::Green : H5::Blue) : (top ? H5::Yellow : H5::Red), odd);
        });
        break;
    }
    case 18:
        for (int n = 0; n < C; ++n) {
            const CColour hue(float(n * 360 / C), 0.8f, 0.8f);
            const CRect cell = CellRect(r, n, 0);
            g.fillRect(CRect(cell.left, r.top, cell.right, r.bottom).ToQRect(), Opaque(hue));
        }
        break;
    case 19:
        cells([&](int n, int row, bool) {
            const float value = float(double(R - row + 1) * 0.8 / double(R + 1));
            return Opaque(CColour(float(n * 360 / C), 0.8f, value));
        });
        break;
    default:
        break; // styles 20 and above paint nothing
    }
    g.restore();
}
