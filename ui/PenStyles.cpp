// The pen, highlighter and shape styles that new drawing objects copy: their start-up values, the
// ribbon galleries that choose them, the steps of a tool pressed again, the recent pen colours,
// and the pictures of the width, line-style and highlighter galleries.

#include "ui/PenStyles.h"

#include "platform/Colour.h"
#include "services/CommandIds.h"
#include "ui/MainFrame.h"
#include "ui/framework/RibbonBar.h"
#include "ui/framework/RibbonControls.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>
#include <functional>

namespace {

// Shape indexes run from 0 to 19: OnShape ignores a later gallery item, and CycleShape wraps round
// by this number.
constexpr int kShapeCount = 20;
constexpr int kFlashMs = 1000;
// A highlighter wider than this is the wide item of its colour.
constexpr float kWideHighlighter = 15.0f;

// Null when the frame has no ribbon bar or the bar has no gallery of this id, so each caller tests
// the result before using it.
CRibbonGallery* GalleryOf(CMainFrame& frame, UINT id) {
    CZephkoraRibbonBar* bar = frame.GetRibbonBar();
    return bar ? bar->Find<CRibbonGallery>(id) : nullptr;
}

CRibbonColourButton* PenButtonOf(CMainFrame& frame) {
    CZephkoraRibbonBar* bar = frame.GetRibbonBar();
    return bar ? bar->Find<CRibbonColourButton>(ID_PEN_GALLERY) : nullptr;
}

void Post(CMainFrame& frame, UINT command) {
    frame.PostMessage(WM_COMMAND, command, 0);
}

// The item a tool's gallery button stands for: the one chosen last, else its first, which the
// gallery then shows as chosen. A tool pressed before anything was picked from its drop-down
// (as on a fresh start) still takes up its tool.
int ChosenOrFirst(CRibbonGallery& gallery, UINT id) {
    const int chosen = gallery.Choices().LastChosen(id);
    if (chosen >= 0)
        return chosen;
    gallery.SelectItem(0);
    return 0;
}

// A filled arrowhead of a 3 x 3 cap scaled by the pen width, at tip pointing away from 'from'.
void ArrowHead(QPainter& g, QPointF tip, QPointF from, float width, const QColor& colour) {
    // u is the unit vector towards the tip and n is square to it. For width 3 and a line going
    // right to (77, 14), h is 9 and half is 4.5, so the base corners are (68, 18.5) and (68, 9.5).
    const QPointF d = tip - from;
    const double length = std::hypot(d.x(), d.y());
    // Without a direction there is no head to draw, and the division below would be by zero.
    if (length <= 0)
        return;
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    const double h = 3.0 * width;
    const double half = 1.5 * width;
    QPolygonF head;
    head << tip << tip - u * h + n * half << tip - u * h - n * half;
    // The head needs a fill and no outline; save and restore keep those settings from reaching
    // what the caller draws next.
    g.save();
    g.setPen(Qt::NoPen);
    g.setBrush(colour);
    g.drawPolygon(head);
    g.restore();
}

} // namespace

namespace PenStyles {

const float kWidths[6] = {1, 2, 3, 5, 7, 10};

// The curve is a flat S that leaves and meets the line y = 14 at an angle. Each arrowhead takes
// its direction from a point 5% of the length in from its end, so it follows the curve there
// instead of lying level. Its size and colour come from the pen.
void DrawGalleryCurve(QPainter& g, int x, const QPen& pen, int startArrow, int endArrow) {
    QPainterPath path(QPointF(x + 11, 14));
    path.cubicTo(QPointF(x + 33, 7), QPointF(x + 55, 21), QPointF(x + 77, 14));
    g.setPen(pen);
    // drawPath also fills the path with the current brush, so a brush left by the caller would
    // colour the bulges of the S.
    g.setBrush(Qt::NoBrush);
    g.drawPath(path);
    const float w = float(pen.widthF());
    if (endArrow)
        ArrowHead(g, QPointF(x + 77, 14), path.pointAtPercent(0.95), w, pen.color());
    if (startArrow)
        ArrowHead(g, QPointF(x + 11, 14), path.pointAtPercent(0.05), w, pen.color());
}

// The codes are those stored in m_dashStyle by OnPenLine. 0 and any code outside 1 to 4 give a
// solid line.
Qt::PenStyle DashOf(int dashStyle) {
    switch (dashStyle) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

namespace {
// Items of 90 x 30 on a see-through background (the white the galleries key out).
QImage Item() {
    QImage img(kItemWidth, kItemHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be cleared before anything is painted over
    // it.
    img.fill(Qt::transparent);
    return img;
}

// Calls paint once for each index from 0 to count - 1, each time with a smoothed painter on a
// fresh item. The position in the result is the gallery's item number, which the handlers below
// decode again.
QList<QImage> Draw(int count, const std::function<void(QPainter&, int)>& paint) {
    QList<QImage> out;
    for (int item = 0; item < count; ++item) {
        QImage img = Item();
        QPainter g(&img);
        g.setRenderHint(QPainter::Antialiasing, true);
        paint(g, item);
        out << img;
    }
    return out;
}
} // namespace

// The pictures take their widths from the table OnPenWidth reads, so an item draws the width it
// sets.
QList<QImage> WidthImages() {
    return Draw(6, [](QPainter& g, int item) {
        DrawGalleryCurve(g, 0, QPen(Qt::black, kWidths[item], Qt::SolidLine, Qt::FlatCap), 0, 0);
    });
}

// Five dash styles with three arrow forms each: none, end only, both ends. Item 7 has dash style 7
// / 3 = 2, dotted, and 7 % 3 = 1, an arrow at the end only. OnPenLine splits the item number in
// the same way, so the two must change together.
QList<QImage> LineImages() {
    return Draw(15, [](QPainter& g, int item) {
        QPen pen(Qt::black, 3, DashOf(item / 3), Qt::FlatCap);
        DrawGalleryCurve(g, 0, pen, item % 3 == 2, item % 3 != 0);
    });
}

QList<QImage> LineStyleImages() {
    return Draw(5, [](QPainter& g, int item) {
        DrawGalleryCurve(g, 0, QPen(Qt::black, 3, DashOf(item), Qt::FlatCap), 0, 0);
    });
}

// Each colour takes two items, narrow at the even number and wide at the odd one: item 5 is the
// wide item of colour 2. The widths 10 and 25 are those OnHighlighter sets.
QList<QImage> HighlighterImages(const QList<COLORREF>& colours) {
    return Draw(2 * int(colours.size()), [&](QPainter& g, int item) {
        const QColor c = ToQColor(colours[item / 2], 150);
        DrawGalleryCurve(g, 0, QPen(c, item % 2 ? 25 : 10, Qt::SolidLine, Qt::FlatCap), 0, 0);
    });
}

} // namespace PenStyles

// --- start-up ---

void CMainFrame::InitPenColours() {
    // m_recentPenIndex is the place in this list that CyclePenColour steps on from and behind
    // which AddRecentPenColour inserts. The list starts with four colours and grows to five at
    // most.
    m_recentPenColours = {RGB(0, 0, 0), RGB(240, 20, 20), RGB(20, 20, 240), RGB(20, 240, 20)};
    m_recentPenIndex = 0;
    // The whole style is replaced first, so width, dashes and arrows go back to the type's
    // defaults; the colour must be set after that.
    m_penStyle = CPenStyle();
    m_penStyle.m_lineColour = int32_t(m_recentPenColours.first());
}

// The width of 25 lies above kWideHighlighter, so the highlighter starts as a wide one. The first
// step of CycleHighlighterColour goes on from index 0 to colour 1, or back to 0 if the list has a
// single colour.
void CMainFrame::InitHighlighterStyle() {
    m_highlighterStyle = CPenStyle();
    m_highlighterStyle.m_lineColour = int32_t(RGB(240, 10, 10));
    m_highlighterStyle.m_width = 25.0f;
    m_highlighterStyle.m_alpha = 125;
    m_highlighterIndex = 0;
}

void CMainFrame::ResetShape() {
    m_currentShape = 0;
}

// Sets the styles, fills the galleries, then connects commands and timers. The ribbon and its
// highlighter colours must be there already, because the highlighter pictures are made from that
// list as it stands now. Call it once for a frame, since every call creates two more timers.
void CMainFrame::InitPenStyles() {
    InitPenColours();
    InitHighlighterStyle();
    ResetShape();
    // With the skip flags clear, the first Cycle call steps at once unless a gallery choice comes
    // before it.
    m_skipPenCycle = m_skipHighlighterCycle = m_skipShapeCycle = 0;
    m_flashPen = m_flashHighlighter = 0;

    m_widthImages = PenStyles::WidthImages();
    m_lineImages = PenStyles::LineImages();
    m_lineStyleImages = PenStyles::LineStyleImages();
    m_highlighterImages = PenStyles::HighlighterImages(GetRibbon().m_arrHighlighterColours);
    // A gallery the ribbon does not have is passed over. Clearing first keeps old groups from
    // staying in front of the new pictures and shifting the item numbers.
    auto fill = [this](UINT id, const QList<QImage>& pictures, int selected) {
        if (CRibbonGallery* gallery = GalleryOf(*this, id)) {
            gallery->Clear();
            gallery->AddGroup(QString(), pictures);
            if (selected >= 0)
                gallery->SelectItem(selected);
        }
    };
    // Item 1 is width 2 here and a solid line with an end arrow in the next gallery. The object
    // galleries and the highlighter pass -1, which leaves out the selection.
    fill(ID_PEN_WIDTH_GALLERY, m_widthImages, 1);
    fill(ID_PEN_LINE_STYLE_GALLERY, m_lineImages, 1);
    fill(ID_OBJECT_LINE_WIDTH, m_widthImages, -1);
    fill(ID_OBJECT_LINE_STYLE, m_lineStyleImages, -1);
    fill(ID_HIGHLIGHTER_GALLERY, m_highlighterImages, -1);
    if (CRibbonColourButton* pen = PenButtonOf(*this))
        pen->SetColor(COLORREF(m_penStyle.m_lineColour));

    // The gallery commands: the document has no handler of its own for them.
    OnCommand(ID_PEN_GALLERY, [this] { PenStyles::OnPenColour(*this); });
    OnCommand(ID_PEN_WIDTH_GALLERY, [this] { PenStyles::OnPenWidth(*this); });
    OnCommand(ID_PEN_LINE_STYLE_GALLERY, [this] { PenStyles::OnPenLine(*this); });
    OnCommand(ID_HIGHLIGHTER_GALLERY, [this] { PenStyles::OnHighlighter(*this); });
    OnCommand(ID_SHAPE_GALLERY, [this] { PenStyles::OnShape(*this); });

    // The one-shot flash timers of the pen and the highlighter buttons.
    auto* penFlash = new QTimer(this);
    // FlashPen finds the timer by this name, so the two strings must stay the same or the flash
    // would not end.
    penFlash->setObjectName(QStringLiteral("penFlashTimer"));
    penFlash->setSingleShot(true);
    penFlash->setInterval(kFlashMs);
    // Clearing the flag is not enough: the signal tells the listeners to show the button in its
    // normal state again.
    connect(penFlash, &QTimer::timeout, this, [this] {
        m_flashPen = 0;
        emit drawingStylesChanged();
    });
    auto* highlighterFlash = new QTimer(this);
    highlighterFlash->setObjectName(QStringLiteral("highlighterFlashTimer"));
    highlighterFlash->setSingleShot(true);
    highlighterFlash->setInterval(kFlashMs);
    connect(highlighterFlash, &QTimer::timeout, this, [this] {
        m_flashHighlighter = 0;
        emit drawingStylesChanged();
    });
}

// --- gallery commands ---

namespace PenStyles {

void OnPenColour(CMainFrame& frame) {
    CRibbonColourButton* button = PenButtonOf(frame);
    if (!button)
        return;
    const COLORREF colour = button->GetColor();
    // Only a new colour raises the flag. It makes the next CyclePenColour return without a step,
    // which would otherwise replace the colour just picked by the next recent one.
    if (colour != COLORREF(frame.m_penStyle.m_lineColour)) {
        frame.m_skipPenCycle = 1;
        frame.m_penStyle.m_lineColour = int32_t(colour);
        emit frame.drawingStylesChanged();
    }
    Post(frame, ID_MODE_PEN);
    frame.FlashPen();
}

void OnPenWidth(CMainFrame& frame) {
    const int i = frame.GetRibbon().GalleryChoices().LastChosen(ID_PEN_WIDTH_GALLERY);
    // The bounds protect the read of kWidths, and a negative number means that nothing has been
    // chosen yet. Item 3 sets width 5.
    if (i < 0 || i >= 6 || !GalleryOf(frame, ID_PEN_WIDTH_GALLERY))
        return;
    frame.m_penStyle.m_width = kWidths[i];
    Post(frame, ID_MODE_PEN);
    emit frame.drawingStylesChanged();
}

void OnPenLine(CMainFrame& frame) {
    const int i = frame.GetRibbon().GalleryChoices().LastChosen(ID_PEN_LINE_STYLE_GALLERY);
    if (i < 0 || !GalleryOf(frame, ID_PEN_LINE_STYLE_GALLERY))
        return;
    // The reverse of LineImages: item 4 gives 4 / 3 = 1, dashed, and a remainder of 1, which sets
    // the end arrow and clears the start arrow.
    frame.m_penStyle.m_dashStyle = uint8_t(i / 3);
    frame.m_penStyle.m_arrowEnd = i % 3 != 0;
    frame.m_penStyle.m_arrowStart = i % 3 == 2;
    Post(frame, ID_MODE_PEN);
    emit frame.drawingStylesChanged();
}

void OnHighlighter(CMainFrame& frame) {
    CRibbonGallery* gallery = GalleryOf(frame, ID_HIGHLIGHTER_GALLERY);
    const QList<COLORREF>& colours = frame.GetRibbon().m_arrHighlighterColours;
    if (!gallery || colours.isEmpty())
        return;
    const int i = ChosenOrFirst(*gallery, ID_HIGHLIGHTER_GALLERY);
    // Two items belong to each colour, so with 7 colours the items 0 to 13 pass and 14 would read
    // beyond the list.
    if (i / 2 >= colours.size())
        return;
    // The old style is kept because width and colour are both written before the comparison. Only
    // a real change raises the skip flag and moves the index that CycleHighlighterColour steps
    // from.
    const CPenStyle before = frame.m_highlighterStyle;
    frame.m_highlighterStyle.m_width = i % 2 ? 25.0f : 10.0f;
    frame.m_highlighterStyle.m_lineColour = int32_t(colours[i / 2]);
    if (frame.m_highlighterStyle.m_lineColour != before.m_lineColour ||
        frame.m_highlighterStyle.m_width != before.m_width) {
        frame.m_skipHighlighterCycle = 1;
        frame.m_highlighterIndex = i / 2;
        emit frame.drawingStylesChanged();
    }
    Post(frame, ID_MODE_HIGHLIGHTER);
}

void OnShape(CMainFrame& frame) {
    CRibbonGallery* gallery = GalleryOf(frame, ID_SHAPE_GALLERY);
    if (!gallery)
        return;
    const int i = ChosenOrFirst(*gallery, ID_SHAPE_GALLERY);
    if (i >= kShapeCount)
        return;
    // The gallery's button shows the chosen shape.
    const QImage picture = gallery->Pictures().value(i);
    // value() answers a null image for an item without a picture; the button then keeps the icon
    // it has.
    if (!picture.isNull()) {
        gallery->setIcon(QIcon(QPixmap::fromImage(picture)));
        gallery->update();
    }
    // As with the pen, a newly picked shape must survive the next CycleShape call, so that call is
    // told to skip its step.
    if (i != frame.m_currentShape) {
        frame.m_skipShapeCycle = 1;
        frame.m_currentShape = i;
        emit frame.drawingStylesChanged();
    }
    Post(frame, ID_MODE_SHAPE);
}

} // namespace PenStyles

// --- steps of a tool pressed again ---

void CMainFrame::CyclePenColour() {
    // The flag works once: this call uses it up and the next one steps.
    if (m_skipPenCycle) {
        m_skipPenCycle = 0;
        return;
    }
    if (m_recentPenColours.isEmpty())
        return;
    // Wraps to the start after the last colour: with four colours, index 3 becomes 4 and then 0.
    // The test also brings an index that no longer fits the list back to 0.
    int index = m_recentPenIndex + 1;
    if (index < 0 || index >= m_recentPenColours.size())
        index = 0;
    m_recentPenIndex = index;
    m_penStyle.m_lineColour = int32_t(m_recentPenColours[index]);
    // The ribbon button holds its own colour, and OnPenColour reads it from there, so it has to
    // follow the style.
    if (CRibbonColourButton* button = PenButtonOf(*this))
        button->SetColor(COLORREF(m_penStyle.m_lineColour));
    FlashPen();
}

void CMainFrame::CycleHighlighterColour() {
    if (m_skipHighlighterCycle) {
        m_skipHighlighterCycle = 0;
        return;
    }
    const QList<COLORREF>& colours = GetRibbon().m_arrHighlighterColours;
    if (colours.isEmpty())
        return;
    int index = m_highlighterIndex + 1;
    if (index < 0 || index >= colours.size())
        index = 0;
    m_highlighterIndex = index;
    m_highlighterStyle.m_lineColour = int32_t(colours[index]);
    // The step changes the colour and keeps the width, so the item must have the matching parity:
    // colour 3 at width 25 selects item 7, at width 10 item 6.
    if (CRibbonGallery* gallery = GalleryOf(*this, ID_HIGHLIGHTER_GALLERY))
        gallery->SelectItem(2 * index + (m_highlighterStyle.m_width > kWideHighlighter ? 1 : 0));
    FlashHighlighter();
}

void CMainFrame::CycleShape(bool forward) {
    if (m_skipShapeCycle) {
        m_skipShapeCycle = 0;
        return;
    }
    // Going back adds 19 instead of taking 1 away, because in C++ the remainder of a negative
    // number is negative: from shape 0 the result is 19 % 20 = 19.
    m_currentShape =
        forward ? (m_currentShape + 1) % kShapeCount : (m_currentShape + kShapeCount - 1) % kShapeCount;
    if (CRibbonGallery* gallery = GalleryOf(*this, ID_SHAPE_GALLERY))
        gallery->SelectItem(m_currentShape);
    emit drawingStylesChanged();
}

// The steps go 2, 4, 10 and back to 2. Comparing with limits lets any gallery width join in: 1
// goes to 4, 3 and 5 go to 10, and 7 goes to 2.
void CMainFrame::CyclePenWidth() {
    float& width = m_penStyle.m_width;
    if (width < 2.5f)
        width = 4.0f;
    else if (width < 6.0f)
        width = 10.0f;
    else
        width = 2.0f;
    FlashPen();
}

void CMainFrame::ToggleHighlighterWidth() {
    const QList<COLORREF>& colours = GetRibbon().m_arrHighlighterColours;
    int i = int(colours.indexOf(COLORREF(m_highlighterStyle.m_lineColour)));
    if (i < 0)
        i = 6;
    int item = 2 * i;
    // Switches between 10 and 25, and moves to the odd item when it gets wide: colour 2 goes from
    // item 4 to item 5.
    if (m_highlighterStyle.m_width < kWideHighlighter) {
        m_highlighterStyle.m_width = 25.0f;
        ++item;
    } else {
        m_highlighterStyle.m_width = 10.0f;
    }
    // A colour that is not one of the gallery's selects nothing.
    if (CRibbonGallery* gallery = GalleryOf(*this, ID_HIGHLIGHTER_GALLERY))
        gallery->SelectItem(i < colours.size() ? item : -1);
    FlashHighlighter();
}

void CMainFrame::AddRecentPenColour() {
    QList<COLORREF>& list = m_recentPenColours;
    const COLORREF colour = COLORREF(m_penStyle.m_lineColour);
    const int found = int(list.indexOf(colour));
    // A colour already listed is not added twice; it only becomes the place the next step starts
    // from.
    if (found >= 0) {
        m_recentPenIndex = found;
        return;
    }
    // The new colour goes right behind the current one, or to the front if the current one is
    // last, since the list is used as a ring.
    int index = m_recentPenIndex + 1;
    if (index < 0 || index >= list.size())
        index = 0;
    list.insert(index, colour);
    // Keeps the list at five. With A B C D E and C current, X goes in at 3, B at 1 is removed, and
    // X moves down to 2. With E current, X goes in at 0 and -2 + 6 = 4 removes D; that place lies
    // behind X, so its index stays.
    if (list.size() >= 6) {
        // The colour current before stays next to the new one; the one two places back goes.
        if (index - 2 < 0) {
            list.removeAt(index - 2 + int(list.size()));
        } else {
            list.removeAt(index - 2);
            --index;
        }
    }
    m_recentPenIndex = index;
}

// Starting a running timer begins its interval again, so during quick steps the flash lasts until
// one second after the last of them.
void CMainFrame::FlashPen() {
    m_flashPen = 1;
    emit drawingStylesChanged();
    if (auto* timer = findChild<QTimer*>(QStringLiteral("penFlashTimer"), Qt::FindDirectChildrenOnly))
        timer->start();
}

// Works like FlashPen with a flag and timer of its own, so the two buttons can flash
// independently.
void CMainFrame::FlashHighlighter() {
    m_flashHighlighter = 1;
    emit drawingStylesChanged();
    if (auto* timer = findChild<QTimer*>(QStringLiteral("highlighterFlashTimer"), Qt::FindDirectChildrenOnly))
        timer->start();
}

// The shape number is the gallery's item number, so CreateGalleryShapeAt must count the shapes in
// the gallery's order. The caller owns the new object.
std::unique_ptr<CSketchObject> CMainFrame::CreateCurrentShape() const {
    return CreateGalleryShapeAt(m_currentShape, nullptr, 0, 0);
}
