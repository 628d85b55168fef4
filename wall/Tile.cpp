/*
 * Holds the state of one wall tile and works out what follows from it: its rectangles within the
 * grid, its colour shades, and which side's picture, layer and cached render is in use. The side
 * is picked from m_shown first and m_marked second, with the sharing flags sending the marked face
 * to the face's picture or layer. Layout turns grid place, border, shape and text band into
 * rectangles, so a change to any of these shows in them only after another Layout. Each cached
 * render has a valid flag of its own: invalidating clears the flag, while ReleaseCache gives the
 * image up to a pool shared by all tiles and threads.
 */
#include "wall/Tile.h"

#include "platform/InstalledSlot.h"
#include "wall/PixelRatio.h"
#include "wall/Scheme.h"
#include "wall/SketchArea.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <mutex>
#include <thread>
#include <vector>

tile::tile() {
    Init();
}

tile::tile(int column, int row, int columnSpan, int rowSpan) : tile() {
    m_column = column;
    m_row = row;
    m_columnSpan = columnSpan;
    m_rowSpan = rowSpan;
}

tile::tile(const tile& source) : tile() {
    CopyFrom(source);
}

// The watcher is told while all members still exist. Every tile reports here, including copies
// that never stood on a wall.
tile::~tile() {
    if (CTileWatcher* watcher = InstalledSlot<CTileWatcher>::Get())
        watcher->TileDestroyed(this);
    ClearPictures();
}

// On a tile already in use this leaves the grid place, the colours and the cached images as they
// are; of the caches only the valid flags are cleared.
void tile::Init() {
    m_faceText.clear();
    m_markedText.clear();
    m_shown = 1;
    m_marked = 0;
    m_locked = 0;
    m_group = 0;
    m_columnSpan = 1;
    m_rowSpan = 1;
    m_code = 0;
    m_coverText.clear();
    m_link.clear();
    m_textSaved = 0;
    m_needsBlit = 0;
    m_faceTextBand = 0;
    m_markedTextBand = 0;
    m_sharedStyle = 0;
    m_sharedPicture = 0;
    m_sharedDrawing = 0;
    m_faceCacheValid = m_markedCacheValid = m_coverCacheValid = 0;
    m_fontSize = 0;
    m_faceFontSize = 0.0f;
    m_markedFontSize = 0.0f;
    m_fontName = QStringLiteral("Tahoma");
    m_reserved = 1;
    m_fitValid = 0;
    m_faceAlign = 1;
    m_markedAlign = 1;
    m_faceBold = m_markedBold = 0;
    m_faceItalic = m_markedItalic = 0;
    m_faceFlag3 = m_markedFlag3 = 0;
    m_markSound = m_showSound = m_clickSound = 0;
    m_rect = CRect();
    // New empty layers: none is made until someone draws on it.
    m_faceLayer.reset();
    // The layers are destroyed here, so pointers handed out by the layer getters earlier are dead
    // after Init.
    m_markedLayer.reset();
    m_coverLayer.reset();
    m_badgeValue = 0;
    m_badgeRedraw = 0;
    m_textClearOfBadge = false;
    m_chips.clear();
    m_number = 0;
    m_noNumber = 0;
    m_value = 0;
    m_chipLayoutFlag = 0;
    // 255 marks the handset texts as stale, as Invalidate does. A list holds 64 bytes, so it
    // cannot be mistaken for a length.
    m_handsetCodeLengths[0] = 255;
    m_answerKeys.clear();
    m_answerText.clear();
    m_faceEdge = 3;
    m_markedEdge = 1;
    m_border = 0;
    m_shape = 1;
    ClearPictures();
}

void tile::ClearPictures() {
    m_coverPicture.Clear();
    m_facePicture.Clear();
    m_markedPicture.Clear();
}

namespace {
// A layer that was never made is an empty one: copying it empties the target as an empty layer
// would (its objects stay owned, as undo records may show them) or leaves the target unmade.
void CopyLayer(const std::unique_ptr<CSketchArea>& from, std::unique_ptr<CSketchArea>& to) {
    if (from) {
        if (!to)
            to = std::make_unique<CSketchArea>();
        // An existing layer is filled in place, so pointers to it outlast the copy.
        to->CopyFrom(*from);
    } else if (to) {
        to->CopyFrom(CSketchArea());
    }
}
} // namespace

// The fields are listed by hand, so a new stored property has to be added here or copies lose it.
// Rectangles, shades, chips, the badge and the answer texts are not taken.
void tile::CopyFrom(const tile& source) {
    m_faceTextBand = source.m_faceTextBand;
    m_markedTextBand = source.m_markedTextBand;
    m_faceFill.Assign(source.m_faceFill);
    m_markedFill.Assign(source.m_markedFill);
    m_faceOutline.Assign(source.m_faceOutline);
    m_markedOutline.Assign(source.m_markedOutline);
    m_faceTextColour.Assign(source.m_faceTextColour);
    m_markedTextColour.Assign(source.m_markedTextColour);
    m_sharedStyle = source.m_sharedStyle;
    m_sharedPicture = source.m_sharedPicture;
    m_sharedDrawing = source.m_sharedDrawing;
    m_group = source.m_group;
    // The fitted sizes belonged to the old texts and font, so they have to be worked out again.
    m_fitValid = 0;
    m_markedFontSize = 0.0f;
    m_shown = source.m_shown;
    m_marked = source.m_marked;
    m_locked = source.m_locked;
    m_faceText = source.m_faceText;
    m_markedText = source.m_markedText;
    m_markSound = source.m_markSound;
    m_showSound = source.m_showSound;
    m_clickSound = source.m_clickSound;
    m_faceEdge = source.m_faceEdge;
    m_markedEdge = source.m_markedEdge;
    m_border = source.m_border;
    m_shape = source.m_shape;
    m_code = source.m_code;
    m_coverText = source.m_coverText;
    m_faceAlign = source.m_faceAlign;
    m_markedAlign = source.m_markedAlign;
    m_faceBold = source.m_faceBold;
    m_markedBold = source.m_markedBold;
    m_faceItalic = source.m_faceItalic;
    m_markedItalic = source.m_markedItalic;
    m_faceFlag3 = source.m_faceFlag3;
    m_markedFlag3 = source.m_markedFlag3;
    m_fontName = source.m_fontName;
    m_textSaved = source.m_textSaved;
    m_reserved = source.m_reserved;
    // Copies, pastes and undo records must not lose these three stored properties: the font size
    // setting, the link and the no-number flag travel with the tile.
    m_fontSize = source.m_fontSize;
    m_link = source.m_link;
    m_noNumber = source.m_noNumber;
    m_value = source.m_value;
    // A picture copy loads the source's file again, resolving its media name on the source; the
    // source shows the same picture afterwards.
    tile& from = const_cast<tile&>(source);
    m_coverPicture.CopyFrom(from.m_coverPicture);
    m_facePicture.CopyFrom(from.m_facePicture);
    m_markedPicture.CopyFrom(from.m_markedPicture);
    CopyLayer(source.m_faceLayer, m_faceLayer);
    CopyLayer(source.m_markedLayer, m_markedLayer);
    CopyLayer(source.m_coverLayer, m_coverLayer);
    m_column = source.m_column;
    m_row = source.m_row;
    m_columnSpan = source.m_columnSpan;
    m_rowSpan = source.m_rowSpan;
    m_number = source.m_number;
    m_chipLayoutFlag = source.m_chipLayoutFlag;
    m_faceCacheValid = m_markedCacheValid = m_coverCacheValid = 0;
}

namespace {
// The light shade lies halfway to white and the dark one loses a third: a channel of 200 gives 227
// and 134. Whole-number division cannot take a channel out of 0 to 255.
void SetShades(const CColour& fill, CColour& light, CColour& dark) {
    const int c[3] = {fill.GetRed(), fill.GetGreen(), fill.GetBlue()};
    light.SetRGB(c[0] + (255 - c[0]) / 2, c[1] + (255 - c[1]) / 2, c[2] + (255 - c[2]) / 2);
    dark.SetRGB(c[0] - c[0] / 3, c[1] - c[1] / 3, c[2] - c[2] / 3);
}
} // namespace

// The shades do not follow the fills by themselves. ApplyScheme ends with this call; after
// SetDefaultColours or CopyFaceToMarked they still match the earlier fills until it is made.
void tile::UpdateShades() {
    SetShades(m_faceFill, m_faceLight, m_faceDark);
    SetShades(m_markedFill, m_markedLight, m_markedDark);
}

void tile::SetDefaultColours(COLORREF base) {
    m_faceTextColour.SetRGB(0, 0, 0);
    m_markedTextColour.SetRGB(0, 0, 0);
    m_faceFill.SetColorRef(base);
    m_faceFill.SetSaturationValue(0.2f, 0.9f);
    // The order matters from here on: the marked fill starts from the finished face fill, and each
    // outline from its finished fill.
    m_markedFill = m_faceFill;
    m_markedFill.RotateHue(120);
    m_faceOutline = m_faceFill;
    m_faceOutline.SetSaturationValue(0.7f, 0.3f);
    m_markedOutline = m_markedFill;
    m_markedOutline.SetSaturationValue(0.7f, 0.3f);
}

// Border and shape reach the rectangles only with the next Layout, which also clears m_fitValid so
// that the new font is fitted.
void tile::ApplyScheme(const CScheme& s) {
    Invalidate();
    m_faceEdge = s.m_faceEdge;
    m_markedEdge = s.m_markedEdge;
    m_border = s.m_border;
    m_shape = s.m_shape;
    m_faceFill.SetColorRef(s.m_faceFill);
    m_markedFill.SetColorRef(s.m_markedFill);
    m_faceOutline.SetColorRef(s.m_faceOutline);
    m_markedOutline.SetColorRef(s.m_markedOutline);
    m_faceTextColour.SetColorRef(s.m_faceTextColour);
    m_markedTextColour.SetColorRef(s.m_markedTextColour);
    m_fontName = s.m_fontName;
    m_fontSize = s.m_fontSize;
    UpdateShades();
}

// Alignment, bold, italic and text band stay the marked face's own, and the cached renders keep
// their valid flags until Invalidate is called.
void tile::CopyFaceToMarked() {
    m_markedFill.Assign(m_faceFill);
    m_markedOutline.Assign(m_faceOutline);
    m_markedTextColour.Assign(m_faceTextColour);
    m_markedText = m_faceText;
    m_markedEdge = m_faceEdge;
}

// m_shown is not asked, so a hidden tile that is marked already uses the marked face's band.
BYTE tile::GetTextBandInUse() const {
    return (m_marked && !m_sharedStyle) ? m_markedTextBand : m_faceTextBand;
}

CRect tile::LaidOutRect(const CRect& wall, int columns, int rows) const {
    if (columns < 1 || rows < 1)
        return m_rect;
    // The product before the division, so neighbouring tiles share their edges. It is taken in 64
    // bits: a damaged file's place or span must not overflow it.
    const int64_t W = wall.Width();
    const int64_t H = wall.Height();
    auto edge = [](int64_t size, int64_t cells, int count, int origin) {
        // Clamping to half the range keeps the later subtraction of two edges within 32 bits. With
        // a wall 100 wide and 3 columns the edges fall at 0, 33, 66 and 100.
        return int32_t(std::clamp<int64_t>(size * cells / count + origin, INT32_MIN / 2, INT32_MAX / 2));
    };
    CRect r;
    r.left = edge(W, m_column, columns, wall.left);
    r.right = edge(W, int64_t(m_column) + m_columnSpan, columns, wall.left);
    r.top = edge(H, m_row, rows, wall.top);
    r.bottom = edge(H, int64_t(m_row) + m_rowSpan, rows, wall.top);
    return r;
}

void tile::Layout(const CRect& wall, int columns, int rows) {
    if (columns < 1 || rows < 1)
        return; // no grid to lay out in
    // The product before the division, so neighbouring tiles share their edges. It is taken in 64
    // bits: a damaged file's place or span must not overflow it.
    m_rect = LaidOutRect(wall, columns, rows);

    const int m = std::min(m_rect.Width(), m_rect.Height()) / 20;
    // From here on the rectangles are relative to the tile's own corner; only m_rect is in wall
    // coordinates.
    m_innerRect = CRect(0, 0, m_rect.Width(), m_rect.Height());
    m_innerRect.DeflateRect(HorizontalGap(), VerticalGap());

    const int w = m_innerRect.Width();
    const int h = m_innerRect.Height();
    // The insets use the size left after the border gap. A tile of 200 by 120 without a border has
    // m = 6, so shape 5 takes 56 from the left and right and 36 from the top and bottom, leaving
    // 88 by 48.
    switch (m_shape) {
    case 5:
        m_innerRect.DeflateRect(w / 4 + m, h / 4 + m);
        break;
    case 4:
        m_innerRect.DeflateRect(std::min(m_rect.Width() / 2, 15), m);
        break;
    case 6:
        m_innerRect.DeflateRect(w / 6, h / 6);
        break;
    default:
        break;
    }
    // Taken before the margin below, so that for shapes up to 3 the picture reaches further out
    // than the text.
    m_pictureRect = m_innerRect;
    if (m_shape <= 3)
        m_innerRect.DeflateRect(m, m);

    const BYTE band = GetTextBandInUse();
    m_textRect = m_innerRect;
    // Bands 1 to 4 leave the text the top, bottom, left or right third: of a height of 90, s takes
    // 60 and 30 remain. With other values the text has the whole inner rectangle.
    if (band == 1 || band == 2) {
        const int s = m_innerRect.Height() * 2 / 3;
        if (band == 1)
            m_textRect.bottom -= s;
        else
            m_textRect.top += s;
    } else if (band == 3 || band == 4) {
        const int s = m_innerRect.Width() * 2 / 3;
        if (band == 3)
            m_textRect.right -= s;
        else
            m_textRect.left += s;
    }
    // This has to follow the band, as it narrows the text rectangle the band has left.
    if (m_textClearOfBadge)
        MoveTextClearOfBadge();
    m_fitValid = 0;
}

void tile::MoveTextClearOfBadge() {
    // A pixel between the badge's frame and the text's first letter.
    constexpr int kGap = 2;
    CRect badge = GetBadgeRect();
    // The badge comes in wall coordinates and the text rectangle in the tile's own, so they are
    // brought together first.
    badge.OffsetRect(-m_rect.left, -m_rect.top);
    CRect beside = m_textRect;
    beside.left = std::max(beside.left, badge.right + kGap);
    CRect below = m_textRect;
    below.top = std::max(below.top, badge.bottom + kGap);
    const auto area = [](const CRect& r) {
        // Two negative sides would multiply to a positive area, so an empty rectangle counts as 0.
        return r.IsRectEmpty() ? int64_t(0) : int64_t(r.Width()) * r.Height();
    };
    // On a tile of 200 by 120 with shape 1, no border and no band, the badge ends at 75 across and
    // 51 down. Beside it 117 by 108 pixels remain, below it 188 by 61, so the text goes beside. A
    // tie goes beside too.
    m_textRect = area(beside) >= area(below) ? beside : below;
}

CRect tile::GetBadgeRect() const {
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    int size = std::min(h / 2, 48);
    // The badge is one and a half times as wide as high, so this limit keeps it 3 pixels from the
    // right edge: a width of 60 allows a size of 36, and the badge runs from 3 to 57.
    if ((2 * w - 12) / 3 < size)
        size = (2 * w - 12) / 3;
    return CRect(m_rect.left + 3, m_rect.top + 3, m_rect.left + 3 + size * 3 / 2, m_rect.top + 3 + size);
}

bool tile::NeedsBackground() const {
    return !(m_shown && m_shape >= 1 && m_shape <= 3 && m_border == 0);
}

CwImage* tile::GetFaceImage() {
    if (!m_shown)
        return &m_coverPicture;
    if (!m_marked)
        return &m_facePicture;
    return m_sharedPicture ? &m_facePicture : &m_markedPicture;
}

bool tile::ShownSideHasImage() const {
    // A picture whose file is missing or damaged shows nothing, so the text is not outlined.
    return const_cast<tile*>(this)->GetFaceImage()->CanDraw();
}

// The const getters come here through mutable pointers, so merely asking a const tile for a layer
// can create it.
CSketchArea* tile::LayerMade(std::unique_ptr<CSketchArea>& layer) {
    if (!layer)
        layer = std::make_unique<CSketchArea>();
    return layer.get();
}

CSketchArea* tile::GetCurrentLayer() const {
    if (!m_shown)
        return GetCoverLayer();
    if (!m_marked)
        return GetFaceLayer();
    return m_sharedDrawing ? GetFaceLayer() : GetMarkedLayer();
}

CSketchArea* tile::GetCurrentLayerIfMade() const {
    if (!m_shown)
        return m_coverLayer.get();
    if (!m_marked)
        return m_faceLayer.get();
    return m_sharedDrawing ? m_faceLayer.get() : m_markedLayer.get();
}

// Even a read through this overload allocates the block; a const object reads zeros instead. The
// list number is not checked and must be 0 to 2.
BYTE* HandsetCodeLists::operator[](int list) {
    if (!m_bytes)
        m_bytes = std::make_unique<BYTE[]>(size_t(kLists) * kListSize); // zeroed
    return m_bytes.get() + size_t(list) * kListSize;
}

const BYTE* HandsetCodeLists::operator[](int list) const {
    static const BYTE kNone[kLists * kListSize] = {};
    return (m_bytes ? m_bytes.get() : kNone) + size_t(list) * kListSize;
}

CPictureOwner tile::GetPictureOwner() const {
    CPictureOwner owner;
    owner.shown = m_shown != 0;
    owner.marked = m_marked != 0;
    owner.faceFill = m_faceFill.GetColorRef();
    owner.markedFill = m_markedFill.GetColorRef();
    return owner;
}

// The sharing flags play no part here: the marked face has its own render even when it shares
// picture and drawing, as its fill may differ.
QImage& tile::CurrentCache() {
    if (!m_shown)
        return m_coverCache;
    return m_marked ? m_markedCache : m_faceCache;
}

// Must choose by the same tests as CurrentCache, or the flag would speak for another side's
// render.
BYTE& tile::CurrentCacheValid() {
    if (!m_shown)
        return m_coverCacheValid;
    return m_marked ? m_markedCacheValid : m_faceCacheValid;
}

namespace {

// At most about two full screens of renders are kept.
constexpr qsizetype kKeptRenderBytes = qsizetype(2) * 1920 * 1080 * 4 * 2;
// Counts the bytes in all stores together, outside their locks. Bytes are added before a render
// goes in and subtracted after it comes out, so the count may run ahead of the stores but never
// behind.
std::atomic<qsizetype> g_keptBytes{0};

// The kept renders, dealt out over a few stores with a lock each: every render thread takes one
// for each tile it draws, and under one lock they waited on each other.
struct alignas(64) KeptRenders {
    std::mutex mutex;
    std::vector<QImage> renders;
};
constexpr size_t kKeptStores = 8;
std::array<KeptRenders, kKeptStores> g_kept;
std::atomic<size_t> g_nextKept{0};

} // namespace

void KeepTileRender(QImage&& image) {
    static const int drawingDots = MakeDrawingImage(1, 1).dotsPerMeterX();
    if (image.isNull() || !image.isDetached())
        return; // shared with someone else: theirs to keep
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.dotsPerMeterX() != drawingDots ||
        image.dotsPerMeterY() != drawingDots)
        return; // not one of ours
    // From here the caller's image is empty, even if the render is then turned away for want of
    // room.
    QImage kept = std::move(image);
    image = QImage();
    const qsizetype bytes = kept.sizeInBytes();
    // The room is claimed before it is checked, so two threads cannot both take the last of it; a
    // claim that goes over is handed back.
    if (g_keptBytes.fetch_add(bytes) + bytes > kKeptRenderBytes) {
        g_keptBytes.fetch_sub(bytes);
        return;
    }
    // The counter only spreads the renders over the stores and orders nothing else, so relaxed is
    // enough.
    KeptRenders& store = g_kept[g_nextKept.fetch_add(1, std::memory_order_relaxed) % kKeptStores];
    std::lock_guard lock(store.mutex);
    store.renders.push_back(std::move(kept));
}

QImage TakeTileRender(int w, int h, qreal ratio, bool clear) {
    const qreal r = ratio > 0 ? ratio : 1.0;
    // Fractions round up: 101 by 51 at a ratio of 1.5 asks for 152 by 77 pixels.
    const QSize pixels = r == 1.0 ? QSize(w, h) : QSize(qCeil(w * r), qCeil(h * r));
    QImage image;
    // Each thread starts at a store of its own, and looks in the others when it finds none there.
    const size_t first = std::hash<std::thread::id>()(std::this_thread::get_id());
    for (size_t k = 0; k < kKeptStores && image.isNull(); ++k) {
        KeptRenders& store = g_kept[(first + k) % kKeptStores];
        // The lock is let go before the next store is tried, so no thread holds two at once.
        std::lock_guard lock(store.mutex);
        // From the back: renders given up together are mostly taken back in the same sizes.
        for (auto it = store.renders.rbegin(); it != store.renders.rend(); ++it) {
            if (it->size() == pixels && it->devicePixelRatio() == r) {
                image = std::move(*it);
                // The base of a reverse iterator lies one element further on, hence the step
                // before converting. Erasing invalidates the iterator, so the loop has to end
                // here.
                store.renders.erase(std::next(it).base());
                break;
            }
        }
    }
    if (image.isNull())
        return MakeDrawingImage(w, h, ratio);
    g_keptBytes.fetch_sub(image.sizeInBytes());
    if (clear)
        image.fill(Qt::transparent);
    return image;
}

void tile::ReleaseCache() {
    KeepTileRender(std::move(m_faceCache));
    KeepTileRender(std::move(m_markedCache));
    KeepTileRender(std::move(m_coverCache));
    // A render the pool refused because it is shared or of another format is still in its member,
    // and is let go here.
    m_faceCache = QImage();
    m_markedCache = QImage();
    m_coverCache = QImage();
    m_faceCacheValid = m_markedCacheValid = m_coverCacheValid = 0;
}

void tile::ReleasePictures() {
    m_coverPicture.ReleaseDecoded();
    m_facePicture.ReleaseDecoded();
    m_markedPicture.ReleaseDecoded();
}

void tile::Invalidate() {
    m_faceCacheValid = m_markedCacheValid = m_coverCacheValid = 0;
    m_handsetCodeLengths[0] = 255;
}

// Call this while the changed side is still the one in use: the flag is picked by m_shown and
// m_marked as they stand now.
void tile::InvalidateShownSide() {
    CurrentCacheValid() = 0;
    m_handsetCodeLengths[0] = 255;
}
