// Painting one tile: the side in view is rendered once into its cached bitmap and afterwards only
// copied, until something invalidates it.

#include "wall/Wall.h"

#include "platform/drawing/CoverageMask.h"
#include "platform/drawing/Fonts.h"
#include "platform/drawing/Gradients.h"
#include "platform/drawing/ImageFill.h"
#include "platform/drawing/PathCoverage.h"
#include "platform/drawing/TextFormat.h"
#include "wall/DrawMode.h"
#include "wall/PixelRatio.h"
#include "wall/RenderThreads.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/TileShapes.h"
#include "wall/WallDrawing.h"
#include "wall/WallSelection.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Whether the text has a character of the scripts beyond U+0530 (Armenian onwards), which a
// system without glyph fallback draws only in the font with the wide character set.
bool HasWideScript(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 1328; });
}

// The tile shapes' masks kept between drawings: a full-screen page's take about 1 MB.
constexpr size_t kMostShapeMaskBytes = size_t(8) << 20;

CoverageMaskStore& KeptShapeMasks() {
    static CoverageMaskStore* store = new CoverageMaskStore; // used by the pool's threads to the end
    return *store;
}

// The translucent colours a picture tile's bevel is drawn with, so the picture shows through.
const QColor kClearGrey(128, 128, 128, 0);
const QColor kHalfWhite(255, 255, 255, 128);
const QColor kHalfBlack(0, 0, 0, 128);

QColor Colour(const CColour& c) {
    return QColor(c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha());
}

// The copy of CopyInto row by row, where that gives the same pixels as drawing the source with the
// source composition: both pictures premultiplied at their own pixels, the painter moved by whole
// pixels and clipped to a rectangle at most, and the target not shared (writing would copy it away
// from the painter). False where it cannot.
bool CopyRows(QPainter& g, int x, int y, const QImage& source, int sx, int sy, int w, int h) {
    QPaintDevice* device = g.device();
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto* target = static_cast<QImage*>(device);
    const QTransform toDevice = g.combinedTransform();
    if (target->format() != QImage::Format_ARGB32_Premultiplied ||
        source.format() != QImage::Format_ARGB32_Premultiplied || target->devicePixelRatio() != 1.0 ||
        source.devicePixelRatio() != 1.0 || !target->isDetached() || g.opacity() != 1.0 ||
        toDevice.type() > QTransform::TxTranslate || toDevice.dx() != std::floor(toDevice.dx()) ||
        toDevice.dy() != std::floor(toDevice.dy()))
        return false;
    const QPoint origin(int(toDevice.dx()), int(toDevice.dy()));
    QRect allowed = target->rect();
    if (g.hasClipping()) {
        const QRegion clip = g.clipRegion();
        if (clip.rectCount() > 1)
            return false;
        allowed &= clip.boundingRect().translated(origin);
    }
    // The part of the source there is, where it lands, within what may change.
    const QRect from = QRect(sx, sy, w, h) & source.rect();
    const QPoint shift = QPoint(x, y) + origin - QPoint(sx, sy);
    const QRect to = from.translated(shift) & allowed;
    if (to.isEmpty())
        return true;
    uchar* bits = target->bits();
    const qsizetype line = target->bytesPerLine();
    for (int row = to.top(); row <= to.bottom(); ++row)
        std::memcpy(bits + row * line + size_t(to.left()) * 4,
                    source.constScanLine(row - shift.y()) + size_t(to.left() - shift.x()) * 4,
                    size_t(to.width()) * 4);
    return true;
}

// A block copy in logical pixels, whatever the pixel ratios of the two pictures.
void CopyInto(QPainter& g, int x, int y, const QImage& source, int sx, int sy, int w, int h) {
    if (CopyRows(g, x, y, source, sx, sy, w, h))
        return;
    g.save();
    g.setCompositionMode(QPainter::CompositionMode_Source);
    DrawImagePart(g, QRectF(x, y, w, h), source, QRectF(sx, sy, w, h));
    g.restore();
}

} // namespace

const QImage& CWall::LinkSymbol() {
    // A 12 x 12 symbol of two chain links on white.
    static const QImage symbol = [] {
        QImage image = MakeDrawingImage(12, 12);
        image.fill(Qt::white);
        QPainter g(&image);
        g.setRenderHint(QPainter::Antialiasing, true);
        g.setPen(QPen(QColor(0, 0, 160), 1));
        g.setBrush(Qt::NoBrush);
        g.drawRect(QRectF(0.5, 0.5, 11, 11));
        g.setPen(QPen(QColor(0, 80, 200), 1.5));
        g.drawRoundedRect(QRectF(2, 2.5, 5, 4), 2, 2);
        g.drawRoundedRect(QRectF(5, 5.5, 5, 4), 2, 2);
        return image;
    }();
    return symbol;
}

void CWall::PaintTile(QPainter& target, tile* t, int blit, DrawMode mode, const QImage* source, int sx,
                      int sy) {
    if (!t)
        return;
    const CRect r = t->m_rect;
    if (t->CurrentCacheValid()) {
        if (!blit)
            return;
    } else {
        RenderTileCache(t, mode, source, sx, sy);
    }
    const QImage& cache = t->CurrentCache();
    if (blit && !cache.isNull())
        CopyInto(target, r.left, r.top, cache, 0, 0, r.Width(), r.Height());

    if (t->m_number >= 1) {
        DrawTileNumber(target, t);
    } else if (m_preview && t->m_number == 0) {
        target.save();
        target.setRenderHint(QPainter::Antialiasing, true);
        target.setPen(QPen(QColor(240, 20, 20), 2));
        target.drawLine(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
        target.drawLine(QPointF(r.left, r.bottom), QPointF(r.right, r.top));
        target.restore();
    }
}

namespace {

// Tiles of at least this many pixels are drawn straight into their own pictures.
constexpr qint64 kDirectRenderPixels = 128 * 128;

// A picture of one tile size with a painter kept open on it, per thread: smaller tiles are
// rendered there and copied to their own pictures, because opening a painter takes a lock that
// every thread shares, and a wall renders hundreds of tiles at once. Each render saves the
// painter's fresh state first and restores it after, so it starts as on a new painter.
class TileCanvas {
public:
    // The canvas cleared where it will be drawn (all of it by default, device pixels), or not at
    // all when every pixel is drawn over first.
    static QPainter* For(int w, int h, qreal ratio, const QRect& cleared = QRect(), bool clear = true) {
        thread_local std::vector<std::unique_ptr<TileCanvas>> canvases;
        // The application's own thread closes its canvases while the application is still there.
        static std::once_flag closing;
        if (OnApplicationThread())
            std::call_once(closing, [] { qAddPostRoutine([] { canvases.clear(); }); });
        for (auto& c : canvases)
            if (c->m_w == w && c->m_h == h && c->m_ratio == ratio)
                return c->Begin(cleared, clear);
        if (canvases.size() >= 4)
            canvases.erase(canvases.begin());
        canvases.push_back(std::unique_ptr<TileCanvas>(new TileCanvas(w, h, ratio)));
        return canvases.back()->Begin(cleared, clear);
    }
    // The render copied into a picture of the same size, whole or in a part (device pixels).
    static void CopyTo(QPainter* painter, QImage& target, const QRect& part = QRect()) {
        painter->restore();
        const auto* image = static_cast<const QImage*>(painter->device());
        QRect area =
            QRect(0, 0, std::min(image->width(), target.width()), std::min(image->height(), target.height()));
        if (!part.isNull())
            area = area.intersected(part);
        if (area.isEmpty())
            return;
        const size_t bytes = size_t(area.width()) * 4;
        // The rows found once: asking for each row checks again whether the picture is shared.
        uchar* to = target.bits() + size_t(area.left()) * 4;
        const uchar* from = image->constBits() + size_t(area.left()) * 4;
        const qsizetype toLine = target.bytesPerLine(), fromLine = image->bytesPerLine();
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memcpy(to + y * toLine, from + y * fromLine, bytes);
    }

private:
    TileCanvas(int w, int h, qreal ratio)
        : m_w(w), m_h(h), m_ratio(ratio), m_image(MakeDrawingImage(w, h, ratio)),
          m_painter(std::make_unique<QPainter>(&m_image)) {}
    QPainter* Begin(const QRect& cleared, bool clear) {
        if (clear && cleared.isNull()) {
            m_image.fill(Qt::transparent);
        } else if (clear) {
            const QRect rows = cleared.intersected(m_image.rect());
            for (int y = rows.top(); y <= rows.bottom(); ++y)
                std::memset(m_image.scanLine(y) + size_t(rows.left()) * 4, 0, size_t(rows.width()) * 4);
        }
        m_painter->save();
        return m_painter.get();
    }

    int m_w, m_h;
    qreal m_ratio;
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
};

} // namespace

bool CWall::BackgroundCoversRender(const tile* t, const QImage* source, int sx, int sy) const {
    if (!t->NeedsBackground() || m_pixelRatio != 1.0)
        return false;
    const QImage& behind = source ? *source : m_backgroundBuffer;
    const QPoint from =
        source ? QPoint(sx, sy) : QPoint(t->m_rect.left - m_bufferOrigin.x, t->m_rect.top - m_bufferOrigin.y);
    return !behind.isNull() && behind.devicePixelRatio() == 1.0 &&
           behind.rect().contains(QRect(from, QSize(t->m_rect.Width(), t->m_rect.Height())));
}

void CWall::RenderTileCache(tile* t, DrawMode mode, const QImage* source, int sx, int sy) {
    QImage& cache = t->CurrentCache();
    const CRect r = t->m_rect;
    const int w = r.Width();
    const int h = r.Height();
    // The render it replaces is kept for the next tile of its size.
    KeepTileRender(std::move(cache));
    // A large tile is drawn straight into its picture: copying it from a canvas would cost more
    // than opening a painter on it.
    const bool large = qint64(w) * h >= kDirectRenderPixels;
    // A render that starts with the background behind the tile copied over all of it needs no
    // clearing first.
    const bool clear = !BackgroundCoversRender(t, source, sx, sy);
    if (w > 0 && h > 0)
        cache = TakeTileRender(w, h, m_pixelRatio, large && clear); // else every pixel is copied in below
    else
        cache = QImage();
    if (!cache.isNull()) {
        std::optional<QPainter> own;
        if (large)
            own.emplace(&cache);
        QPainter& g = large ? *own : *TileCanvas::For(w, h, m_pixelRatio, QRect(), clear);
        PaintTileSide(g, t, w, h, source, sx, sy);
        // The editor's selection marks go into the cache, so a selection change must invalidate
        // the tile: select marks a selected tile, object select frames the selected drawing
        // objects of the side's layer (drawn just before in tile coordinates).
        if (mode == DrawMode::Select && IsTileSelected(t))
            CWallSelectionOps(*this).DrawSelectedTileMark(g, t, true);
        else if (mode == DrawMode::ObjectSelect)
            CWallDrawingOps(*this).DrawSketchSelectionFrames(&g, t->GetCurrentLayerIfMade());
        // The link symbol lies over the marks, so a selected tile's link stays visible.
        PaintLinkSymbol(g, t);
        if (!large)
            TileCanvas::CopyTo(&g, cache);
    }
    t->CurrentCacheValid() = 1;
}

void CWall::PaintLinkSymbol(QPainter& g, tile* t) {
    if (!t->HasLink())
        return;
    const CRect r = t->m_rect;
    t->m_linkRect = CRect(r.right - 14, r.top + 2, r.right - 2, r.top + 14);
    CopyInto(g, t->m_linkRect.left - r.left, t->m_linkRect.top - r.top, LinkSymbol(), 0, 0, 12, 12);
}

bool CWall::RedrawTilePart(QPainter& dc, tile* t, const QRect& box, DrawMode mode, QRect* shown) {
    // Selection marks (select and object select) come from state outside the tile: those tiles are
    // drawn whole.
    if (!t || !t->m_shown || mode == DrawMode::Select || mode == DrawMode::ObjectSelect ||
        m_wallBuffer.isNull() || m_pixelRatio != 1.0 || !t->CurrentCacheValid())
        return false;
    QImage& cache = t->CurrentCache();
    const CRect r = t->m_rect;
    const int w = r.Width(), h = r.Height();
    if (cache.size() != QSize(w, h) || cache.devicePixelRatio() != 1.0)
        return false;
    CSketchArea* layer = t->GetCurrentLayerIfMade();
    if (layer && (layer->GetRect()->Width() != w || layer->GetRect()->Height() != h))
        return false; // the layer would be scaled first
    // Whole rows of the tile, drawn from the same left edge as the whole render: gradients and
    // scaled pictures then come out in each row as they do there, which a part cut short on the
    // left need not.
    const QRect part = QRect(r.left, box.top(), w, box.height()).intersected(QRect(r.left, r.top, w, h));
    *shown = part;
    if (part.isEmpty())
        return true;
    const QRect local = part.translated(-r.left, -r.top);
    // Only the box changed; its pixels are made again on a canvas (the rows around it are drawn
    // there too, from the same start as a whole render, so that a clipped drawing gives the pixels
    // of the whole drawing) and copied into the render. A wide stroke is drawn there by the
    // segments that reach the box alone, which costs a fraction of those that cross the rows.
    const QRect kept = box.intersected(part).translated(-r.left, -r.top);
    if (!kept.isEmpty()) {
        QPainter& g = *TileCanvas::For(w, h, 1.0, local);
        g.setClipRect(local);
        if (layer)
            layer->SetDrawnPart(local, kept);
        PaintTileSide(g, t, w, h, nullptr, 0, 0, kept);
        if (layer)
            layer->SetDrawnPart(QRect());
        PaintLinkSymbol(g, t);
        TileCanvas::CopyTo(&g, cache, kept);
    }
    {
        // Then the page buffer there as RedrawTile makes it: the render and what lies over it.
        QPainter buffer(&m_wallBuffer);
        buffer.translate(-m_bufferOrigin.x, -m_bufferOrigin.y);
        buffer.setClipRect(part);
        PaintTile(buffer, t, 1, mode);
    }
    dc.save();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    DrawImagePart(
        dc, QPointF(part.topLeft()), m_wallBuffer,
        QRectF(part.left() - m_bufferOrigin.x, part.top() - m_bufferOrigin.y, part.width(), part.height()));
    dc.restore();
    return true;
}

void CWall::RenderStaleTiles(DrawMode mode, const std::function<void(tile*)>& place) {
    // Tiles whose render would show the editor's selection are left to the painting loop: their
    // marks come from the wall's selection state, which only the loop's thread reads.
    if (mode == DrawMode::ObjectSelect)
        return;
    QList<tile*> stale;
    for (tile* t : Tiles()) {
        if (!t->CurrentCacheValid() && !(mode == DrawMode::Select && IsTileSelected(t)))
            stale.append(t);
    }
    if (stale.size() < 2)
        return;
    // Tiles with pictures first: reading and scaling a picture makes them the dearest of a page,
    // and one started last keeps every other thread waiting for it.
    std::stable_partition(stale.begin(), stale.end(), [](tile* t) {
        const CwImage* picture = t->GetFaceImage();
        return !picture->GetFileName().isEmpty() || picture->GetBitmap();
    });
    // The tiles' shapes are masked on whichever thread first draws each, and kept for the next
    // drawings: the pages of an activity mostly share their tiles' sizes and shapes.
    CoverageMaskStore& shapes = KeptShapeMasks();
    const CoverageMaskStore::Drawing drawing(shapes, kMostShapeMaskBytes);
    // The threads only read the list.
    const QList<tile*>& tiles = stale;
    RenderThreads::ForEachPreferring(
        int(tiles.size()), [&](int i) { return tiles[i]->m_fittedOn; },
        [&](int i) {
            const CoverageMaskStore::Using masks(shapes);
            RenderTileCache(tiles[i], mode, nullptr, 0, 0);
            if (place)
                place(tiles[i]);
        });
}

// Renders the side in view into g (tile-local pixels, w x h): background, shape, picture, drawing
// layer and text.
void CWall::PaintTileSide(QPainter& g, tile* t, int w, int h, const QImage* source, int sx, int sy,
                          const QRect& kept) {
    const CRect r = t->m_rect;
    CwImage* picture = t->GetFaceImage();
    const CPictureOwner owner = t->GetPictureOwner();

    if (t->NeedsBackground()) {
        const QImage* behind = nullptr;
        int bx = 0, by = 0;
        if (source) {
            behind = source;
            bx = sx;
            by = sy;
        } else if (!m_backgroundBuffer.isNull()) {
            behind = &m_backgroundBuffer;
            bx = r.left - m_bufferOrigin.x;
            by = r.top - m_bufferOrigin.y;
        }
        if (behind)
            CopyInto(g, 0, 0, *behind, bx, by, w, h);
        if (picture->CanDraw()) {
            picture->SetBackgroundColour(RGB(255, 255, 255));
            picture->Draw(g, t->m_pictureRect, false, &owner);
        }
    }

    if (!t->m_shown) {
        DrawTileCover(g, t);
        return;
    }

    const int gx = t->HorizontalGap();
    const int gy = t->VerticalGap();
    const int bx = gx, by = gy, bw = w - 2 * gx, bh = h - 2 * gy;
    // A picture whose file is missing or does not decode keeps its name but paints as none.
    const bool hasPicture = picture->CanDraw();
    const QImage* bitmap = hasPicture ? picture->GetBitmap() : nullptr;
    const int aspect = picture->GetAspectMode();
    const bool marked = t->m_marked != 0;
    const QColor fill = Colour(marked ? t->m_markedFill : t->m_faceFill);
    const QColor light = Colour(marked ? t->m_markedLight : t->m_faceLight);
    const QColor dark = Colour(marked ? t->m_markedDark : t->m_faceDark);
    const QColor outline = Colour(marked ? t->m_markedOutline : t->m_faceOutline);
    const int edge = t->GetShownEdge() & 3;

    switch (t->m_shape) {
    case 0:
        if (hasPicture)
            picture->Draw(g, t->m_pictureRect, false, &owner);
        if (m_showGrid || m_modeGrid) {
            g.save();
            g.setPen(QPen(QColor(128, 128, 128, 75), 1));
            g.setBrush(Qt::NoBrush);
            g.drawRect(QRect(bx, by, bw - 1, bh - 1));
            g.restore();
        }
        if (marked)
            g.fillRect(QRect(bx, by, bw, bh), QColor(128, 128, 128, 50));
        break;
    case 4:
        FillRoundedShape(g, bx, by, bw, bh, fill, outline, edge, bitmap, aspect);
        break;
    case 5:
        FillDiamondShape(g, bx, by, bw, bh, fill, outline, edge, bitmap);
        break;
    case 6:
        FillEllipseShape(g, bx, by, bw, bh, fill, outline, edge, bitmap);
        break;
    case 1:
    case 2:
    case 3:
        if (hasPicture) {
            if (aspect == CwImage::AspectFit)
                g.fillRect(QRect(bx, by, bw, bh), fill);
            picture->Draw(g, t->m_pictureRect, false, &owner);
            if (t->m_shape == 1)
                FillSoftBevel(g, bx, by, bw, bh, kClearGrey, kHalfWhite, kHalfBlack, edge);
            else if (t->m_shape == 2)
                FillFlatBevel(g, bx, by, bw, bh, kClearGrey, kHalfWhite, kHalfBlack, edge);
            else
                DrawEdgeRect(g, bx, by, bw, bh, outline, edge);
        } else if (t->m_shape == 1) {
            FillSoftBevel(g, bx, by, bw, bh, fill, light, dark, edge);
        } else if (t->m_shape == 2) {
            FillFlatBevel(g, bx, by, bw, bh, fill, light, dark, edge);
        } else {
            FillRectShape(g, bx, by, bw, bh, fill, outline, edge);
        }
        break;
    default:
        break;
    }

    // Highlighter ink lies under the text, pen ink over it. A layer never drawn on has none.
    CSketchArea* layer = t->GetCurrentLayerIfMade();
    const CRect local(0, 0, w, h);
    if (layer) {
        g.save();
        layer->DrawHighlights(&g, local);
        g.restore();
    }
    DrawTileText(g, t, kept);
    if (layer) {
        g.save();
        layer->Draw(&g, local);
        g.restore();
    }
}

namespace {

// The one-pixel outline a one-pixel pen gives the rectangle (its right and bottom lines one pixel
// beyond the rectangle's last column and row), each pixel filled once.
void FillOutline(QPainter& g, const QRect& r, const QColor& colour) {
    const int right = r.x() + r.width();
    const int bottom = r.y() + r.height();
    g.fillRect(QRect(r.x(), r.y(), r.width() + 1, 1), colour);
    if (r.height() > 0)
        g.fillRect(QRect(r.x(), bottom, r.width() + 1, 1), colour);
    if (r.height() > 1) {
        g.fillRect(QRect(r.x(), r.y() + 1, 1, r.height() - 1), colour);
        if (r.width() > 0)
            g.fillRect(QRect(right, r.y() + 1, 1, r.height() - 1), colour);
    }
}

} // namespace

void CWall::DrawTileCover(QPainter& g, tile* t) {
    const int w = t->m_rect.Width();
    const int h = t->m_rect.Height();
    const QTransform toDevice = g.combinedTransform();
    const bool wholePixels =
        toDevice.type() <= QTransform::TxTranslate && g.device() && g.device()->devicePixelRatio() == 1.0 &&
        toDevice.dx() == std::floor(toDevice.dx()) && toDevice.dy() == std::floor(toDevice.dy());
    if (w < 3 || h < 3 || !wholePixels) {
        // Too small for an inner outline, or drawn scaled: the pens' own drawing of the rectangles.
        g.save();
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(QColor(255, 255, 255, 50), 1));
        g.drawRect(QRect(1, 1, w - 2, h - 2));
        g.setPen(QPen(QColor(0, 0, 0, 50), 1));
        g.drawRect(QRect(0, 0, w - 2, h - 2));
        g.restore();
        return;
    }
    FillOutline(g, QRect(1, 1, w - 2, h - 2), QColor(255, 255, 255, 50));
    FillOutline(g, QRect(0, 0, w - 2, h - 2), QColor(0, 0, 0, 50));
}

void CWall::DrawTileText(QPainter& g, tile* t, const QRect& kept) {
    if (!t->m_shown)
        return;
    const bool faceSide = !t->m_marked || t->m_sharedStyle;
    const QString text = (faceSide ? t->m_faceText : t->m_markedText).trimmed();
    if (text.isEmpty())
        return;
    const float size = faceSide ? t->m_faceFontSize : t->m_markedFontSize;
    if (!(size > 0))
        return; // no size was assigned: the text fits nowhere
    const CColour& colour = faceSide ? t->m_faceTextColour : t->m_markedTextColour;
    const BYTE align = faceSide ? t->m_faceAlign : t->m_markedAlign;
    const bool bold = (faceSide ? t->m_faceBold : t->m_markedBold) != 0;
    const bool italic = (faceSide ? t->m_faceItalic : t->m_markedItalic) != 0;

    StringFormat format = StringFormat::CentredEllipsis();
    format.alignment = align == 2   ? StringAlignment::Near
                       : align == 3 ? StringAlignment::Far
                                    : StringAlignment::Center;
    const QString family =
        m_wideScriptFont && HasWideScript(text) ? QStringLiteral("Arial Unicode MS") : t->m_fontName;
    const QFont font = MakePixelFont(family, size, bold, italic);
    const QRectF layout(t->m_textRect.left, t->m_textRect.top, t->m_textRect.Width(), t->m_textRect.Height());
    const QColor textColour(colour.GetRed(), colour.GetGreen(), colour.GetBlue());

    g.save();
    // Text is filled in one colour, so a narrower clip leaves the pixels inside it as they were.
    if (!kept.isEmpty())
        g.setClipRect(kept, Qt::IntersectClip);
    g.setRenderHint(QPainter::TextAntialiasing, true);
    if (t->ShownSideHasImage()) {
        // Outlined so the text stays readable on any picture.
        g.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath path;
        // Glyphs that overlap (their own outlines, or neighbours') are filled where they do.
        path.setFillRule(Qt::WindingFill);
        AddStringToPath(path, text, font, layout, format);
        const bool lightText = colour.GetRed() > 150 || colour.GetGreen() > 150 || colour.GetBlue() > 150;
        FillPathSmoothly(g, path, textColour);
        g.strokePath(path, QPen(lightText ? Qt::black : Qt::white, 1));
    } else {
        DrawString(g, text, font, layout, format, QBrush(textColour));
    }
    g.restore();
}

void CWall::DrawTileNumber(QPainter& g, const tile* t) const {
    switch (m_coordinateMode) {
    case CoordinateMode::Number:
        DrawNumberTag(g, t);
        break;
    case CoordinateMode::Letter:
        DrawLetterTag(g, t);
        break;
    case CoordinateMode::ColumnRow:
        DrawCoordinateTag(g, t);
        break;
    default:
        break;
    }
}

namespace {

struct TagGeometry {
    int size = 0; // s
    int top = 0;
    int height = 0;
};

TagGeometry TagFor(const CRect& r, bool preview) {
    const int w = r.Width();
    const int h = r.Height();
    TagGeometry tag;
    tag.size = preview ? std::min({w * 4 / 5, 45, h * 4 / 5}) : std::min({w / 2, 45, h / 2});
    tag.top = r.bottom - tag.size - 3;
    tag.height = tag.size - 4;
    return tag;
}

// One key box: a rounded box with a horizontal bell gradient, a black outline and the text in
// translucent white.
void DrawTagBox(QPainter& g, int x, int width, const TagGeometry& tag, const QString& text) {
    if (width <= 0 || tag.height <= 0)
        return;
    const QRectF box(x, tag.top, width, tag.height);
    const QBrush fill(MakeLinearGradient(box, QColor(80, 80, 140), QColor(120, 120, 160),
                                         LinearGradientMode::Horizontal, BellShapeBlend(0.5f, 1.0f)));
    FillRoundedRect(g, fill, x, tag.top, width, tag.height, 1, 1);
    DrawRoundedRect(g, QPen(Qt::black, 2), x, tag.top, width, tag.height);
    if (!text.isEmpty() && tag.size - 8 > 0) {
        StringFormat format;
        format.alignment = StringAlignment::Center;
        format.lineAlignment = StringAlignment::Center;
        format.flags = StringFormat::NoClip;
        DrawString(g, text, MakePixelFont(QStringLiteral("Tahoma"), float(tag.size - 8)), box, format,
                   QBrush(QColor(255, 255, 255, 220)));
    }
}

} // namespace

void CWall::DrawNumberTag(QPainter& g, const tile* t) const {
    const int n = t->m_number;
    const TagGeometry tag = TagFor(t->m_rect, m_preview);
    int boxes = 0;
    if (n == 0)
        boxes = 0;
    else if (n < 10 || n > 1000)
        boxes = 1;
    else if (n <= 99)
        boxes = 2;
    else
        boxes = 3;
    const int b = tag.size * 2 / 3;
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setRenderHint(QPainter::TextAntialiasing, true);
    for (int k = 0; k < boxes; ++k) {
        QString text;
        if (n > 1000)
            text = QChar(char16_t(('A' + (n - 1001)) % 256));
        else if (n < 1000)
            text = QString::number((k == 0 ? n : k == 1 ? n / 10 : n / 100) % 10);
        DrawTagBox(g, t->m_rect.right - b * k - tag.size * 3 / 5 - 3, b - 4, tag, text);
    }
    g.restore();
}

void CWall::DrawLetterTag(QPainter& g, const tile* t) const {
    const TagGeometry tag = TagFor(t->m_rect, m_preview);
    const int letter = ((t->m_number - 1) % 26 + 26) % 26;
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setRenderHint(QPainter::TextAntialiasing, true);
    DrawTagBox(g, t->m_rect.right - tag.size * 4 / 5 - 3, tag.size * 3 / 4, tag,
               QChar(char16_t(u'A' + letter)));
    g.restore();
}

void CWall::DrawCoordinateTag(QPainter& g, const tile* t) const {
    const TagGeometry tag = TagFor(t->m_rect, m_preview);
    const int b = tag.size * 3 / 4;
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setRenderHint(QPainter::TextAntialiasing, true);
    for (int k = 0; k < 2; ++k) {
        const char16_t letter = k == 1 ? t->m_columnLetter : t->m_rowLetter;
        DrawTagBox(g, t->m_rect.right - b * k * 5 / 4 - tag.size * 4 / 5 - 3, b, tag,
                   letter ? QString(QChar(letter)) : QString());
    }
    g.restore();
}
