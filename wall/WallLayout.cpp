// Between the wall's data and its painting: tile layout, font sizes, painting all tiles or one,
// the chips of a running game, and three small overlays.

#include "wall/Wall.h"

#include "platform/drawing/ImageFill.h"
#include "wall/DrawMode.h"
#include "wall/PixelRatio.h"
#include "wall/RenderThreads.h"
#include "wall/SketchArea.h"
#include "wall/WallChip.h"

#include <QPainter>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

void CWall::LayoutTiles(const CRect& r) {
    for (tile* t : Tiles())
        t->Layout(r, m_columns, m_rows);
}

void CWall::InvalidateTiles() {
    for (tile* t : Tiles())
        t->Invalidate();
}

namespace {

// One round after another, the tiles of setting 0 whose fit sizes lie close to the smallest one
// still unassigned share that size: from 50 upwards every remaining tile joins it, below 50 only
// those less than a third above it.
template <typename Fit, typename Size, typename Prev, typename Changed>
void AssignCommonSizes(const QList<tile*>& tiles, Fit fit, Size size, Prev prev, Changed changed) {
    int a = 200;
    do {
        a = 200;
        for (tile* t : tiles)
            if (t->m_fontSize == 0 && size(t) == 0 && fit(t) > 0 && fit(t) < a)
                a = fit(t);
        const int tolerance = a <= 49 ? std::max(1, a / 3) : 200;
        for (tile* t : tiles) {
            if (t->m_fontSize == 0 && fit(t) > 0 && fit(t) - a < tolerance && size(t) == 0) {
                size(t) = float(a);
                changed(t) = a != prev(t) ? 1 : 0;
            }
        }
    } while (a != 200);
}

// The pictures that the tiles whose render is out of date will show, not yet read from their files.
QList<CwImage*> PicturesToRead(const QList<tile*>& tiles) {
    QList<CwImage*> unread;
    for (tile* t : tiles) {
        CwImage* picture = t->GetFaceImage();
        if (!t->CurrentCacheValid() && !picture->IsLoaded() && !picture->GetFileName().isEmpty())
            unread.append(picture);
    }
    return unread;
}

} // namespace

void CWall::ScaleTileFonts(const CRect& r) {
    ScaleTileFonts(r, {});
}

void CWall::ScaleTileFonts(const CRect& r, const std::function<void()>& alongside) {
    const double widthRatio = double(r.Width()) / kReferenceWidth;
    const double heightRatio = double(r.Height()) / kReferenceHeight;
    const float f = float(heightRatio > widthRatio ? widthRatio : heightRatio);
    // Fitting measures text at many sizes: the tiles that need it are fitted side by side first,
    // each on its own, and the loop below then finds their sizes ready.
    // Fitting overwrites the sizes in use, so the previous sizes of the tiles that share common
    // sizes are taken first.
    QList<tile*> unfitted;
    for (tile* t : Tiles()) {
        if (t->m_fontSize < 1) {
            t->m_facePrevSize = int(t->m_faceFontSize);
            t->m_markedPrevSize = int(t->m_markedFontSize);
        }
        if (t->m_fontSize <= 1 && !t->m_fitValid)
            unfitted.append(t);
    }
    // The pictures of the tiles to be rendered afresh are read meanwhile, one after another by one
    // thread. Read by the tiles' own renders, they were read side by side, each waiting on the
    // others in the system's image reader, and the page waited for the slowest; read by a thread
    // each, they kept the texts waiting.
    const QList<CwImage*> unread = PicturesToRead(Tiles());
    const int reading = unread.isEmpty() ? 0 : 1;
    // The threads only read the lists.
    const QList<tile*>& toFit = unfitted;
    RenderThreads::ForEach(
        reading + int(toFit.size()),
        [&](int i) {
            if (i >= reading) {
                toFit[i - reading]->FitText();
                return;
            }
            for (CwImage* picture : unread)
                picture->CanDraw();
        },
        alongside);
    bool common = false;
    for (tile* t : Tiles()) {
        t->m_faceSizeChanged = t->m_markedSizeChanged = 0;
        if (t->m_fontSize >= 2) {
            t->m_faceFontSize = t->m_markedFontSize = float(t->m_fontSize) * f;
        } else if (t->m_fontSize == 1) {
            t->FitText();
            t->m_faceFontSize = float(t->m_faceFitSize);
            t->m_markedFontSize = float(t->m_markedFitSize);
        } else {
            t->FitText();
            t->m_faceFontSize = t->m_markedFontSize = 0;
            common = true;
        }
    }
    if (!common)
        return;
    AssignCommonSizes(
        Tiles(), [](tile* t) { return t->m_faceFitSize; },
        [](tile* t) -> float& { return t->m_faceFontSize; }, [](tile* t) { return t->m_facePrevSize; },
        [](tile* t) -> BYTE& { return t->m_faceSizeChanged; });
    AssignCommonSizes(
        Tiles(), [](tile* t) { return t->m_markedFitSize; },
        [](tile* t) -> float& { return t->m_markedFontSize; }, [](tile* t) { return t->m_markedPrevSize; },
        [](tile* t) -> BYTE& { return t->m_markedSizeChanged; });
}

namespace {

// The picture the painter draws on, when a plain copy into its rows is the same as drawing an
// image with the source composition: a picture at pixel ratio 1, no clip, full opacity and a
// translation by whole pixels at most.
QImage* DirectTarget(QPainter& g) {
    auto* image = dynamic_cast<QImage*>(g.device());
    if (!image)
        return nullptr;
    const QTransform m = g.deviceTransform();
    const bool wholeShift =
        m.type() <= QTransform::TxTranslate && m.dx() == std::floor(m.dx()) && m.dy() == std::floor(m.dy());
    if (image->devicePixelRatio() != 1.0 || g.hasClipping() || g.opacity() != 1.0 || !wholeShift ||
        image->format() != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    return image;
}

// Copies the top-left w x h pixels of source into target at (x, y), cut to the target.
void CopyRows(QImage& target, int x, int y, const QImage& source, int w, int h) {
    const int left = std::max(0, x);
    const int top = std::max(0, y);
    const int right = std::min({target.width(), x + w, x + source.width()});
    const int bottom = std::min({target.height(), y + h, y + source.height()});
    if (right <= left || bottom <= top)
        return;
    // The painter on the target writes through the same pixels; taking them without a detach keeps
    // it that way.
    uchar* pixels = const_cast<uchar*>(target.constBits());
    const qsizetype stride = target.bytesPerLine();
    const size_t bytes = size_t(right - left) * 4;
    for (int row = top; row < bottom; ++row)
        std::memcpy(pixels + row * stride + left * 4, source.constScanLine(row - y) + (left - x) * 4, bytes);
}

// The farthest a tile's number tags reach from the tile: at most 45 pixels high, their boxes and
// letters left of the tile's right edge.
QRect TagsReach(const CRect& r) {
    return QRect(QPoint(r.right - 200, r.bottom - 100), QPoint(r.right + 10, r.bottom + 10));
}

// Whether the tags of tiles[index] reach past its cell only onto the cells of tiles later in the
// list, or off the picture (in the wall's coordinates). The grid laid out in r shares r out whole;
// owners names the tile on each of its cells (see CWall::CellOwners).
bool TagsReachOnlyLaterTiles(const QList<tile*>& tiles, qsizetype index, const CRect& r, int columns,
                             int rows, const std::vector<int>& owners, const QRect& picture) {
    const CRect& own = tiles[index]->m_rect;
    const QRect reach = TagsReach(own) & picture;
    if (reach.isEmpty() || QRect(own.left, own.top, own.Width(), own.Height()).contains(reach))
        return true;
    if (!QRect(r.left, r.top, r.Width(), r.Height()).contains(reach))
        return false; // onto the picture beside the grid, which no tile covers
    // The product before the division, as the layout takes it.
    const auto edge = [](int64_t size, int k, int count, int origin) {
        return int(size * k / count + origin);
    };
    for (int c = 0; c < columns; ++c) {
        const int left = edge(r.Width(), c, columns, r.left);
        const int right = edge(r.Width(), c + 1, columns, r.left);
        if (right <= left || right <= reach.left() || left > reach.right())
            continue;
        for (int row = 0; row < rows; ++row) {
            const int top = edge(r.Height(), row, rows, r.top);
            const int bottom = edge(r.Height(), row + 1, rows, r.top);
            if (bottom <= top || bottom <= reach.top() || top > reach.bottom())
                continue;
            if (owners[size_t(c) * size_t(rows) + size_t(row)] < index)
                return false; // an empty cell, or a tile copied before
        }
    }
    return true;
}

// The farthest a tile's number tags or the preview's cross (a line two pixels wide between its
// corners) reach from the tile.
QRect DrawnOverReach(const CRect& r) {
    const QRect cell = QRect(r.left, r.top, r.Width(), r.Height()).adjusted(-10, -10, 10, 10);
    return cell | TagsReach(r);
}

// The rows of the picture under a rectangle of it, as a picture of their own.
QImage PartOf(QImage& image, const QRect& part) {
    uchar* bits = const_cast<uchar*>(image.constBits()) + part.top() * image.bytesPerLine() + part.left() * 4;
    return QImage(bits, part.width(), part.height(), image.bytesPerLine(), image.format());
}

} // namespace

void CWall::DrawTiles(QPainter& g, const CRect& r, DrawMode mode) {
    if (r.Width() == 0)
        return;
    // Most tiles only copy their cached render: those copies share one painter state, where each
    // PaintTile call would save and restore its own, and go straight into the target picture's
    // rows when nothing (clip, scale, pixel ratio) stands between.
    QImage* direct = DirectTarget(g);
    const QTransform toDevice = direct ? g.deviceTransform() : QTransform();
    const auto plainCopy = [&](tile* t) {
        return mode != DrawMode::PlainPrint && t->CurrentCacheValid() && t->m_number < 1 &&
               !(m_preview && t->m_number == 0);
    };
    const auto copiesStraight = [&](tile* t) {
        const QImage& cache = t->CurrentCache();
        return direct && !cache.isNull() && cache.format() == direct->format() &&
               cache.devicePixelRatio() == 1.0;
    };
    // Tiles that lie apart go into the target by the thread that rendered them, in no particular
    // order; the loop below leaves them be. Each thread marks its own tiles' places in the list,
    // found from the cell each tile owns (a lock around one set of them kept the threads waiting
    // on each other).
    std::vector<char> placed;
    // Numbered tiles whose tags reach past their cell only onto the cells of tiles copied after them
    // (which cover that part again) or off the picture: their tags are drawn cut to their own cell,
    // which leaves the same pixels, and so by whichever thread copies the tile.
    QSet<const tile*> tagsInCell;
    const auto deviceCell = [&](const tile* t) {
        const QPointF at = toDevice.map(QPointF(t->m_rect.left, t->m_rect.top));
        return QRect(int(at.x()), int(at.y()), t->m_rect.Width(), t->m_rect.Height());
    };
    // A tile's render into its cell: straight into the picture's rows, or else through the painter,
    // whose composition the loop has made the source's.
    const auto copyRender = [&](tile* t) {
        const QImage& cache = t->CurrentCache();
        if (cache.isNull())
            return;
        const QRect cell = deviceCell(t);
        if (copiesStraight(t))
            CopyRows(*direct, cell.x(), cell.y(), cache, cell.width(), cell.height());
        else
            DrawImagePart(g, QRectF(t->m_rect.left, t->m_rect.top, cell.width(), cell.height()), cache,
                          QRectF(0, 0, cell.width(), cell.height()));
    };
    // The tags cut to the tile's cell, drawn as the loop's painter would draw them.
    const QPainter::RenderHints hints = g.renderHints();
    const auto drawTagsInCell = [&](const tile* t) {
        const QRect cell = deviceCell(t);
        QImage part = PartOf(*direct, cell & direct->rect());
        QPainter p(&part);
        p.setRenderHints(hints);
        p.setTransform(toDevice * QTransform::fromTranslate(-std::max(0, cell.x()), -std::max(0, cell.y())));
        DrawTileNumber(p, t);
    };
    std::vector<int> owners;
    const bool apart = direct && mode != DrawMode::PlainPrint && CellOwners(r, &owners);
    if (apart && g.compositionMode() == QPainter::CompositionMode_SourceOver &&
        g.brushOrigin() == QPointF()) {
        const QRect picture = toDevice.inverted().mapRect(QRectF(direct->rect())).toAlignedRect();
        for (qsizetype i = 0; i < Tiles().size(); ++i) {
            const tile* t = Tiles()[i];
            if (t->m_number >= 1 && !deviceCell(t).intersected(direct->rect()).isEmpty() &&
                TagsReachOnlyLaterTiles(Tiles(), i, r, m_columns, m_rows, owners, picture))
                tagsInCell.insert(t);
        }
    }
    if (mode != DrawMode::PlainPrint) {
        std::function<void(tile*)> place;
        // What the loop draws over a tile's copy (number tags, the preview's crosses) may reach
        // past its cell, into the tiles beside it: those are copied by the loop, in their order.
        QList<QRect> drawnOver;
        for (const tile* t : Tiles())
            if ((t->m_number >= 1 && !tagsInCell.contains(t)) || (m_preview && t->m_number == 0))
                drawnOver.append(DrawnOverReach(t->m_rect));
        if (apart && mode != DrawMode::Select && mode != DrawMode::ObjectSelect) {
            placed.assign(size_t(Tiles().size()), 0);
            place = [&](tile* t) {
                const bool tags = tagsInCell.contains(t);
                if (!(tags ? t->CurrentCacheValid() : plainCopy(t)) || !copiesStraight(t))
                    return; // left to the loop
                const QRect cell(t->m_rect.left, t->m_rect.top, t->m_rect.Width(), t->m_rect.Height());
                // On the render threads: the list is only read, through its const side.
                if (std::any_of(std::as_const(drawnOver).begin(), std::as_const(drawnOver).end(),
                                [&cell](const QRect& reach) { return reach.intersects(cell); }))
                    return;
                copyRender(t);
                if (tags)
                    drawTagsInCell(t);
                placed[size_t(owners[size_t(t->m_column) * size_t(m_rows) + size_t(t->m_row)])] = 1;
            };
        }
        RenderStaleTiles(mode, place);
    }
    bool copying = false;
    for (qsizetype i = 0; i < Tiles().size(); ++i) {
        tile* t = Tiles()[i];
        if (!placed.empty() && placed[size_t(i)])
            continue;
        const bool tags = tagsInCell.contains(t) && t->CurrentCacheValid();
        if (tags || plainCopy(t)) {
            if (!copying) {
                g.save();
                g.setCompositionMode(QPainter::CompositionMode_Source);
                copying = true;
            }
            copyRender(t);
            if (tags)
                drawTagsInCell(t);
            continue;
        }
        if (copying) {
            g.restore();
            copying = false;
        }
        if (mode == DrawMode::PlainPrint) {
            // Print colours: white and light grey fills, black lines and text, no bevels; the
            // tile's own style comes back afterwards.
            const BYTE shape = t->m_shape;
            const CColour kept[6] = {t->m_faceFill,      t->m_markedFill,     t->m_faceOutline,
                                     t->m_markedOutline, t->m_faceTextColour, t->m_markedTextColour};
            t->m_faceFill.SetRGB(255, 255, 255);
            t->m_markedFill.SetRGB(200, 200, 200);
            t->m_faceOutline.SetRGB(0, 0, 0);
            t->m_markedOutline.SetRGB(0, 0, 0);
            t->m_faceTextColour.SetRGB(0, 0, 0);
            t->m_markedTextColour.SetRGB(0, 0, 0);
            if (shape == 1 || shape == 2)
                t->m_shape = 3;
            PaintTile(g, t, 1, DrawMode::Plain);
            t->m_shape = shape;
            t->m_faceFill = kept[0];
            t->m_markedFill = kept[1];
            t->m_faceOutline = kept[2];
            t->m_markedOutline = kept[3];
            t->m_faceTextColour = kept[4];
            t->m_markedTextColour = kept[5];
        } else {
            PaintTile(g, t, 1, mode);
        }
    }
    if (copying)
        g.restore();
    // Object select frames every selected tile over all the tiles, with resize handles only when
    // it is the one selected tile.
    if (mode == DrawMode::ObjectSelect) {
        const bool single = m_selectedTiles.size() == 1;
        for (tile* t : m_selectedTiles)
            DrawTileFrame(g, t, t->GetFaceLayer(), single);
    }
}

namespace {

// Whether the tile's place in the wall layer is its render alone, copied: nothing drawn over it.
bool OnlyItsRender(const tile* t, bool preview, DrawMode mode) {
    return mode != DrawMode::PlainPrint && mode != DrawMode::ObjectSelect && t->m_number < 1 &&
           !(preview && t->m_number == 0);
}

} // namespace

bool CWall::WallLayerUnchanged(const CRect& r, DrawMode mode) const {
    const WallLayerRecord& kept = m_wallLayer;
    if (kept.tiles.empty() || m_wallBuffer.isNull() || kept.buffer != m_wallBuffer.cacheKey() ||
        kept.background != m_backgroundBuffer.cacheKey() || kept.rect != r || kept.origin != m_bufferOrigin ||
        kept.mode != mode || kept.columns != m_columns || kept.rows != m_rows ||
        kept.tiles.size() != size_t(Tiles().size()))
        return false;
    for (size_t i = 0; i < kept.tiles.size(); ++i) {
        tile* t = Tiles()[qsizetype(i)];
        const WallLayerRecord::Tile& was = kept.tiles[i];
        if (was.t != t || !t->CurrentCacheValid() || !OnlyItsRender(t, m_preview != 0, mode) ||
            was.rect != t->m_rect || was.render != t->CurrentCache().cacheKey())
            return false;
    }
    return true;
}

void CWall::RecordWallLayer(const CRect& r, DrawMode mode) {
    m_wallLayer = WallLayerRecord();
    std::vector<WallLayerRecord::Tile> tiles;
    tiles.reserve(size_t(Tiles().size()));
    for (tile* t : Tiles()) {
        if (!t->CurrentCacheValid() || !OnlyItsRender(t, m_preview != 0, mode))
            return;
        tiles.push_back({t, t->CurrentCache().cacheKey(), t->m_rect});
    }
    m_wallLayer.tiles = std::move(tiles);
    m_wallLayer.buffer = m_wallBuffer.cacheKey();
    m_wallLayer.background = m_backgroundBuffer.cacheKey();
    m_wallLayer.rect = r;
    m_wallLayer.origin = m_bufferOrigin;
    m_wallLayer.mode = mode;
    m_wallLayer.columns = m_columns;
    m_wallLayer.rows = m_rows;
}

void CWall::PaintWallLayer(const CRect& r, DrawMode mode) {
    if (m_wallBuffer.isNull())
        return;
    // A repaint of a page that did not change copies the buffer to the screen and nothing more.
    if (WallLayerUnchanged(r, mode))
        return;
    m_wallLayer = WallLayerRecord();
    {
        QPainter b(&m_wallBuffer);
        b.translate(-m_bufferOrigin.x, -m_bufferOrigin.y);
        BlitBuffer(b, r);
        DrawTiles(b, r, mode);
    }
    RecordWallLayer(r, mode);
}

void CWall::DrawTileFrame(QPainter& g, tile* t, CSketchArea* layer, bool handles) {
    if (!t || !layer)
        return;
    // The frame names the tile's place, not the size the layer's objects were drawn at: the
    // layer keeps its own rectangle.
    const CRect kept = *layer->GetRect();
    layer->DrawFrame(&g, t->m_rect, handles);
    layer->SetRect(kept);
}

int CWall::RedrawTile(QPainter& dc, const CRect& r, tile* t, int deferred, DrawMode mode) {
    if (!t)
        return 0;
    t->Layout(r, m_columns, m_rows);
    if (m_wallBuffer.isNull())
        return 0;
    // A selected tile in object select keeps its frame, which reaches a little beyond the tile.
    const bool framed = mode == DrawMode::ObjectSelect && m_selectedTiles.contains(t);
    {
        QPainter buffer(&m_wallBuffer);
        buffer.translate(-m_bufferOrigin.x, -m_bufferOrigin.y);
        PaintTile(buffer, t, 1, mode);
        if (framed)
            DrawTileFrame(buffer, t, t->GetCurrentLayer(), m_selectedTiles.size() == 1);
    }
    if (deferred) {
        t->m_needsBlit = 1;
        m_repaintPending = 1;
    } else {
        CRect tr = t->m_rect;
        if (framed) {
            tr.InflateRect(kTileFrameReach, kTileFrameReach);
            const QSize size = LogicalSize(m_wallBuffer);
            const CRect buffer(m_bufferOrigin.x, m_bufferOrigin.y, m_bufferOrigin.x + size.width(),
                               m_bufferOrigin.y + size.height());
            const CRect wanted = tr;
            tr.IntersectRect(wanted, buffer);
        }
        dc.save();
        dc.setCompositionMode(QPainter::CompositionMode_Source);
        DrawImagePart(dc, QPointF(tr.left, tr.top), m_wallBuffer,
                      QRectF(tr.left - m_bufferOrigin.x, tr.top - m_bufferOrigin.y, tr.Width(), tr.Height()));
        dc.restore();
    }
    return 1;
}

void CWall::RedrawTiles(QPainter& dc, const CRect& r, tile* edited, int deferred, DrawMode mode) {
    if (edited)
        edited->m_fitValid = 0;
    ScaleTileFonts(r);
    for (tile* t : Tiles()) {
        if (!t->m_shown)
            continue;
        bool repaint = t == edited;
        if (!repaint) {
            if (!t->m_marked)
                repaint = t->m_faceSizeChanged;
            else if (!t->m_markedText.isEmpty())
                repaint = t->m_markedSizeChanged;
            else
                repaint = t->m_faceSizeChanged || t->m_markedSizeChanged;
        }
        if (repaint) {
            t->Invalidate();
            RedrawTile(dc, r, t, deferred, mode);
        }
    }
}

void CWall::LayoutChips(bool column, const QList<CWallChip*>& chips, const CRect& R, bool small) {
    const int shortSide = std::min(R.Width(), R.Height());
    const int b = shortSide / 8 < 5 ? shortSide / 8 : 4;
    int d = column ? std::min(25, R.Height() / 3) : std::min(48, R.Width() - 2 * b);
    d = std::max(1, d);
    if (small)
        d = std::min(d, 20);
    for (;;) {
        const int s = d - 1;
        int x = R.left + b;
        int y = R.top + b;
        bool overflow = false;
        if (R.Height() < s + 2 * b) {
            overflow = true;
        } else {
            bool holderSeen = false;
            for (int i = 0; i < chips.size(); ++i) {
                CWallChip* chip = chips[i];
                if (chip->m_x != x || chip->m_y != y || chip->m_size != s) {
                    chip->m_moved = 1;
                    chip->m_x = x;
                    chip->m_y = y;
                    chip->m_size = s;
                }
                chip->m_behindHolder = holderSeen ? 1 : 0;
                if (chip->m_holdState == TileHold::Holding)
                    holderSeen = true;
                if (i + 1 == chips.size())
                    break;
                x += b + s;
                if (R.right < x + s + b) {
                    y += b + s;
                    x = R.left + b;
                    if (R.bottom < y + s + b)
                        overflow = true;
                }
            }
        }
        if (overflow && d >= 5) {
            --d;
            continue;
        }
        break;
    }
}

void CWall::LayoutAllChips(const CRect& R, bool small, const CWallDrawContext& context) {
    const bool hangBelow = context.chipsHangBelowTiles;
    for (tile* t : Tiles()) {
        if (t->m_chips.isEmpty())
            continue;
        CRect area = t->m_rect;
        if (hangBelow)
            area = CRect(t->m_rect.left, t->m_rect.bottom, t->m_rect.right, R.bottom);
        LayoutChips(t->m_chipLayoutFlag != 0, t->m_chips, area, small);
        for (CWallChip* chip : t->m_chips) {
            chip->m_column = t->m_column;
            chip->m_row = t->m_row;
        }
    }
    const int columns = std::clamp(int(m_columns), 1, kCellStride);
    const int rows = std::clamp(int(m_rows), 1, kCellStride);
    for (int k = 0; k < columns && m_cells; ++k) {
        for (int l = 0; l < rows; ++l) {
            const QList<CWallChip*>& chips = (*m_cells)[k * kCellStride + l];
            if (chips.isEmpty())
                continue;
            const CRect cell(R.left + R.Width() * k / m_columns, R.top + R.Height() * l / m_rows,
                             R.left + R.Width() * (k + 1) / m_columns, R.top + R.Height() * (l + 1) / m_rows);
            LayoutChips(false, chips, cell, small);
        }
    }
}

void CWall::DrawFocusFrame(QPainter& dc) const {
    if (!m_focusTile)
        return;
    const CRect& r = m_focusTile->m_rect;
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setPen(QPen(QColor(128, 128, 255), 1));
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    dc.restore();
}

void CWall::DrawDropHighlight(QPainter& dc, const CRect& r) const {
    dc.fillRect(r.ToQRect(), QColor(255, 255, 255, 100));
}
