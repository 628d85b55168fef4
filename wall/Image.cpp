#include "wall/Image.h"

#include "platform/Colour.h"
#include "platform/Paths.h"
#include "platform/drawing/ImageFill.h"
#include "wall/PixelRatio.h"

#include <QClipboard>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>

namespace {

constexpr QImage::Format kPictureFormat = QImage::Format_ARGB32_Premultiplied;
// Give up looking for a free file name after this many taken ones.
constexpr int kMaxNameAttempts = 100000;

int g_clipNumber = 0;
int g_shrinkNumber = 0;

QString InFolder(const QString& folder, const QString& name) {
    if (folder.isEmpty() || folder.endsWith('/'))
        return folder + name;
    return folder + '/' + name;
}

bool WriteJpeg(QIODevice& device, const QImage& image, int quality) {
    QImageWriter writer(&device, "jpeg");
    writer.setQuality(std::clamp(quality, 0, 100));
    // JPEG has no alpha: compose on black, as the picture is on the clipboard.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::black);
    {
        QPainter p(&opaque);
        p.drawImage(0, 0, image);
    }
    return writer.write(opaque);
}

} // namespace

CwImage::CwImage() = default;

CwImage::~CwImage() {
    Clear();
}

int CwImage::NextClipNumber() {
    return g_clipNumber;
}
void CwImage::ResetClipNumber() {
    g_clipNumber = 0;
}

const CwImage::LoadedPart& CwImage::Part() const {
    static const LoadedPart none;
    return m_part ? *m_part : none;
}

CwImage::LoadedPart& CwImage::MadePart() {
    if (!m_part)
        m_part = std::make_unique<LoadedPart>();
    return *m_part;
}

void CwImage::Clear() {
    m_aspect = AspectNone;
    if (!m_part)
        return;
    m_part->path.clear();
    m_part->bitmap.reset();
    m_part->cache = QImage();
    m_part->unopened.clear();
    MarkStale();
    // Nothing of it is left that a default part would not give.
    if (m_part->savedPath.isEmpty() && m_part->background == LoadedPart().background)
        m_part.reset();
}

void CwImage::Unload() {
    if (m_part)
        m_part->bitmap.reset();
    MarkStale();
}

void CwImage::ReleaseDecoded() {
    if (!m_part)
        return;
    m_part->cache = QImage();
    MarkStale();
    if (m_part->readFromFile && !m_part->path.isEmpty())
        m_part->bitmap.reset();
}

void CwImage::SetFile(const QString& path) {
    SetPath(path);
    MarkStale();
}

void CwImage::SetUnopenedFile(int mode, const QString& name) {
    Clear();
    m_aspect = mode;
    SetPath(name);
    MadePart().unopened = name;
}

bool CwImage::Load(const QString& path, int aspect) {
    m_aspect = aspect;
    SetPath(path);
    MarkStale();
    return LoadPicture();
}

bool CwImage::LoadFile(const QString& path) {
    if (m_aspect == AspectNone)
        m_aspect = AspectStretch;
    MarkStale();
    SetPath(path);
    return LoadPicture();
}

bool CwImage::LoadPicture() {
    if (m_part)
        m_part->bitmap.reset();
    // A name from a file that may not be opened, or a mode that shows nothing: the reference is
    // kept for the next save, and nothing is read.
    if (IsUnopened() || (!Path().isEmpty() && (m_aspect < AspectNone || m_aspect > AspectFill))) {
        MarkStale();
        return false;
    }
    if (!Path().isEmpty() && m_aspect != AspectNone) {
        ResolvePath();
        QImageReader reader(Path());
        reader.setAutoTransform(false);
        QImage image = reader.read();
        if (!image.isNull() && image.width() > 0) {
            // Pixels as stored: no colour-profile conversion.
            image.setColorSpace(QColorSpace());
            MadePart().bitmap = std::make_unique<QImage>(image.convertToFormat(kPictureFormat));
            m_part->readFromFile = true;
            return true;
        }
        // A missing file (a folder not yet unpacked, a moved medium) or one that does not decode
        // (a format this system cannot read) keeps its name and mode, so that a later save still
        // refers to it; the picture paints as none meanwhile.
        return false;
    }
    Clear();
    return false;
}

bool CwImage::CanDraw() {
    if (!Part().bitmap && !Path().isEmpty())
        LoadPicture();
    return Part().bitmap != nullptr && m_aspect != AspectNone;
}

void CwImage::ResolvePath() {
    if (!IsUnopened() && Path().startsWith('~'))
        SetPath(InFolder(m_folder, Path()));
}

void CwImage::SetAspectMode(int mode) {
    m_aspect = mode;
    MarkStale();
}

void CwImage::SetBitmap(const QImage& bitmap) {
    Clear();
    if (bitmap.isNull())
        return;
    MadePart().bitmap = std::make_unique<QImage>(bitmap.convertToFormat(kPictureFormat));
    m_part->readFromFile = false;
    if (m_aspect == AspectNone)
        m_aspect = AspectStretch;
}

bool CwImage::CopyFrom(CwImage& source) {
    if (source.IsUnopened()) {
        // The copy refers to the same file, under the same rule.
        const QString name = source.Path();
        const int aspect = source.m_aspect;
        SetUnopenedFile(aspect, name);
        return false;
    }
    source.ResolvePath();
    const QString path = source.Path();
    const int aspect = source.m_aspect;
    Clear();
    return Load(path, aspect);
}

int CwImage::GetWidth() const {
    return Part().bitmap ? Part().bitmap->width() : 0;
}

int CwImage::GetHeight() const {
    return Part().bitmap ? Part().bitmap->height() : 0;
}

QImage CwImage::GetHBITMAP() const {
    const QImage* bitmap = GetBitmap();
    if (!bitmap)
        return QImage();
    QImage out(bitmap->size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    p.drawImage(0, 0, *bitmap);
    return out;
}

void CwImage::Resize(int width, int height) {
    if (!Part().bitmap || width <= 0 || height <= 0)
        return;
    QImage& bitmap = *m_part->bitmap;
    QImage scaled(width, height, kPictureFormat);
    if (scaled.isNull())
        return;
    scaled.fill(Qt::transparent);
    {
        QPainter p(&scaled);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        DrawImageClamped(p, QRectF(0, 0, width, height), bitmap, QRectF(bitmap.rect()));
    }
    bitmap = std::move(scaled);
    m_part->readFromFile = false;
}

void CwImage::Crop(int x, int y, int width, int height) {
    if (!Part().bitmap || width <= 0 || height <= 0)
        return;
    QImage& bitmap = *m_part->bitmap;
    QImage cropped(width, height, kPictureFormat);
    if (cropped.isNull())
        return;
    cropped.fill(Qt::transparent);
    {
        QPainter p(&cropped);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), bitmap, QRect(x, y, width, height));
    }
    bitmap = std::move(cropped);
    m_part->readFromFile = false;
}

void CwImage::ShrinkToFit(const CRect& limit) {
    if (!Part().bitmap)
        return;
    const int64_t w = limit.Width(), h = limit.Height();
    bool resized = false;
    if (w > 0 && w < GetWidth()) {
        Resize(int(w), int(std::max<int64_t>(1, w * GetHeight() / GetWidth())));
        resized = true;
    }
    if (h > 0 && h < GetHeight()) {
        Resize(int(std::max<int64_t>(1, h * GetWidth() / GetHeight())), int(h));
        resized = true;
    }
    // The shrunk picture goes to a file of its own: the original may belong to the user or to
    // another picture of the activity.
    if (resized) {
        const QString folder = m_folder.isEmpty() ? PrivateTempRoot() : m_folder;
        WriteJpegToNewFile(folder, QStringLiteral("~zkshrink"), &g_shrinkNumber, 80);
    }
}

bool CwImage::SaveJpeg(int quality) {
    if (!Part().bitmap && !Path().isEmpty())
        LoadPicture();
    if (!Part().bitmap || Path().isEmpty())
        return false;
    // Written beside the target and renamed over it, so a failed write keeps the old file.
    QSaveFile file(Path());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!WriteJpeg(file, *m_part->bitmap, quality)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool CwImage::SaveJpegAs(const QString& path, int quality) {
    SetPath(path);
    return SaveJpeg(quality);
}

// Picks prefix + n + ".jpg" for the first n from *counter whose file does not exist yet, creates it
// exclusively and writes the picture into it; the picture's path then names it and *counter moves
// past it.
bool CwImage::WriteJpegToNewFile(const QString& folder, const QString& prefix, int* counter, int quality) {
    if (!Part().bitmap)
        return false;
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const int n = *counter + attempt;
        const QString path = InFolder(folder, prefix + QString::number(n) + QStringLiteral(".jpg"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            return false;
        }
        if (!WriteJpeg(file, *m_part->bitmap, quality)) {
            file.close();
            file.remove();
            return false;
        }
        file.close();
        *counter = n + 1;
        SetPath(path);
        return true;
    }
    return false;
}

void CwImage::CopyToClipboard() const {
    if (m_aspect == AspectNone || !Part().bitmap)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    // The picture joins what is there (the copy command's text) instead of replacing it.
    auto* data = new QMimeData;
    if (const QMimeData* old = clipboard->mimeData()) {
        for (const QString& format : old->formats())
            data->setData(format, old->data(format));
    }
    data->setImageData(GetHBITMAP());
    clipboard->setMimeData(data);
}

bool CwImage::PasteFromClipboard() {
    if (m_folder.isEmpty())
        m_folder = PrivateTempRoot();
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasImage())
        return false;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return false;

    // The picture changes only once its file is safely written.
    CwImage pasted;
    pasted.MadePart().bitmap = std::make_unique<QImage>(image.convertToFormat(kPictureFormat));
    if (!pasted.WriteJpegToNewFile(m_folder, QStringLiteral("~zkclip"), &g_clipNumber, 80))
        return false;
    Clear();
    MadePart().bitmap = std::move(pasted.m_part->bitmap);
    // Kept as pasted: its file holds it compressed with loss.
    m_part->readFromFile = false;
    SetPath(pasted.Path());
    m_aspect = AspectStretch;
    return true;
}

CwImage::Placement CwImage::PlaceFit(int pictureWidth, int pictureHeight, int w, int h) {
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return {};
    const float s = std::min(float(w) / float(pictureWidth), float(h) / float(pictureHeight));
    Placement p;
    p.width = int(float(pictureWidth) * s);
    p.height = int(float(pictureHeight) * s);
    p.x = (w - p.width) / 2;
    p.y = (h - p.height) / 2;
    return p;
}

CwImage::Placement CwImage::PlaceFill(int pictureWidth, int pictureHeight, int w, int h) {
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return {};
    const float s = std::max(float(w) / float(pictureWidth), float(h) / float(pictureHeight));
    Placement p;
    p.width = int(float(pictureWidth) * s);
    p.height = int(float(pictureHeight) * s);
    p.x = (w - p.width) / 2;
    p.y = (h - p.height) / 2;
    return p;
}

void CwImage::RenderCache(const CRect& rect, bool frame, const CPictureOwner* owner, qreal ratio) {
    const int w = rect.Width(), h = rect.Height();
    LoadedPart& part = MadePart();
    if (!owner || !owner->shown)
        part.background = 0xFFFFFF;
    else
        part.background = owner->marked ? owner->markedFill : owner->faceFill;

    // At the pixel ratio of the surface it is drawn on, so a scaled screen shows it sharp.
    part.cache = QImage(qCeil(w * ratio), qCeil(h * ratio), kPictureFormat);
    part.cacheRect = rect;
    if (part.cache.isNull())
        return;
    part.cache.setDevicePixelRatio(ratio);
    part.cache.fill(ToQColor(part.background));

    QPainter g(&part.cache);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage& picture = *part.bitmap;
    QRect frameRect(0, 0, w, h);
    switch (m_aspect) {
    case AspectStretch:
        DrawImageClamped(g, QRectF(0, 0, w, h), picture, QRectF(picture.rect()));
        break;
    case AspectFit:
    case AspectFill: {
        const Placement p = m_aspect == AspectFit ? PlaceFit(picture.width(), picture.height(), w, h)
                                                  : PlaceFill(picture.width(), picture.height(), w, h);
        DrawImageClamped(g, QRectF(p.x, p.y, p.width, p.height), picture, QRectF(picture.rect()));
        if (m_aspect == AspectFit)
            frameRect = QRect(p.x, p.y, p.width, p.height);
        break;
    }
    case AspectTiled:
        g.fillRect(QRect(0, 0, w, h), QBrush(picture));
        break;
    default:
        break;
    }
    if (frame && frameRect.width() > 0 && frameRect.height() > 0) {
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setPen(QPen(Qt::black, 0));
        g.setBrush(Qt::NoBrush);
        g.drawRect(frameRect.adjusted(0, 0, -1, -1));
    }
}

void CwImage::Draw(QPainter& dc, const CRect& rect, bool frame, const CPictureOwner* owner) {
    if (!CanDraw())
        return;
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    const qreal ratio = PainterPixelRatio(dc);
    // A picture that can draw has its part: its bitmap lives there.
    LoadedPart& part = MadePart();
    if (rect != part.cacheRect || part.cache.devicePixelRatio() != ratio)
        RenderCache(rect, frame, owner, ratio);
    if (part.cache.isNull())
        return;

    // A block copy, as the render is opaque.
    dc.save();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    if (m_aspect == AspectFit) {
        const Placement p =
            PlaceFit(part.bitmap->width(), part.bitmap->height(), rect.Width(), rect.Height());
        DrawImagePart(dc, QPointF(rect.left + p.x, rect.top + p.y), part.cache,
                      QRectF(p.x, p.y, p.width, p.height));
    } else {
        dc.drawImage(QPoint(rect.left, rect.top), part.cache);
    }
    dc.restore();
}

void CwImage::SavePathAndRelease() {
    // A picture without a part and without a name has nothing to remember: its saved path is
    // already the empty one.
    if (m_part)
        m_part->savedPath = m_part->path;
    Unload();
}

void CwImage::ReloadSavedFile() {
    // A reference that shows nothing (mode 0) keeps its name and mode: there is nothing to load.
    if (m_aspect == AspectNone) {
        SetPath(Part().savedPath);
        MarkStale();
        return;
    }
    const QString saved = Part().savedPath;
    LoadFile(saved);
}

int GetEncoderClsid(const QString& mimeType, QByteArray& format) {
    const QList<QByteArray> types = QImageWriter::supportedMimeTypes();
    for (int i = 0; i < types.size(); ++i) {
        if (QString::fromLatin1(types[i]) == mimeType) {
            const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(types[i]);
            format = formats.value(0);
            return format.isEmpty() ? -1 : i;
        }
    }
    return -1;
}
