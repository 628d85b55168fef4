/*
 * Draws a bitmap stretched into a two-point box that can be turned and faded. The image object
 * keeps the file path, so a copy loads from that path instead of sharing pixels, and painting
 * loads the picture when a path is known but no bitmap is.
 */
#include "wall/SketchImage.h"

#include <QPainter>

CSketchImage::CSketchImage(CSketchArea* area) {
    m_area = area;
    // Two equal corners make an empty box until it is placed; BuildShape moves a corner only when
    // two points exist.
    m_points = {{0.0f, 0.0f}, {0.0f, 0.0f}};
}

CSketchImage::~CSketchImage() {
    m_image.Clear();
}

void CSketchImage::CopyAttributes(const CSketchObject* source) {
    if (!source)
        return;
    CopyBaseAttributes(source);
    // The copy decodes its own bitmap from the same file.
    if (auto* picture = dynamic_cast<const CSketchImage*>(source))
        LoadImage(picture->GetPicturePath());
}

std::unique_ptr<CSketchObject> CSketchImage::Clone() const {
    auto copy = std::make_unique<CSketchImage>();
    copy->CopyAttributes(this);
    return copy;
}

void CSketchImage::CollectMedia(const MediaCollector& collect) {
    if (collect)
        collect(m_image);
}

void CSketchImage::ReloadPicture() {
    m_image.ReloadSavedFile();
}

void CSketchImage::ReleasePicture() {
    m_image.SavePathAndRelease();
}

bool CSketchImage::LoadImage(const QString& path) {
    return m_image.Load(path, CwImage::AspectStretch);
}

void CSketchImage::Draw(QPainter* g, CPoint offset) {
    if (!m_image.IsLoaded() && !m_image.GetFileName().isEmpty())
        m_image.LoadPicture();
    const QImage* bitmap = m_image.GetBitmap();
    if (!bitmap || bitmap->isNull())
        return;
    g->save();
    AppendRotation(g, offset);
    const Gdiplus::RectF b = TwoPointBox();
    const QRectF box(TruncateToInt(b.X), TruncateToInt(b.Y), TruncateToInt(b.Width), TruncateToInt(b.Height));
    // An alpha of 51 draws at opacity 0.2. The save and restore around this keep the opacity and
    // rotation from reaching objects drawn later.
    if (m_style.m_alpha == 255) {
        g->drawImage(box, *bitmap);
    } else {
        // The whole picture through an alpha factor of alpha / 255.
        g->setOpacity(double(m_style.m_alpha) / 255.0);
        g->drawImage(box, *bitmap, QRectF(bitmap->rect()));
    }
    g->restore();
}
