// The pictures of the ribbon's gallery strips, drawn by the program: one image per cell of the
// strip's cell size.

#include "ui/Ribbon.h"

#include "wall/SketchArea.h"
#include "wall/SketchObject.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QImage Blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

const QColor kTileFill(0x4a, 0x90, 0xd9);
const QColor kTileLine(0x1d, 0x4f, 0x84);

// Tile shapes and text styles: 7 cells of 64 x 48.
QImage TileShape(int i) {
    QImage img = Blank(64, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kTileLine, 2));
    p.setBrush(kTileFill);
    const QRectF r(6, 6, 52, 36);
    switch (i) {
    case 0:
        p.drawRect(r);
        break;
    case 1:
        p.drawRoundedRect(r, 8, 8);
        break;
    case 2:
        p.drawEllipse(r);
        break;
    case 3: {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, kTileFill.lighter(160));
        g.setColorAt(1, kTileFill.darker(130));
        p.setBrush(g);
        p.drawRoundedRect(r, 10, 10);
        break;
    }
    case 4: {
        QPainterPath path;
        path.moveTo(32, 6);
        path.lineTo(58, 24);
        path.lineTo(32, 42);
        path.lineTo(6, 24);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case 5:
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, 6, 6);
        break;
    default:
        p.setBrush(kTileFill.lighter(140));
        p.drawRect(r.adjusted(4, 4, 0, 0));
        p.setBrush(kTileFill);
        p.drawRect(r.adjusted(0, 0, -4, -4));
        break;
    }
    return img;
}

// Borders: 4 cells of 64 x 32.
QImage Border(int i) {
    QImage img = Blank(64, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xec, 0xf3, 0xfb));
    const Qt::PenStyle styles[4] = {Qt::SolidLine, Qt::SolidLine, Qt::DashLine, Qt::DotLine};
    const int widths[4] = {1, 4, 2, 2};
    p.setPen(QPen(kTileLine, widths[i % 4], styles[i % 4]));
    p.drawRoundedRect(QRectF(5, 5, 54, 22), 3, 3);
    return img;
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

// Tile styles: 4 cells of 64 x 16.
QImage TileStyle(int i) {
    QImage img = Blank(64, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(3, 2, 58, 12);
    p.setPen(QPen(kTileLine, 1));
    switch (i) {
    case 0:
        p.setBrush(kTileFill);
        break;
    case 1: {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, kTileFill.lighter(170));
        g.setColorAt(1, kTileFill);
        p.setBrush(g);
        break;
    }
    case 2: {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, kTileFill.darker(120));
        g.setColorAt(1, kTileFill.lighter(170));
        p.setBrush(g);
        break;
    }
    default:
        p.setBrush(QBrush(kTileFill, Qt::Dense4Pattern));
        break;
    }
    p.drawRoundedRect(r, 3, 3);
    return img;
}

// Picture placements: 5 cells of 48 x 32.
QImage Placement(int i) {
    QImage img = Blank(48, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kTileLine, 1.5));
    p.setBrush(QColor(0xec, 0xf3, 0xfb));
    const QRectF tile(3, 3, 42, 26);
    p.drawRect(tile);
    const QRectF pictures[5] = {tile.adjusted(2, 2, -2, -2), QRectF(14, 7, 20, 18), QRectF(5, 5, 16, 14),
                                QRectF(16, 5, 16, 10), QRectF(5, 10, 38, 12)};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0xcc, 0x71));
    p.drawRect(pictures[i % 5]);
    return img;
}

} // namespace

QList<QImage> RibbonStripPictures(int bitmap) {
    QList<QImage> out;
    switch (bitmap) {
    case 196:
        for (int i = 0; i < 7; ++i)
            out << TileShape(i);
        break;
    case 197:
        for (int i = 0; i < 4; ++i)
            out << Border(i);
        break;
    case 208:
        for (int i = 0; i < 20; ++i)
            out << Shape(i);
        break;
    case 2003:
        for (int i = 0; i < 4; ++i)
            out << TileStyle(i);
        break;
    case 8348:
        for (int i = 0; i < 5; ++i)
            out << Placement(i);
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
