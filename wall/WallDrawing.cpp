/*
 * Works on the wall's list of selected sketch objects: picking, grouping, deleting, aligning,
 * spreading, reading styles and editing by handles all go through m_selectedObjects, which holds
 * plain pointers in the order of selection. That order matters, since the style getters and the
 * layer checks start from the first entry. Objects have coordinates relative to their layer, so
 * operations that place objects against one another first require a common layer. The camera part
 * copies a piece of the screen, writes it as a JPEG and adds it to the wall's own sketch layer,
 * scaled from screen to layer size.
 */
#include "wall/WallDrawing.h"

#include "wall/SketchArea.h"
#include "wall/SketchImage.h"
#include "wall/SketchObject.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <vector>

namespace {

constexpr int kCameraQuality = 80;

// Shared by the whole process and raised before use, so the first picture of a run is camera1.jpg.
int g_cameraCounter = 0;
ScreenGrabber g_grabber;

// Copies the given desktop rectangle. An installed grabber replaces the real screen entirely;
// otherwise the screen under the top left corner is used, or the primary one if that corner lies
// on none. Without a screen the result is a null image, which IsBlank reports as blank.
QImage GrabScreen(const CRect& r) {
    if (g_grabber)
        return g_grabber(r);
    QScreen* screen = QGuiApplication::screenAt(QPoint(r.left, r.top));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    // grabWindow(0) takes screen-relative coordinates of the whole desktop.
    const QRect geometry = screen->geometry();
    // The screen's origin is taken off: on a screen that starts at x 1920, a rectangle with left
    // 2000 is read from x 80.
    const QPixmap pixels =
        screen->grabWindow(0, r.left - geometry.x(), r.top - geometry.y(), r.Width(), r.Height());
    return pixels.toImage();
}

// A copy that holds no picture: null, empty, or every pixel black (what a refused screen copy
// gives in some sessions).
bool IsBlank(const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return true;
    // One known format lets the rows be read as 32-bit pixels. The top byte holds no colour and is
    // set in RGB32, so the mask drops it; without the mask a black pixel would not compare as
    // zero.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((line[x] & 0x00FFFFFF) != 0)
                return false;
    }
    return true;
}

float Left(const CSketchObject* o) {
    return o->m_bounds.X;
}
float Right(const CSketchObject* o) {
    return o->m_bounds.X + o->m_bounds.Width;
}

} // namespace

void CWallDrawingOps::SetScreenGrabber(ScreenGrabber grabber) {
    g_grabber = std::move(grabber);
}

int CWallDrawingOps::CameraCounter() {
    return g_cameraCounter;
}

// ---------------------------------------------------------------------------------------------
// Selection

void CWallDrawingOps::SelectSketchObject(CSketchObject* obj, bool toggle) {
    if (!obj)
        return;
    QList<CSketchObject*>& selection = m_wall.m_selectedObjects;
    // Toggling removes the object if it is listed and otherwise appends it at the end; without
    // toggle it replaces the whole selection.
    if (toggle) {
        if (!selection.removeOne(obj))
            selection.append(obj);
    } else {
        selection = {obj};
    }
}

int CWallDrawingOps::IsSketchObjectSelected(const CSketchObject* obj) const {
    return m_wall.m_selectedObjects.contains(const_cast<CSketchObject*>(obj)) ? 1 : 0;
}

int CWallDrawingOps::IsOneSketchSelected() const {
    return m_wall.m_selectedObjects.size() == 1 ? 1 : 0;
}

// Gives 0 for an empty selection, so callers may use first() after a yes. Objects without a layer
// compare equal to one another and count as sharing.
int CWallDrawingOps::SelectedSketchesShareLayer() const {
    const QList<CSketchObject*>& selection = m_wall.m_selectedObjects;
    if (selection.isEmpty())
        return 0;
    const CSketchArea* layer = selection.first()->m_area;
    return std::all_of(selection.begin(), selection.end(),
                       [layer](const CSketchObject* o) { return o->m_area == layer; });
}

int CWallDrawingOps::CanGroupSelectedSketches() const {
    return m_wall.m_selectedObjects.size() >= 2 && SelectedSketchesShareLayer() ? 1 : 0;
}

// Stricter than CanGroupSelectedSketches: the first object must have a layer, and that layer is
// asked whether it owns all the selected objects instead of comparing their m_area pointers.
int CWallDrawingOps::IsSelectionGroupable() const {
    const QList<CSketchObject*>& selection = m_wall.m_selectedObjects;
    if (selection.size() <= 1 || !selection.first()->m_area)
        return 0;
    return selection.first()->m_area->OwnsAll({selection.begin(), selection.end()}) ? 1 : 0;
}

void CWallDrawingOps::GroupSelectedSketches() {
    QList<CSketchObject*>& selection = m_wall.m_selectedObjects;
    if (selection.size() <= 1 || !selection.first()->m_area)
        return;
    // Group works on a copy, so the selection stays as it was when grouping is refused.
    std::vector<CSketchObject*> list(selection.begin(), selection.end());
    // On success the list becomes the group alone, and so does the selection.
    if (selection.first()->m_area->Group(list))
        selection = QList<CSketchObject*>(list.begin(), list.end());
}

void CWallDrawingOps::InvalidateTilesShowing(const CSketchArea* layer) {
    if (!layer)
        return;
    for (tile* t : m_wall.Tiles())
        if (t->OwnsLayer(layer))
            t->Invalidate();
}

void CWallDrawingOps::DeleteSelectedSketchObjects() {
    for (CSketchObject* obj : m_wall.m_selectedObjects) {
        // The layer is read before the removal, so nothing is taken from obj afterwards. It is
        // then used to find the tiles to repaint.
        CSketchArea* owner = obj->m_area;
        if (!owner)
            continue;
        owner->RemoveObject(obj);
        InvalidateTilesShowing(owner);
    }
    // Emptied only after the loop, which walks this same list; afterwards no pointer to a removed
    // object is left in it.
    m_wall.m_selectedObjects.clear();
}

void CWallDrawingOps::ClearSketchSelection() {
    m_wall.m_selectedObjects.clear();
}

void CWallDrawingOps::AddToSketchSelection(CSketchObject* obj) {
    // A second entry for the same object would count twice in the size checks and in the sum of
    // sizes when distributing, so duplicates are kept out.
    if (obj && !m_wall.m_selectedObjects.contains(obj))
        m_wall.m_selectedObjects.append(obj);
}

// Selects what a dragged rectangle encloses. Tiles come first: if at least one lies wholly inside,
// the wholly enclosed tiles become the tile selection and sketches are not looked at. Otherwise
// the enclosed sketch objects and highlights of the wall's layer and of the tiles' current layers
// are taken.
void CWallDrawingOps::SelectInRect(const CRect& rect) {
    auto wholly = [&rect](const tile* t) {
        return rect.PtInRect(t->m_rect.TopLeft()) && rect.PtInRect(t->m_rect.BottomRight());
    };
    if (std::any_of(m_wall.Tiles().begin(), m_wall.Tiles().end(), wholly)) {
        m_wall.m_selectedTiles.clear();
        for (tile* t : m_wall.Tiles())
            if (wholly(t))
                m_wall.m_selectedTiles.append(t);
        return;
    }
    QList<CSketchObject*>& selection = m_wall.m_selectedObjects;
    selection.clear();
    // The wall's own layer comes first, then the tiles' in their order, which also sets the order
    // of the selection. GetCurrentLayerIfMade gives null for a tile without a layer, and such a
    // tile is skipped.
    std::vector<CSketchArea*> layers;
    if (m_wall.m_sketch)
        layers.push_back(m_wall.m_sketch.get());
    for (tile* t : m_wall.Tiles())
        if (CSketchArea* shown = t->GetCurrentLayerIfMade())
            layers.push_back(shown);
    for (CSketchArea* layer : layers) {
        CRect r = rect;
        // The rectangle is moved from wall to layer coordinates: with the layer's left at 100, a
        // rectangle left of 120 becomes 20. A fresh copy per layer keeps the offsets from adding
        // up.
        r.OffsetRect(-layer->GetRect()->left, -layer->GetRect()->top);
        for (int i = 0; i < layer->GetObjectCount(); ++i)
            if (layer->GetObjectAt(i)->IsInsideRect(&r))
                selection.append(layer->GetObjectAt(i));
        for (int i = 0; i < layer->GetHighlightCount(); ++i)
            if (layer->GetHighlightAt(i)->IsInsideRect(&r))
                selection.append(layer->GetHighlightAt(i));
    }
    // A rectangle that encloses nothing has emptied the sketch selection by now, but the tile
    // selection stays.
    if (selection.isEmpty())
        return;
    m_wall.m_selectedTiles.clear();
    for (const CSketchObject* obj : selection)
        InvalidateTilesShowing(obj->m_area);
}

// ---------------------------------------------------------------------------------------------
// Aligning and distributing

void CWallDrawingOps::AlignSketchTops() {
    if (!CanGroupSelectedSketches())
        return;
    float top = m_wall.m_selectedObjects.first()->GetTop();
    for (const CSketchObject* o : m_wall.m_selectedObjects)
        top = std::min(top, o->GetTop());
    for (CSketchObject* o : m_wall.m_selectedObjects)
        o->Offset(0.0f, top - o->GetTop());
}

void CWallDrawingOps::AlignSketchBottoms() {
    if (!CanGroupSelectedSketches())
        return;
    // Heights grow downwards, so the largest bottom is the lowest one and the others move down to
    // it.
    float bottom = m_wall.m_selectedObjects.first()->GetBottom();
    for (const CSketchObject* o : m_wall.m_selectedObjects)
        bottom = std::max(bottom, o->GetBottom());
    for (CSketchObject* o : m_wall.m_selectedObjects)
        o->Offset(0.0f, bottom - o->GetBottom());
}

void CWallDrawingOps::AlignSketchLefts() {
    if (!CanGroupSelectedSketches())
        return;
    float left = Left(m_wall.m_selectedObjects.first());
    for (const CSketchObject* o : m_wall.m_selectedObjects)
        left = std::min(left, Left(o));
    for (CSketchObject* o : m_wall.m_selectedObjects)
        o->Offset(left - Left(o), 0.0f);
}

void CWallDrawingOps::AlignSketchRights() {
    if (!CanGroupSelectedSketches())
        return;
    // The right edge is the left edge plus the width; the widths stay, so objects of different
    // width end with different left edges.
    float right = Right(m_wall.m_selectedObjects.first());
    for (const CSketchObject* o : m_wall.m_selectedObjects)
        right = std::max(right, Right(o));
    for (CSketchObject* o : m_wall.m_selectedObjects)
        o->Offset(right - Right(o), 0.0f);
}

namespace {

// Orders the selection by the middles of its objects along one axis (a stable exchange sort, so
// equal middles keep their selection order) and spreads them over the layer's extent on that axis
// with equal gaps before, between and after them.
template <typename Start, typename Size, typename Move>
void DistributeAlongAxis(QList<CSketchObject*>& selection, double extent, Start start, Size size, Move move) {
    // Comparing middles rather than starts keeps a large object from going first merely because it
    // begins earlier.
    auto middle = [&](const CSketchObject* o) { return start(o) + size(o) / 2.0f; };
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (qsizetype i = 0; i + 1 < selection.size(); ++i) {
            if (middle(selection[i]) > middle(selection[i + 1])) {
                selection.swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
    }
    double sum = 0.0;
    for (const CSketchObject* o : selection)
        sum += size(o);
    // One gap more than there are objects. With extent 90 and sizes 10 and 20 the gap is 60 / 3 =
    // 20: the objects start at 20 and 50, and the last ends at 70, 20 short of the edge. A single
    // object is centred. If the sizes exceed the extent the gap is negative and the objects
    // overlap.
    const double gap = (extent - sum) / double(selection.size() + 1);
    double p = gap;
    for (CSketchObject* o : selection) {
        // The target is absolute within the layer, while the move is relative, so the present
        // start is subtracted.
        move(o, float(p - start(o)));
        p += double(size(o)) + gap;
    }
}

} // namespace

void CWallDrawingOps::DistributeSketchesVertically() {
    // This check also rules out an empty selection, for which first() below would not be allowed.
    // One object is enough here, unlike for aligning.
    if (!SelectedSketchesShareLayer())
        return;
    QList<CSketchObject*>& selection = m_wall.m_selectedObjects;
    const CSketchArea* layer = selection.first()->m_area;
    DistributeAlongAxis(
        selection, layer ? double(layer->GetRect()->Height()) : 0.0,
        [](const CSketchObject* o) { return o->GetTop(); },
        [](const CSketchObject* o) { return o->GetHeight(); },
        [](CSketchObject* o, float d) { o->Offset(0.0f, d); });
}

void CWallDrawingOps::DistributeSketchesHorizontally() {
    if (!SelectedSketchesShareLayer())
        return;
    QList<CSketchObject*>& selection = m_wall.m_selectedObjects;
    const CSketchArea* layer = selection.first()->m_area;
    DistributeAlongAxis(
        selection, layer ? double(layer->GetRect()->Width()) : 0.0,
        [](const CSketchObject* o) { return Left(o); }, [](const CSketchObject* o) { return o->GetWidth(); },
        [](CSketchObject* o, float d) { o->Offset(d, 0.0f); });
}

// ---------------------------------------------------------------------------------------------
// Style values

float CWallDrawingOps::GetSketchLineWidth() const {
    for (const CSketchObject* o : m_wall.m_selectedObjects)
        if (o->HasLine())
            return o->GetLineWidth();
    return 1.0f;
}

int CWallDrawingOps::GetSketchDashStyle() const {
    for (const CSketchObject* o : m_wall.m_selectedObjects)
        if (o->HasLine())
            return o->GetDashStyle();
    return 0;
}

int CWallDrawingOps::GetSketchLineColour() const {
    for (const CSketchObject* o : m_wall.m_selectedObjects)
        if (o->HasLine())
            return o->GetLineColour();
    return 0;
}

int CWallDrawingOps::GetSketchFillColour() const {
    for (const CSketchObject* o : m_wall.m_selectedObjects)
        if (o->HasFill())
            return o->GetFillColour();
    // No selected object has a fill; the line colour falls back to 0 instead.
    return -1;
}

int CWallDrawingOps::GetSketchTransparency() const {
    return m_wall.m_selectedObjects.isEmpty() ? 0 : m_wall.m_selectedObjects.first()->GetTransparency();
}

// ---------------------------------------------------------------------------------------------
// Editing

BYTE CWallDrawingOps::HitTestSelectionHandles(int x, int y) const {
    const QList<CSketchObject*>& selection = m_wall.m_selectedObjects;
    if (selection.size() > 1 && !SelectedSketchesShareLayer())
        return 0;
    const bool single = selection.size() == 1;
    for (CSketchObject* o : selection)
        if (BYTE code = o->HitTestHandles(x, y, single))
            return code;
    return 0;
}

int CWallDrawingOps::MouseEditSelection(BYTE code, int x, int y) {
    int changed = 0;
    // No early exit: the edit goes to the whole selection, and one changed object is enough for
    // the result 1.
    for (CSketchObject* o : m_wall.m_selectedObjects)
        if (o->MouseEdit(code, x, y))
            changed = 1;
    return changed;
}

int CWallDrawingOps::DrawSketchSelectionFrames(QPainter* g, CSketchArea* layer) const {
    if (!layer)
        return 0;
    // Judged by the whole selection, not by this layer: with two objects on two layers, both are
    // drawn as part of a multiple selection.
    const bool single = m_wall.m_selectedObjects.size() == 1;
    int drawn = 0;
    for (CSketchObject* o : m_wall.m_selectedObjects) {
        if (o->m_area != layer)
            continue;
        layer->DrawSelectionOf(g, *layer->GetRect(), o, single);
        ++drawn;
    }
    return drawn;
}

// ---------------------------------------------------------------------------------------------
// Camera

CSketchImage* CWallDrawingOps::CaptureCameraPicture(const CRect& selection, const CRect& wallRect,
                                                    const ScreenGrabber& windowGrabber) {
    CRect r = selection;
    // Normalizing must come first: a rectangle dragged up or to the left has negative sizes and
    // would fail the check below. Two pixels then go from each side, so a selection must be at
    // least 7 wide and 7 high to leave 3.
    r.NormalizeRect();
    r.DeflateRect(2, 2);
    if (r.Width() < 3 || r.Height() < 3 || !m_wall.m_sketch)
        return nullptr;
    // The window grabber is a second try, used only when the screen copy is blank and a grabber
    // was given.
    QImage pixels = GrabScreen(r);
    if (IsBlank(pixels) && windowGrabber)
        pixels = windowGrabber(r);
    // An empty or black picture is never placed.
    if (IsBlank(pixels))
        return nullptr;

    CSketchArea* layer = m_wall.m_sketch.get();
    auto picture = std::make_unique<CSketchImage>(layer);
    // Raised before the file is written, so a failed save uses up its number too and the next
    // picture gets a new name.
    ++g_cameraCounter;
    QString folder = m_wall.m_folder;
    if (!folder.isEmpty() && !folder.endsWith('/'))
        folder += '/';
    const QString path =
        folder + QStringLiteral("camera") + QString::number(g_cameraCounter) + QStringLiteral(".jpg");
    // A picture that was not written would be lost with the next save: it is not placed.
    picture->GetImage()->SetBitmap(pixels);
    // Returning here destroys the picture, which is still owned by the local pointer and has not
    // reached the layer.
    if (!picture->GetImage()->SaveJpegAs(path, kCameraQuality))
        return nullptr;

    const CRect& L = *layer->GetRect();
    const CRect& W = wallRect;
    // Scales from the wall's rectangle on the screen to the layer: with the wall's left at 10 and
    // width 800 and a layer 1600 wide, a left of 110 gives 100 * 1600 / 800 = 200. Multiplying
    // before the division in float keeps fractions. The wall rectangle must not have zero width or
    // height.
    const float x = float((r.left - W.left) * L.Width()) / float(W.Width());
    const float y = float((r.top - W.top) * L.Height()) / float(W.Height());
    const float width = float(r.Width() * L.Width()) / float(W.Width());
    const float height = float(r.Height() * L.Height()) / float(W.Height());
    picture->SetPlacement(x, y, width, height);
    // The layer takes over ownership; the caller gets a plain pointer to the added picture.
    return static_cast<CSketchImage*>(layer->AddObject(std::move(picture)));
}
