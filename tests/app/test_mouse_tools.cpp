#include "InputTestSupport.h"

#include "services/CommandIds.h"
#include "wall/SketchEdit.h"
#include "wall/SketchImage.h"

namespace {

using MouseTools = InputTest;

int X(int column) {
    return column * 100 + 50;
}
int Y(int row) {
    return row * 100 + 50;
}

// The number of visible objects of a layer, strokes of the highlighter included.
int Count(const CSketchArea& layer) {
    return layer.GetObjectCount() + layer.GetHighlightCount();
}

TEST_F(MouseTools, PenHighlighterAndShapeStrokesGoToTheLayerUnderThePressWithOneUndo) {
    tile* t = Tile(6, 1, 3, 3);
    Paint();
    CSketchArea& page = *wall->m_sketch;

    Command(ID_MODE_PEN);
    doc->SetModifiedFlag(false);
    DragPath(100, 450, 400, 520);
    EXPECT_EQ(page.GetObjectCount(), 1);
    EXPECT_EQ(doc->GetUndoCount(), 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_pEditLayer, nullptr) << "the stroke ended with the release";
    // The stroke lies where it was drawn, in page coordinates.
    const Gdiplus::RectF& bounds = page.GetObjectAt(0)->m_bounds;
    EXPECT_NEAR(bounds.X, 100, 3);
    EXPECT_NEAR(bounds.X + bounds.Width, 400, 3);
    doc->OnEditUndo();
    EXPECT_EQ(page.GetObjectCount(), 0);
    doc->OnEditRedo();
    EXPECT_EQ(page.GetObjectCount(), 1);

    Command(ID_MODE_HIGHLIGHTER);
    DragPath(100, 300, 300, 300);
    EXPECT_EQ(page.GetHighlightCount(), 1);
    EXPECT_EQ(doc->GetUndoCount(), 2);

    Command(ID_MODE_SHAPE);
    DragPath(650, 150, 850, 350); // on the tile
    CSketchArea& face = *t->GetFaceLayer();
    EXPECT_EQ(Count(face), 1);
    EXPECT_EQ(page.GetObjectCount(), 1);
    EXPECT_EQ(doc->GetUndoCount(), 3);
    // In the tile's own coordinates.
    EXPECT_NEAR(face.GetObjectAt(0)->m_bounds.X, 50, 3);
    doc->OnEditUndo();
    EXPECT_EQ(Count(face), 0);

    // A click or a dot leaves nothing (its record stays, as recorded before the stroke).
    Command(ID_MODE_PEN);
    Click(150, 550);
    EXPECT_EQ(page.GetObjectCount(), 1);
}

TEST_F(MouseTools, APenStrokeStartedOnATileEndsWhereThePointerLeavesIt) {
    tile* t = Tile(2, 2, 2, 2);
    Paint();
    Command(ID_MODE_PEN);
    Down(220, 300);
    for (int x = 230; x <= 600; x += 10)
        Drag(x, 300);
    EXPECT_EQ(doc->m_pEditLayer, nullptr) << "leaving the tile ended the stroke";
    Up(600, 300);
    ASSERT_EQ(t->GetFaceLayer()->GetObjectCount(), 1);
    EXPECT_EQ(wall->m_sketch->GetObjectCount(), 0);
    const Gdiplus::RectF& b = t->GetFaceLayer()->GetObjectAt(0)->m_bounds;
    EXPECT_LE(b.X + b.Width, 201.0f) << "the part drawn stays on the tile";
}

TEST_F(MouseTools, TheEraserChangesTheLayerUnderThePressWithOneUndo) {
    tile* a = Tile(1, 1, 2, 2);
    tile* b = Tile(3, 1, 2, 2);
    // A horizontal pen line across each tile, in tile coordinates.
    for (tile* t : {a, b}) {
        auto stroke = std::make_unique<CSketchPen>(t->GetFaceLayer(), 10.0f, 100.0f);
        for (int x = 20; x <= 190; x += 10)
            stroke->AddPoint(float(x), x % 20 ? 92.0f : 108.0f); // a zigzag keeps its points
        stroke->RecalcBounds();
        t->GetFaceLayer()->AddObject(std::move(stroke));
    }
    auto remaining = [](tile* t) {
        size_t points = 0;
        CSketchArea* layer = t->GetFaceLayer();
        for (int i = 0; i < layer->GetObjectCount(); ++i)
            points += layer->GetObjectAt(i)->m_points.size();
        return points;
    };
    const size_t onA = remaining(a), onB = remaining(b);
    ASSERT_GT(onA, 8u);
    Paint();
    Command(ID_MODE_ERASER);
    doc->SetModifiedFlag(false);
    DragPath(X(1) - 20, Y(1) + 50, X(4) + 20, Y(1) + 50); // right along both lines
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), 1);
    const size_t leftOnB = remaining(b);
    EXPECT_LT(remaining(a), onA / 2) << "the marks on both tiles were rubbed out";
    EXPECT_LT(leftOnB, onB / 2);
    doc->OnEditUndo();
    EXPECT_EQ(remaining(a), onA) << "one undo restores the layer under the press";
    EXPECT_EQ(remaining(b), leftOnB);
}

TEST_F(MouseTools, TheTextToolDrawsOutNewTilesOverFreeCells) {
    tile* existing = Tile(6, 3);
    Paint();
    Command(ID_MODE_TEXT);
    input.textStyle = 3;
    doc->SetModifiedFlag(false);

    Down(X(1), Y(1));
    Up(X(1) + 3, Y(1) + 2);
    EXPECT_EQ(wall->GetTileCount(), 1) << "a click creates nothing";

    DragPath(110, 120, 280, 130); // over two cells
    ASSERT_EQ(wall->GetTileCount(), 2);
    tile* wide = wall->GetTile(1);
    EXPECT_EQ(wide->m_column, 1);
    EXPECT_EQ(wide->m_row, 1);
    EXPECT_EQ(wide->m_columnSpan, 2);
    EXPECT_EQ(wide->m_rowSpan, 1);
    EXPECT_EQ(wide->m_shape, 3);
    EXPECT_EQ(doc->m_pNewTile, wide);
    EXPECT_TRUE(doc->IsModified());
    doc->OnEditUndo();
    EXPECT_EQ(wall->GetTileCount(), 1);

    DragPath(410, 410, 420, 420); // more than 4 pixels within one cell
    ASSERT_EQ(wall->GetTileCount(), 2);
    EXPECT_EQ(wall->GetTile(1)->m_columnSpan, 1);
    EXPECT_EQ(wall->GetTile(1)->m_rowSpan, 1);

    DragPath(450, 260, 750, 260); // along row 3, across the occupied cell
    EXPECT_EQ(wall->GetTileCount(), 2);

    // Clicking an existing tile selects it and switches to object select.
    Down(X(6), Y(3));
    EXPECT_EQ(doc->m_mode, DrawMode::ObjectSelect);
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{existing});
}

TEST_F(MouseTools, ObjectSelectRubberBandSelectsTheTilesWhollyInside) {
    tile* a = Tile(1, 1);
    tile* b = Tile(2, 1);
    tile* c = Tile(3, 1);
    Tile(6, 1);
    Paint();
    Command(ID_MODE_OBJECT_SELECT);
    Down(X(1), Y(1));
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{a}) << "the press selects the tile";
    EXPECT_EQ(doc->m_bSnapshot, 1);
    for (int x = X(1); x <= 460; x += 30)
        Drag(x, 260);
    Up(460, 260);
    Down(90, 90);
    Drag(420, 220);
    Up(420, 220);
    EXPECT_EQ(doc->m_bSnapshot, 0);
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>({a, b, c}));

    // Drawing objects when no tile lies inside.
    CSketchObject* box = AddBox(*wall->m_sketch, 720, 420, 780, 480, 0xFF);
    Down(705, 405);
    Drag(795, 495);
    Up(795, 495);
    EXPECT_TRUE(wall->m_selectedTiles.isEmpty());
    EXPECT_EQ(wall->m_selectedObjects, QList<CSketchObject*>{box});
}

TEST_F(MouseTools, DraggingASelectedObjectMovesItWithOneUndoAndAStillDragRecordsNothing) {
    CSketchObject* box = AddBox(*wall->m_sketch, 500, 300, 600, 400, 0xFF);
    Paint();
    Command(ID_MODE_OBJECT_SELECT);
    Click(550, 350);
    ASSERT_EQ(wall->m_selectedObjects, QList<CSketchObject*>{box});
    const int undo = doc->GetUndoCount();
    DragPath(550, 350, 650, 380);
    EXPECT_NEAR(box->m_bounds.X, 600, 2);
    EXPECT_NEAR(box->m_bounds.Y, 330, 2);
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    doc->OnEditUndo();
    EXPECT_NEAR(box->m_bounds.X, 500, 2);

    // A drag whose every step changes nothing (the pointer off the page) writes no record.
    Down(550, 350);
    Drag(1010, 350);
    Up(1010, 350);
    EXPECT_NEAR(box->m_bounds.X, 500, 2);
    EXPECT_EQ(doc->GetUndoCount(), undo);
}

TEST_F(MouseTools, ATileResizedByItsHandleStopsAtItsNeighbourAndCannotBeUndone) {
    tile* t = Tile(2, 2);
    Tile(5, 2);
    Paint();
    Command(ID_MODE_OBJECT_SELECT);
    Click(X(2), Y(2)); // selects it; its frame and handles are drawn
    ASSERT_EQ(wall->GetSingleSelectedTile(), t);
    const int undo = doc->GetUndoCount();
    // The right side handle, dragged far to the right.
    const int y = t->m_rect.CenterPoint().y;
    Down(t->m_rect.right, y);
    for (int x = t->m_rect.right + 10; x <= 880; x += 10)
        Drag(x, y);
    Up(880, y);
    EXPECT_EQ(t->m_column, 2);
    EXPECT_EQ(t->m_columnSpan, 3) << "up to the neighbour at column 5";
    EXPECT_EQ(doc->GetUndoCount(), undo);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(wall->GetSingleSelectedTile(), t) << "the release after a resize is no click";
}

TEST_F(MouseTools, TheMoveGripMovesTheSelectedTileInObjectSelect) {
    tile* t = Tile(2, 2, 2, 1);
    Paint();
    Command(ID_MODE_OBJECT_SELECT);
    Click(X(2), Y(2));
    ASSERT_EQ(wall->GetSingleSelectedTile(), t);
    // The grip sits near the top edge, a quarter of the way along.
    const int gx = t->m_rect.left + t->m_rect.Width() / 4, gy = t->m_rect.top - 1;
    DragPath(gx, gy, gx + 300, gy + 200);
    EXPECT_EQ(t->m_column, 5);
    EXPECT_EQ(t->m_row, 4);
}

TEST_F(MouseTools, ACameraRectangleBecomesASelectedPictureAndObjectSelect) {
    CWallDrawingOps::SetScreenGrabber([](const CRect& r) {
        QImage image(r.Width(), r.Height(), QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30));
        return image;
    });
    Paint();
    Command(ID_MODE_CAMERA);
    DragPath(100, 100, 300, 250);
    CWallDrawingOps::SetScreenGrabber({});
    EXPECT_EQ(doc->m_mode, DrawMode::ObjectSelect);
    ASSERT_EQ(wall->m_selectedObjects.size(), 1);
    EXPECT_TRUE(wall->m_selectedObjects.first()->IsPicture());
    EXPECT_EQ(input.sounds.back().number, 21);

    // Too small a rectangle makes nothing and plays nothing.
    Command(ID_MODE_CAMERA);
    const int sounds = int(input.sounds.size());
    DragPath(100, 100, 105, 104);
    EXPECT_EQ(doc->m_mode, DrawMode::Camera);
    EXPECT_EQ(int(input.sounds.size()), sounds);
}

TEST_F(MouseTools, HoveringWithADrawingToolOutlinesTheTileUnderThePointer) {
    tile* t = Tile(2, 2);
    Paint();
    Command(ID_MODE_PEN);
    Hover(X(2), Y(2));
    EXPECT_EQ(wall->m_focusTile, t);
    EXPECT_EQ(screen.pixelColor(t->m_rect.left, t->m_rect.top + 10), QColor(128, 128, 255));
    Hover(X(6), Y(4));
    EXPECT_EQ(wall->m_focusTile, nullptr);
    EXPECT_NE(screen.pixelColor(t->m_rect.left, t->m_rect.top + 10), QColor(128, 128, 255));
}

TEST_F(MouseTools, ADoubleClickTogglesTheHandlesOfTheOneSelectedObject) {
    CSketchObject* box = AddBox(*wall->m_sketch, 500, 300, 600, 400, 0xFF);
    Paint();
    Command(ID_MODE_OBJECT_SELECT);
    Click(550, 350);
    QPainter p(&screen);
    doc->OnDoubleClick(p, 550, 350);
    EXPECT_EQ(box->m_handles, 0);
    doc->OnDoubleClick(p, 550, 350);
    EXPECT_EQ(box->m_handles, 1);
}

// A pixel of the grey grab handles (a neutral grey between their gradient's two ends), as opposed
// to the page colour (250, 250, 240) and the tiles' colours.
bool IsHandleGrey(const QColor& c) {
    return c.red() == c.green() && std::abs(c.green() - c.blue()) <= 2 && c.red() >= 100 && c.red() <= 245;
}
bool IsPageColour(const QColor& c) {
    return c == QColor(250, 250, 240);
}
int CountOffPage(const QImage& image, const QRect& rect) {
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += IsPageColour(image.pixelColor(x, y)) ? 0 : 1;
    return n;
}

TEST_F(MouseTools, ASelectedObjectOfThePageIsFramedWithHandlesThroughEveryRepaint) {
    AddBox(*wall->m_sketch, 400, 200, 600, 400, 0xFF);
    Paint();
    ASSERT_TRUE(IsPageColour(screen.pixelColor(394, 194)));
    Command(ID_MODE_OBJECT_SELECT);
    Click(500, 300);
    ASSERT_EQ(wall->m_selectedObjects.size(), 1);
    for (int repaint = 0; repaint < 2; ++repaint) {
        Paint();
        // The top-left corner handle, the rotation handle above the top edge and the frame itself.
        EXPECT_TRUE(IsHandleGrey(screen.pixelColor(396, 196))) << repaint;
        const QColor rotation = screen.pixelColor(500, 168);
        EXPECT_GT(rotation.blue(), 200) << repaint;
        EXPECT_LT(rotation.red(), 200) << repaint;
        EXPECT_GT(CountOffPage(screen, QRect(420, 199, 60, 1)), 40) << repaint;
    }
    // Clicking the free page takes the frame away again.
    Click(100, 550);
    EXPECT_TRUE(wall->m_selectedObjects.isEmpty());
    Paint();
    EXPECT_TRUE(IsPageColour(screen.pixelColor(396, 196)));
    EXPECT_TRUE(IsPageColour(screen.pixelColor(500, 168)));
}

TEST_F(MouseTools, HandlesAreHitOnlyOnTheFrameOfTheCurrentSelection) {
    CSketchObject* first = AddBox(*wall->m_sketch, 100, 100, 200, 200, 0xFF);
    CSketchObject* second = AddBox(*wall->m_sketch, 500, 300, 700, 450, 0xFF00);
    Paint();
    Command(ID_MODE_OBJECT_SELECT);
    Click(150, 150);
    ASSERT_EQ(wall->m_selectedObjects, QList<CSketchObject*>{first});
    Paint(); // the first object's frame is drawn, with its handles
    Click(600, 375);
    ASSERT_EQ(wall->m_selectedObjects, QList<CSketchObject*>{second});
    // Where the first object's bottom-right handle was drawn, nothing of the second is hit ...
    EXPECT_EQ(CWallDrawingOps(*wall).HitTestSelectionHandles(205, 205), 0);
    // ... so a drag from there is a rubber band, not a resize of the second object.
    const Gdiplus::RectF before = second->m_bounds;
    DragPath(205, 205, 260, 260);
    EXPECT_EQ(second->m_bounds.X, before.X);
    EXPECT_EQ(second->m_bounds.Width, before.Width);
    EXPECT_EQ(second->m_bounds.Height, before.Height);

    // The second object's own handles answer, drawn or not.
    Click(600, 375);
    EXPECT_EQ(CWallDrawingOps(*wall).HitTestSelectionHandles(700, 450), 5);
    EXPECT_EQ(CWallDrawingOps(*wall).HitTestSelectionHandles(600, 300 - 32), 1);
}

TEST_F(MouseTools, SelectedTilesKeepTheirFramesInObjectSelectThroughEveryRepaint) {
    tile* one = Tile(2, 2);
    tile* two = Tile(5, 2);
    Paint();
    Command(ID_MODE_OBJECT_SELECT);
    Click(X(2), Y(2));
    ASSERT_EQ(wall->GetSingleSelectedTile(), one);
    const auto frameAt = [&](const tile* t) {
        // The frame's left line, just outside the tile, halfway down.
        return !IsPageColour(screen.pixelColor(t->m_rect.left - 1, t->m_rect.CenterPoint().y));
    };
    const auto cornerHandleAt = [&](const tile* t) {
        return IsHandleGrey(screen.pixelColor(t->m_rect.left - 5, t->m_rect.top - 5));
    };
    for (int repaint = 0; repaint < 2; ++repaint) {
        Paint();
        EXPECT_TRUE(frameAt(one)) << repaint;
        EXPECT_TRUE(cornerHandleAt(one)) << repaint;
        EXPECT_FALSE(frameAt(two)) << repaint;
    }
    // The handle test answers for the frame of that tile: its right side handle.
    EXPECT_EQ(HitTestRectHandle(one->m_rect, one->m_rect.right, one->m_rect.CenterPoint().y), 7);

    // Two tiles by a rubber band: both framed, neither with handles.
    DragPath(150, 150, 650, 350);
    ASSERT_EQ(wall->m_selectedTiles.size(), 2);
    for (int repaint = 0; repaint < 2; ++repaint) {
        Paint();
        for (const tile* t : {one, two}) {
            EXPECT_TRUE(frameAt(t)) << repaint;
            EXPECT_FALSE(cornerHandleAt(t)) << repaint;
        }
    }

    // Another mode drops the frames.
    Command(ID_MODE_PEN);
    Paint();
    EXPECT_FALSE(frameAt(one));
}

} // namespace
