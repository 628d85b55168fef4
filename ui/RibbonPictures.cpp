// The pictures of the ribbon's gallery strips, drawn by the program: one image per cell of the
// strip's cell size. The tile galleries' pictures are sample tiles drawn by the wall's own painter
// with each entry's value, so that a picture shows what the entry gives a tile.

#include "ui/Ribbon.h"

#include "wall/DrawMode.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QImage Blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The page behind the sample tiles, a pale blue, and the tiles' own colours.
constexpr COLORREF kSamplePage = RGB(0xe4, 0xeb, 0xf4);
constexpr COLORREF kSampleFill = RGB(0x4a, 0x90, 0xd9);
constexpr COLORREF kSampleOutline = RGB(0x1d, 0x4f, 0x84);
constexpr COLORREF kSampleText = RGB(0xff, 0xff, 0xff);

// The sample tile's picture in the placement gallery: a green hill under a sky with a sun.
QImage SamplePicture() {
    QImage picture(96, 64, QImage::Format_RGB32);
    picture.fill(QColor(0x9c, 0xcd, 0xf0));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf6, 0xc8, 0x3b));
    p.drawEllipse(QPointF(72, 18), 10, 10);
    p.setBrush(QColor(0x3f, 0x9b, 0x4a));
    p.drawEllipse(QRectF(-30, 36, 156, 70));
    return picture;
}

// The sample page of a tile gallery: its size (the strip's cell), its grid of tiles, and whether
// the tiles carry a text and a picture.
struct TileGallerySample {
    QSize size;
    int columns, rows;
    bool text, picture;
};

TileGallerySample SampleOf(TileGalleryKind kind) {
    switch (kind) {
    case TileGalleryKind::Shape:
        return {{64, 48}, 1, 1, true, false};
    case TileGalleryKind::Border:
        // Four tiles, so that the gaps show between them as on a page.
        return {{64, 32}, 2, 2, false, false};
    case TileGalleryKind::Edge:
        return {{64, 16}, 1, 1, false, false};
    case TileGalleryKind::TextBand:
        break;
    }
    return {{48, 32}, 1, 1, true, true};
}

// Shapes of the shape tool: 20 cells of 20 x 20. Each cell is drawn by the very object the shape
// tool makes for that entry, outlined as the toolbar's shape button draws it.
QImage Shape(int i) {
    QImage img = Blank(20, 20);
    std::unique_ptr<CSketchObject> shape = CreateGalleryShapeAt(i, nullptr, 3.0f, 3.0f);
    if (!shape)
        return img;
    shape->Resize(17.0f, 17.0f);
    shape->SetLineWidth(1.5f);
    shape->CreatePen();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    shape->Draw(&p, CPoint(0, 0));
    return img;
}

} // namespace

QImage TileGalleryPicture(TileGalleryKind kind, int value) {
    const TileGallerySample sample = SampleOf(kind);
    CWall wall;
    wall.m_columns = sample.columns;
    wall.m_rows = sample.rows;
    wall.m_colour.SetColorRef(kSamplePage);
    for (int row = 0; row < sample.rows; ++row) {
        for (int column = 0; column < sample.columns; ++column) {
            tile* t = wall.AddTile(column, row, 1, 1);
            // The rectangle with its outline shows the gaps and the edges plainly; a picture
            // shows whole on the bevelled tile.
            t->m_shape = sample.picture ? 1 : 3;
            t->m_faceEdge = 1;
            t->m_border = 0;
            t->m_faceTextBand = 0;
            t->m_faceFill.SetColorRef(kSampleFill);
            t->m_faceOutline.SetColorRef(kSampleOutline);
            t->m_faceTextColour.SetColorRef(kSampleText);
            t->m_fontSize = 1;
            if (sample.text)
                t->m_faceText = QStringLiteral("abc");
            if (sample.picture)
                t->m_facePicture.SetBitmap(SamplePicture());
            switch (kind) {
            case TileGalleryKind::Shape:
                // Only the shape changes: without one the tile keeps its text colour, and its
                // text stands on the page in it, as the picture shows.
                t->m_shape = BYTE(value);
                break;
            case TileGalleryKind::Border:
                t->m_border = BYTE(value);
                break;
            case TileGalleryKind::Edge:
                t->m_faceEdge = BYTE(value);
                break;
            case TileGalleryKind::TextBand:
                t->m_faceTextBand = BYTE(value);
                break;
            }
        }
    }
    const CRect area(0, 0, sample.size.width(), sample.size.height());
    wall.UpdateAllShades();
    wall.LayoutTiles(area);
    wall.ScaleTileFonts(area);
    // The pictures never take the desktop overlay's grey, and their wall shows no grid.
    wall.CreateBuffers(area, CWallDrawContext::Plain());
    wall.RenderToDC(area, CWallDrawContext::Plain());
    QImage picture = Blank(sample.size.width(), sample.size.height());
    QPainter painter(&picture);
    wall.BlitBuffer(painter, area);
    wall.DrawTiles(painter, area, DrawMode::Plain);
    return picture;
}

QList<QImage> RibbonStripPictures(int bitmap) {
    QList<QImage> out;
    const auto tiles = [&out](TileGalleryKind kind, int count) {
        for (int value = 0; value < count; ++value)
            out << TileGalleryPicture(kind, value);
    };
    switch (bitmap) {
    case 196:
        tiles(TileGalleryKind::Shape, 7);
        break;
    case 197:
        tiles(TileGalleryKind::Border, 4);
        break;
    case 208:
        for (int i = 0; i < 20; ++i)
            out << Shape(i);
        break;
    case 2003:
        tiles(TileGalleryKind::Edge, 4);
        break;
    case 8348:
        tiles(TileGalleryKind::TextBand, 5);
        break;
    default:
        break;
    }
    return out;
}

QList<QImage> RibbonLineWidthPictures() {
    QList<QImage> out;
    for (float w : CZephkoraRibbon::kWidthTable) {
        QImage img = Blank(80, 16);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, w, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(4, 8), QPointF(76, 8));
        out << img;
    }
    return out;
}
