// The page overview's picture of a wall: the wall drawn at a fixed 640 x 480, scaled down into a
// thumbnail of the size the overview asks for and framed; the number goes on a copy, so that a page
// that moves is numbered again without being drawn again.

#include "wall/Wall.h"

#include "platform/drawing/Fonts.h"

#include <QPainter>

namespace {
// Every thumbnail is scaled from a rendering of this size, so the tiles' text fits as it would
// on a small screen whatever the thumbnail's size.
constexpr int kRenderWidth = 640;
constexpr int kRenderHeight = 480;
} // namespace

bool CWall::IsThumbnailSize(int width, int height) const {
    return !m_thumbnail.isNull() && m_thumbnailWidth == width && m_thumbnailHeight == height;
}

void CWall::RenderWorkImage(const CWallDrawContext& context) {
    m_thumbnailWork = MakeDrawingImage(kRenderWidth, kRenderHeight);
    InvalidateTiles();

    // The background goes through the wall's own buffer at the rendering size, so that tiles
    // which show what lies behind them find it there. The page drawing lays the wall out again
    // afterwards: its buffers and tile renders are now the thumbnail's. A picture of the page shows
    // its own background, over the desktop too.
    CWallDrawContext picture = context;
    picture.desktopOverlay = false;
    const CRect page(0, 0, kRenderWidth, kRenderHeight);
    CreateBuffers(page, picture, 1.0);
    RenderToDC(page, picture);
    LayoutTiles(page);
    ScaleTileFonts(page);
    {
        QPainter g(&m_thumbnailWork);
        BlitBuffer(g, page);
        DrawTiles(g, page, DrawMode::Plain);
    }
    InvalidateTiles();
    m_buffersStale = 1;
}

QImage CWall::RenderPicture(int width, int height, const CWallDrawContext& context) {
    width = std::max(1, width);
    height = std::max(1, height);
    RenderWorkImage(context);
    QImage picture = MakeDrawingImage(width, height);
    QPainter g(&picture);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.drawImage(QRectF(0, 0, width, height), m_thumbnailWork);
    return picture;
}

QImage CWall::RenderThumbnailPicture(int width, int height, const CWallDrawContext& context) {
    width = std::max(1, width);
    height = std::max(1, height);
    RenderWorkImage(context);
    QImage picture = MakeDrawingImage(width, height);
    {
        QPainter g(&picture);
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        g.setCompositionMode(QPainter::CompositionMode_Source);
        g.drawImage(QRectF(0, 0, width, height), m_thumbnailWork);
        g.setCompositionMode(QPainter::CompositionMode_SourceOver);
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setPen(QPen(Qt::black, 0));
        g.setBrush(Qt::NoBrush);
        g.drawRect(0, 0, width - 1, height - 1);
    }
    // An overview of many pages keeps only their thumbnails. The small buffers are not offered to
    // the page drawing, whose spares are page-sized.
    m_thumbnailWork = QImage();
    m_backgroundBuffer = QImage();
    m_wallBuffer = QImage();
    ReleaseBuffers();
    return picture;
}

void CWall::SetThumbnail(const QImage& framed, int number) {
    m_thumbnailFramed = framed;
    m_thumbnailWidth = framed.width();
    m_thumbnailHeight = framed.height();
    NumberThumbnail(number);
}

void CWall::NumberThumbnail(int number) {
    m_thumbnailNumber = number;
    m_thumbnail = m_thumbnailFramed.copy();
    if (m_thumbnail.isNull())
        return;
    // White under black, one pixel apart: the number reads on light and dark pages alike.
    QPainter g(&m_thumbnail);
    g.setRenderHint(QPainter::TextAntialiasing, true);
    g.setFont(MakePixelFont(QStringLiteral("Tahoma"), 12.0f, true));
    const QString text = QString::number(number);
    const int width = m_thumbnail.width();
    const int height = m_thumbnail.height();
    g.setPen(Qt::white);
    g.drawText(QRect(2, 2, width, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    g.setPen(Qt::black);
    g.drawText(QRect(1, 1, width, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

void CWall::RenderThumbnail(QPainter& dc, int width, int height, int number,
                            const CWallDrawContext& context) {
    Q_UNUSED(dc);
    SetThumbnail(RenderThumbnailPicture(width, height, context), number);
}
