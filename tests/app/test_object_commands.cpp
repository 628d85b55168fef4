// The drawing-object commands through the main window as start-up builds it: the drawing controls
// of the format tab restyling the selection, the order, group, align and distribute commands,
// the shapes offered for a finished pen stroke, the recent-colour toolbar and the eraser button.

#include "ViewTestSupport.h"

#include "ui/MainFrameInput.h"
#include "ui/framework/RibbonControls.h"

#include "handsets/ProgramSession.h"
#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "ui/Ribbon.h"
#include "wall/SketchArea.h"
#include "wall/SketchImage.h"
#include "wall/SketchObject.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <cmath>
#include <functional>

namespace {

// The action's state is refreshed before it is returned, so a test may change the document's mode
// or selection by plain assignment and still read an up-to-date enabled or checked state. Nothing
// has to notify the command router first.
QAction* Act(UINT id) {
    QAction* action = CCommandRouter::Instance().Action(id);
    CCommandRouter::Instance().UpdateAction(id);
    return action;
}
bool Enabled(UINT id) {
    return Act(id)->isEnabled();
}

// The fixture shared by the tests below. The clock is declared before the view fixture, so it is
// built first and destroyed last. The four pointers are borrowed from the open document; a test
// that brings another activity to the front has to point them at it before using the helpers.
struct ObjectCommands : ::testing::Test {
    FakeClock clock;
    ViewFixture f{true};
    CZephkoraDoc* doc = nullptr;
    CZephkoraView* view = nullptr;
    CWall* wall = nullptr;
    CSketchArea* layer = nullptr;

    // The order matters: the document must exist before its view can be found, and the page is
    // filled before the redraw that lays it out. A failed assertion here keeps the test body from
    // running, so the tests use the pointers without checking them again.
    void SetUp() override {
        f.app.OnFileNew();
        clock.ticks += 2000; // past the input guard of a new document
        doc = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        view = f.ViewOf(doc);
        ASSERT_NE(view, nullptr);
        wall = doc->m_pWall;
        FillSamplePage(*wall);
        doc->UpdateStatus();
        view->RedrawNow();
        // The mouse helpers turn layer coordinates into view points using the laid-out rectangles,
        // so events are pumped until the wall has a rectangle that is not empty.
        ASSERT_TRUE(PumpUntil([&] { return !doc->m_rcWall.IsRectEmpty(); }));
        layer = wall->m_sketch.get();
        ASSERT_NE(layer, nullptr);
    }
    // Runs before the fixture's members are destroyed, so pending deletions are dealt with while
    // the application and frame still exist.
    void TearDown() override { FlushDeletes(); }

    // Resize takes the opposite corner, not a size, hence the additions. Box(100, 10, 60, 40)
    // covers x 100 to 160 and y 10 to 50, so a click at (130, 30) hits its middle. The layer takes
    // ownership, and the returned pointer only identifies the object.
    CSketchObject* Box(float x, float y, float w, float h) {
        auto box = std::make_unique<CSketchRect>(layer, x, y);
        box->Resize(x + w, y + h);
        box->RecalcBounds();
        return layer->AddObject(std::move(box));
    }
    // Builds a zigzag of eight further points, 10 apart across and 6, 12, 0, 6, 12, 0, 6, 12 below
    // the start. From (200, 200) it reaches (280, 212). The stroke is not on the layer yet, so a
    // test can still attach candidate shapes before handing it over.
    template <class Stroke> std::unique_ptr<Stroke> MakeStroke(float x, float y) {
        auto stroke = std::make_unique<Stroke>(layer, x, y);
        for (int i = 1; i <= 8; ++i)
            stroke->AddPoint(x + 10.0f * float(i), y + float((i % 3) * 6));
        stroke->RecalcBounds();
        return stroke;
    }
    CSketchObject* Pen(float x, float y) { return layer->AddObject(MakeStroke<CSketchPen>(x, y)); }
    // Highlighter strokes live in a list of their own, apart from the object list that Pen, Box
    // and Line add to. Grouping and removal have to handle both lists.
    CSketchObject* Highlight(float x, float y) {
        return layer->AddHighlight(MakeStroke<CSketchHighlight>(x, y));
    }
    CSketchObject* Line(float x, float y) {
        auto line = std::make_unique<CSketchLine>(layer, x, y);
        line->Resize(x + 80, y + 20);
        line->RecalcBounds();
        return layer->AddObject(std::move(line));
    }
    void Mode(UINT id) { Act(id)->trigger(); }
    // Converts layer coordinates to view coordinates through the layer's current rectangle.
    // Fractions are cut off, so the points of an interpolated stroke land on whole pixels.
    QPoint OnLayer(float x, float y) const {
        const CRect* r = layer->GetRect();
        return QPoint(r->left + int(x), r->top + int(y));
    }
    // The event is delivered synchronously, so its effects can be checked as soon as this returns.
    // The held argument is the button state after the event: a press includes its own button and a
    // release no longer does.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    // A left click of the object-select tool at a point of the page's own layer.
    void ClickLayer(float x, float y) {
        const QPoint at = OnLayer(x, y);
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // This can leave the object menu and its small toolbar open. Callers close them through the
    // input host's ClosePopupMenu once they are done with them.
    void RightClickLayer(float x, float y) {
        const QPoint at = OnLayer(x, y);
        Send(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        Send(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    }
    // A pen stroke through the points (page layer coordinates), as the mouse draws it.
    void DrawStroke(const QList<QPointF>& points) {
        Send(QEvent::MouseButtonPress, OnLayer(float(points[0].x()), float(points[0].y())), Qt::LeftButton,
             Qt::LeftButton);
        // Each segment is sent as eight evenly spaced moves, the last one on the segment's end.
        // From (100, 20) to (500, 20) the moves fall at x 150, 200 and so on up to 500. A move
        // names no button of its own but reports the left one as held. The list needs at least one
        // point.
        for (qsizetype i = 1; i < points.size(); ++i) {
            const QPointF a = points[i - 1];
            const QPointF b = points[i];
            for (int k = 1; k <= 8; ++k) {
                const QPointF p = a + (b - a) * k / 8.0;
                Send(QEvent::MouseMove, OnLayer(float(p.x()), float(p.y())), Qt::NoButton, Qt::LeftButton);
            }
        }
        const QPointF last = points.last();
        Send(QEvent::MouseButtonRelease, OnLayer(float(last.x()), float(last.y())), Qt::LeftButton,
             Qt::NoButton);
    }
    CFrameDocInputHost* InputHost() const { return &f.frame->GetInputHost(); }
    // A snapshot in list order, from the bottom object to the front one. The tests compare
    // pointers, so a match proves that the very same objects are there and not copies of them.
    QList<CSketchObject*> Objects() const {
        QList<CSketchObject*> out;
        for (int i = 0; i < layer->GetObjectCount(); ++i)
            out << layer->GetObjectAt(i);
        return out;
    }
    QList<CSketchObject*> Highlights() const {
        QList<CSketchObject*> out;
        for (int i = 0; i < layer->GetHighlightCount(); ++i)
            out << layer->GetHighlightAt(i);
        return out;
    }
};

// --- style commands ---

TEST_F(ObjectCommands, StyleCommandsNeedObjectSelectAndALineOrAFill) {
    CSketchObject* pen = Pen(100, 100);
    CSketchObject* line = Line(100, 200);
    CSketchObject* box = Box(300, 100, 80, 60);
    CSketchObject* mark = Highlight(100, 300);
    CSketchObject* level = layer->AddObject(std::make_unique<CSketchLevelLine>(layer, 100.0f, 400.0f));
    CSketchObject* picture = layer->AddObject(std::make_unique<CSketchImage>(layer));

    struct Case {
        const char* what;
        DrawMode mode;
        QList<CSketchObject*> selection;
        bool line, fill, transparency;
    };
    // The line commands need object-select mode and a selection. Fill also needs at least one
    // object that can be filled: strokes, lines and a level line alone leave it off, while adding
    // a box to a pen stroke turns it on. The picture counts as having both a line and a fill.
    const Case cases[] = {
        {"nothing selected", DrawMode::ObjectSelect, {}, false, false, false},
        {"a box in select mode", DrawMode::Select, {box}, false, false, false},
        {"a box in pen mode", DrawMode::Pen, {box}, false, false, false},
        {"a pen stroke", DrawMode::ObjectSelect, {pen}, true, false, true},
        {"strokes and lines alone", DrawMode::ObjectSelect, {pen, line, mark, level}, true, false, true},
        {"a picture", DrawMode::ObjectSelect, {picture}, true, true, true},
        {"a box", DrawMode::ObjectSelect, {box}, true, true, true},
        {"a stroke and a box", DrawMode::ObjectSelect, {pen, box}, true, true, true},
    };
    for (const Case& c : cases) {
        // Mode and selection are assigned directly, so each case differs from the others in these
        // two things alone.
        doc->m_mode = c.mode;
        wall->m_selectedObjects = c.selection;
        EXPECT_EQ(Enabled(ID_OBJECT_LINE_COLOUR), c.line) << c.what;
        EXPECT_EQ(Enabled(ID_OBJECT_LINE_WIDTH), c.line) << c.what;
        EXPECT_EQ(Enabled(ID_OBJECT_LINE_STYLE), c.line) << c.what;
        EXPECT_EQ(Enabled(ID_OBJECT_FILL_COLOUR), c.fill) << c.what;
        EXPECT_EQ(Enabled(ID_OBJECT_TRANSPARENCY), c.transparency) << c.what;
    }
}

TEST_F(ObjectCommands, TheDrawingControlsRestyleTheSelectionWithOneUndoEach) {
    CSketchObject* pen = Pen(100, 100);
    CSketchObject* box = Box(300, 100, 80, 60);
    CSketchObject* other = Box(500, 100, 80, 60);
    // Colours unlike the defaults, so that the undo steps at the end can be told apart from a
    // plain reset.
    box->SetLineColour(RGB(1, 1, 1));
    box->SetFillColour(RGB(2, 2, 2));
    Mode(ID_MODE_OBJECT_SELECT);
    wall->m_selectedObjects = {pen, box};
    doc->SetModifiedFlag(false);
    const int undo = doc->GetUndoCount();

    // The frame holds the chosen value and the command applies it to the selection, so the value
    // has to be set before the command runs.
    f.frame->SetLineColour(RGB(10, 20, 30));
    Act(ID_OBJECT_LINE_COLOUR)->trigger();
    EXPECT_EQ(pen->GetLineColour(), int(RGB(10, 20, 30)));
    EXPECT_EQ(box->GetLineColour(), int(RGB(10, 20, 30)));
    EXPECT_EQ(other->GetLineColour(), 0) << "only the selection changes";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);

    f.frame->SetFillColour(RGB(40, 50, 60));
    Act(ID_OBJECT_FILL_COLOUR)->trigger();
    EXPECT_EQ(box->GetFillColour(), int(RGB(40, 50, 60)));

    // The galleries run their commands when the teacher picks an item.
    auto* widths = f.frame->GetRibbonBar()->Find<CRibbonGallery>(ID_OBJECT_LINE_WIDTH);
    ASSERT_NE(widths, nullptr);
    // Choosing an item both stores the value and runs the command, so no separate trigger follows.
    // The item number is the index into the width table.
    widths->ChooseItem(3);
    EXPECT_EQ(pen->GetLineWidth(), CZephkoraRibbon::kWidthTable[3]);
    EXPECT_EQ(box->GetLineWidth(), CZephkoraRibbon::kWidthTable[3]);
    auto* styles = f.frame->GetRibbonBar()->Find<CRibbonGallery>(ID_OBJECT_LINE_STYLE);
    ASSERT_NE(styles, nullptr);
    // For dash styles the item number is itself the style stored in the object.
    styles->ChooseItem(2);
    EXPECT_EQ(pen->GetDashStyle(), 2);
    EXPECT_EQ(box->GetDashStyle(), 2);

    f.frame->SetTransparency(100);
    Act(ID_OBJECT_TRANSPARENCY)->trigger();
    EXPECT_EQ(pen->GetTransparency(), 100);
    EXPECT_EQ(box->GetTransparency(), 100);
    // The stored alpha is the reverse of the transparency: 255 - 100 = 155.
    EXPECT_EQ(box->m_style.m_alpha, 155);
    // Line colour, fill colour, width, dash style and transparency make five records, although
    // each command changed two objects.
    EXPECT_EQ(doc->GetUndoCount(), undo + 5);

    // Undo goes back one control at a time, down to the styles from before.
    Act(ID_EDIT_UNDO)->trigger();
    // The first undo takes back the transparency alone; the dash style set just before it has to
    // survive.
    EXPECT_EQ(box->GetTransparency(), 0);
    EXPECT_EQ(box->GetDashStyle(), 2);
    // The four remaining steps take back dash style, width, fill colour and line colour, in that
    // order.
    for (int i = 0; i < 4; ++i)
        Act(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(box->GetLineColour(), int(RGB(1, 1, 1)));
    EXPECT_EQ(box->GetFillColour(), int(RGB(2, 2, 2)));
    EXPECT_EQ(pen->GetDashStyle(), 0);
    // The earliest record is the first to be redone, so a single step brings back the line colour
    // only.
    Act(ID_EDIT_REDO)->trigger();
    EXPECT_EQ(box->GetLineColour(), int(RGB(10, 20, 30)));

    // Without a selection nothing is recorded.
    wall->m_selectedObjects.clear();
    const int before = doc->GetUndoCount();
    // The handler is called directly because the action is disabled without a selection. This
    // checks that the handler itself also leaves the undo list alone.
    doc->OnObjectStyle(ID_OBJECT_LINE_COLOUR);
    EXPECT_EQ(doc->GetUndoCount(), before);
}

TEST_F(ObjectCommands, AClickOnAnObjectShowsItsStyleAndNothingShowsTheDefaults) {
    CSketchObject* line = Line(100, 200);
    CSketchObject* box = Box(300, 10, 80, 40);
    line->SetLineColour(RGB(0, 0, 200));
    box->SetLineColour(RGB(200, 0, 0));
    box->SetFillColour(RGB(0, 200, 0));
    box->SetLineWidth(CZephkoraRibbon::kWidthTable[4]);
    box->SetDashStyle(3);
    box->SetTransparency(60);
    Mode(ID_MODE_OBJECT_SELECT);
    // The middle of the box, which covers x 300 to 380 and y 10 to 50. The click updates the style
    // controls by itself, whereas the selections assigned below need an explicit
    // SyncStyleFromSelection.
    ClickLayer(340, 30);
    ASSERT_EQ(wall->m_selectedObjects, QList<CSketchObject*>{box});
    EXPECT_EQ(f.frame->GetTransparency(), 60);
    EXPECT_EQ(f.frame->GetFillColour(), RGB(0, 200, 0));
    EXPECT_EQ(f.frame->GetLineColour(), RGB(200, 0, 0));
    EXPECT_EQ(f.frame->GetLineWidth(), CZephkoraRibbon::kWidthTable[4]);
    EXPECT_EQ(f.frame->GetLineStyleSelection(), 3);

    wall->m_selectedObjects = {line};
    doc->SyncStyleFromSelection();
    EXPECT_EQ(f.frame->GetFillColour(), COLORREF(kNoColour)) << "a line has no fill";
    EXPECT_EQ(f.frame->GetLineColour(), RGB(0, 0, 200));

    wall->m_selectedObjects.clear();
    doc->SyncStyleFromSelection();
    // An empty selection must not leave the last object's style in the controls: they go back to
    // opaque, no fill, black, width 1 and the first line style.
    EXPECT_EQ(f.frame->GetTransparency(), 0);
    EXPECT_EQ(f.frame->GetFillColour(), COLORREF(kNoColour));
    EXPECT_EQ(f.frame->GetLineColour(), COLORREF(0));
    EXPECT_EQ(f.frame->GetLineWidth(), 1.0f);
    EXPECT_EQ(f.frame->GetLineStyleSelection(), 0);
}

// --- order ---

TEST_F(ObjectCommands, OrderCommandsMoveTheClickedObjectWithinItsList) {
    // In the page's top row, clear of the tiles.
    CSketchObject* a = Box(100, 10, 60, 40);
    CSketchObject* b = Box(200, 10, 60, 40);
    CSketchObject* c = Box(300, 10, 60, 40);
    Mode(ID_MODE_OBJECT_SELECT);
    for (UINT id : {8214u, 8215u, 8217u, 8218u})
        EXPECT_FALSE(Enabled(id)) << id << " needs one selected object";

    ClickLayer(130, 30); // a, the bottom one
    ASSERT_EQ(wall->m_selectedObjects, QList<CSketchObject*>{a});
    EXPECT_FALSE(Enabled(ID_OBJECT_TO_BACK));
    EXPECT_FALSE(Enabled(ID_OBJECT_BACKWARD)) << "the bottom object cannot go further back";
    EXPECT_TRUE(Enabled(ID_OBJECT_TO_FRONT));
    EXPECT_TRUE(Enabled(ID_OBJECT_FORWARD));

    // The commands are traced from the list a, b, c. Backward swaps b with a, giving b, a, c; to
    // front gives a, c, b; to back gives b, a, c again. Then a moves forward past c, giving b, c,
    // a.
    ClickLayer(230, 30); // b, the second
    ASSERT_TRUE(Enabled(ID_OBJECT_BACKWARD));
    doc->SetModifiedFlag(false);
    const int undo = doc->GetUndoCount();
    Act(ID_OBJECT_BACKWARD)->trigger();
    EXPECT_EQ(Objects(), (QList<CSketchObject*>{b, a, c}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), undo) << "ordering records nothing";
    Act(ID_OBJECT_TO_FRONT)->trigger();
    EXPECT_EQ(Objects(), (QList<CSketchObject*>{a, c, b}));
    // The object is still selected but is now last in its list, so the enabled state follows its
    // position and not just the selection.
    EXPECT_FALSE(Enabled(ID_OBJECT_TO_FRONT)) << "the front object cannot go further forward";
    EXPECT_FALSE(Enabled(ID_OBJECT_FORWARD));
    Act(ID_OBJECT_TO_BACK)->trigger();
    EXPECT_EQ(Objects(), (QList<CSketchObject*>{b, a, c}));
    // Reordering leaves positions on the page alone, so the same point still hits a.
    ClickLayer(130, 30);
    Act(ID_OBJECT_FORWARD)->trigger();
    EXPECT_EQ(Objects(), (QList<CSketchObject*>{b, c, a}));
    EXPECT_EQ(wall->m_selectedObjects, QList<CSketchObject*>{a}) << "the selection stays";
}

// --- groups ---

TEST_F(ObjectCommands, AGroupFromBothListsGoesIntoTheObjectListAndUngroupTurnsItsMembers) {
    CSketchObject* a = Box(100, 10, 60, 40);
    CSketchObject* h = Highlight(100, 300);
    CSketchObject* b = Box(300, 10, 60, 40);
    CSketchObject* c = Box(500, 10, 60, 40);
    Mode(ID_MODE_PEN);
    // A right click selects without a press of the object-select tool: no current layer yet.
    RightClickLayer(330, 30);
    // The right click opened the object menu; it is closed before the test goes on with the main
    // window's commands.
    InputHost()->ClosePopupMenu();
    ASSERT_EQ(doc->m_mode, DrawMode::ObjectSelect);
    ASSERT_EQ(doc->m_pEditLayer, nullptr);
    ASSERT_EQ(wall->m_selectedObjects, QList<CSketchObject*>{b});
    EXPECT_FALSE(Enabled(ID_OBJECT_GROUP)) << "one object is no group";
    EXPECT_FALSE(Enabled(ID_OBJECT_ALIGN));
    EXPECT_TRUE(Enabled(ID_OBJECT_DISTRIBUTE));
    // The selection is deliberately not in page order, so the member order checked below cannot
    // simply come from the order of selecting.
    wall->m_selectedObjects = {b, h, a};
    ASSERT_TRUE(Enabled(ID_OBJECT_GROUP));
    EXPECT_TRUE(Enabled(ID_OBJECT_ALIGN));
    doc->SetModifiedFlag(false);
    const int undo = doc->GetUndoCount();
    Act(ID_OBJECT_GROUP)->trigger();

    ASSERT_EQ(wall->m_selectedObjects.size(), 1);
    auto* group = dynamic_cast<CSketchGroup*>(wall->m_selectedObjects.first());
    ASSERT_NE(group, nullptr);
    // The object list was a, b, c. With a and b taken into the group, the group stands where b
    // was, in front of c.
    EXPECT_EQ(Objects(), (QList<CSketchObject*>{group, c})) << "in the place of the last object-list member";
    EXPECT_TRUE(Highlights().isEmpty());
    EXPECT_EQ(group->m_members, (std::vector<CSketchObject*>{h, a, b}))
        << "highlights first, then list order";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), undo);
    EXPECT_FALSE(Enabled(ID_OBJECT_GROUP));
    EXPECT_FALSE(Enabled(ID_OBJECT_UNGROUP)) << "ungrouping needs the layer of a press";
    // The point lies inside member a, yet the click selects the whole group. The press also makes
    // the page's layer the current one, which is what enables ungrouping.
    ClickLayer(130, 30);
    ASSERT_EQ(wall->m_selectedObjects, QList<CSketchObject*>{group});
    ASSERT_TRUE(Enabled(ID_OBJECT_UNGROUP));

    // Turned a quarter about its centre, the group hands the turn to its members.
    group->m_rotation = float(M_PI / 2);
    // The centres are read before ungrouping because that rewrites the members' own positions.
    const float cx = group->m_centre.X;
    const float cy = group->m_centre.Y;
    const float ax = a->m_centre.X;
    const float ay = a->m_centre.Y;
    Act(ID_OBJECT_UNGROUP)->trigger();
    // The members take the group's place in the object list, in member order. The highlighter
    // stroke therefore stays in the object list and does not return to the highlights.
    EXPECT_EQ(Objects(), (QList<CSketchObject*>{h, a, b, c}));
    EXPECT_EQ(wall->m_selectedObjects, (QList<CSketchObject*>{h, a, b}));
    // The emptied group can still be read here, so ungrouping must not destroy it at once.
    EXPECT_EQ(group->GetMemberCount(), 0);
    EXPECT_NEAR(a->m_rotation, M_PI / 2, 1e-5);
    // A quarter turn clockwise on the screen (y down) takes (dx, dy) to (-dy, dx).
    EXPECT_NEAR(a->m_centre.X, cx - (ay - cy), 0.01);
    EXPECT_NEAR(a->m_centre.Y, cy + (ax - cx), 0.01);
    EXPECT_FALSE(Enabled(ID_OBJECT_UNGROUP));
}

// --- align and distribute ---

TEST_F(ObjectCommands, AlignNeedsTwoObjectsAndDistributeCentresOneOnTheLayer) {
    // The boxes differ in width and height on purpose: once the tops agree the bottoms are still
    // 20 apart, and once the left edges agree the right edges are 20 apart. One alignment cannot
    // pass for its opposite.
    CSketchObject* a = Box(100, 100, 60, 40);
    CSketchObject* b = Box(300, 180, 80, 20);
    Mode(ID_MODE_OBJECT_SELECT);
    wall->m_selectedObjects = {a};
    for (UINT id : {8253u, 8254u, 8255u, 8256u})
        EXPECT_FALSE(Enabled(id)) << id;
    // Called past the disabled action to show that the handler refuses a single object by itself.
    doc->OnObjectAlign(ID_ALIGN_TOP);
    EXPECT_FLOAT_EQ(a->GetTop(), 100.0f) << "one object does not align";

    ASSERT_TRUE(Enabled(ID_DISTRIBUTE_ACROSS));
    Act(ID_DISTRIBUTE_ACROSS)->trigger();
    const float width = float(layer->GetRect()->Width());
    // A single object is centred on the layer along the command's own direction only. On a layer
    // 1000 wide, a box of 60 would start at 470, while its top stays at 100 until the command for
    // the other direction runs.
    EXPECT_FLOAT_EQ(a->m_bounds.X, (width - 60.0f) / 2.0f);
    EXPECT_FLOAT_EQ(a->GetTop(), 100.0f);
    Act(ID_DISTRIBUTE_DOWN)->trigger();
    EXPECT_FLOAT_EQ(a->GetTop(), (float(layer->GetRect()->Height()) - 40.0f) / 2.0f);

    wall->m_selectedObjects = {b, a};
    struct Case {
        UINT id;
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {ID_ALIGN_TOP, [&] { return a->GetTop() == b->GetTop(); }},
        {ID_ALIGN_BOTTOM, [&] { return a->GetBottom() == b->GetBottom(); }},
        {ID_ALIGN_LEFT, [&] { return a->m_bounds.X == b->m_bounds.X; }},
        {ID_ALIGN_RIGHT, [&] { return a->m_bounds.X + a->GetWidth() == b->m_bounds.X + b->GetWidth(); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Enabled(c.id)) << c.id;
        // The flag is cleared in each round, so it is this alignment that has to set it again and
        // not an earlier one.
        doc->SetModifiedFlag(false);
        Act(c.id)->trigger();
        EXPECT_TRUE(c.holds()) << c.id;
        EXPECT_TRUE(doc->IsModified()) << c.id;
    }
    // Only the style commands keep to object select.
    doc->m_mode = DrawMode::Pen;
    EXPECT_TRUE(Enabled(ID_ALIGN_TOP));
    EXPECT_TRUE(Enabled(ID_DISTRIBUTE_ACROSS));
    EXPECT_FALSE(Enabled(ID_OBJECT_TRANSPARENCY));
    doc->m_mode = DrawMode::ObjectSelect;
    // Distributing sorts the selection by the objects' middles.
    Act(ID_DISTRIBUTE_ACROSS)->trigger();
    EXPECT_LT(wall->m_selectedObjects.first()->m_bounds.X, wall->m_selectedObjects.last()->m_bounds.X);
}

// --- a finished stroke's shapes and the recent colours ---

TEST_F(ObjectCommands, AStrokeBecomesItsCandidateAndTakesARecentColour) {
    // One box is added before the stroke and one after it, so that the list shows whether the
    // shape takes the stroke's exact place.
    CSketchObject* before = Box(50, 50, 20, 20);
    auto made = MakeStroke<CSketchPen>(200, 200);
    auto candidate = std::make_unique<CSketchRect>(layer, 200.0f, 200.0f);
    candidate->Resize(280, 212);
    candidate->RecalcBounds();
    // The raw pointer is kept because ownership moves to the stroke on the next line. After the
    // conversion it identifies the shape on the layer.
    CSketchObject* shape = candidate.get();
    made->AddCandidate(std::move(candidate));
    CSketchObject* stroke = layer->AddObject(std::move(made));
    CSketchObject* after = Box(400, 50, 20, 20);
    EXPECT_FALSE(Enabled(ID_CONVERT_STROKE_FIRST + 4)) << "no stroke offered yet";
    EXPECT_FALSE(Enabled(ID_REMOVE_CONTEXT_STROKE));

    f.frame->ShowObjectMiniToolBar(stroke);
    ASSERT_TRUE(Enabled(ID_CONVERT_STROKE_FIRST + 4));
    EXPECT_TRUE(Enabled(ID_CONVERT_STROKE_FIRST + 9)) << "enabled whenever a stroke is offered";
    doc->SetModifiedFlag(false);
    // An enabled entry without a matching candidate must leave the page, the offer and the
    // modified flag untouched.
    Act(ID_CONVERT_STROKE_FIRST + 9)->trigger(); // no ellipse was fitted
    EXPECT_EQ(Objects(), (QList<CSketchObject*>{before, stroke, after}));
    EXPECT_EQ(f.frame->GetRibbon().m_pSketchContext, stroke) << "the offer stays";
    EXPECT_FALSE(doc->IsModified());

    Act(ID_CONVERT_STROKE_FIRST + 4)->trigger();
    EXPECT_EQ(Objects(), (QList<CSketchObject*>{before, shape, after}));
    EXPECT_EQ(shape->GetArea(), layer);
    EXPECT_TRUE(layer->IsOwned(stroke)) << "the stroke stays alive for undo records";
    EXPECT_EQ(f.frame->GetRibbon().m_pSketchContext, nullptr);
    // The new shape becomes the target of the recent-colour commands, which the rest of this test
    // relies on.
    EXPECT_EQ(f.frame->GetRibbon().m_pColourContext, shape);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(Enabled(ID_CONVERT_STROKE_FIRST + 4));

    // Entry 5 of four recent colours: the second colour as the fill, two thirds of it as the line.
    f.frame->m_recentPenColours = {RGB(0, 0, 0), RGB(240, 20, 20), RGB(0, 0, 255), RGB(0, 255, 0)};
    // A width other than the default, so that an entry resetting it would show.
    shape->SetLineWidth(3.0f);
    ASSERT_TRUE(Enabled(ID_RECENT_COLOUR_FIRST + 5));
    // Numbers from the count of recent colours upwards mean filled entries: 5 - 4 = 1 picks the
    // second colour, RGB(240, 20, 20), as the fill.
    Act(ID_RECENT_COLOUR_FIRST + 5)->trigger();
    EXPECT_EQ(shape->GetFillColour(), int(RGB(240, 20, 20)));
    // The expected values fit dividing by three before doubling in whole numbers: 240 / 3 * 2 =
    // 160 and 20 / 3 * 2 = 12. Multiplying first would give 13 for the smaller parts.
    EXPECT_EQ(shape->GetLineColour(), int(RGB(160, 12, 12)));
    EXPECT_EQ(shape->GetLineWidth(), 3.0f) << "the entry sets colours, not the width";
    ASSERT_NE(shape->GetBrush(), nullptr);
    // The brush is compared with qRgb because its byte order differs from that of RGB. The mask
    // drops the alpha byte.
    EXPECT_EQ(shape->GetBrush()->rgb() & 0xFFFFFF, qRgb(240, 20, 20) & 0xFFFFFF);
    // A number below the count means the plain entry: the colour goes to the line and the fill is
    // removed, which the object reports as -1.
    Act(ID_RECENT_COLOUR_FIRST + 1)->trigger();
    EXPECT_EQ(shape->GetLineColour(), int(RGB(240, 20, 20)));
    EXPECT_EQ(shape->GetFillColour(), -1);
}

TEST_F(ObjectCommands, TakingTheOfferedStrokeAwayKeepsItAliveAndEndsTheOffer) {
    CSketchObject* stroke = Pen(200, 200);
    CSketchObject* mark = Highlight(100, 300);
    f.frame->ShowObjectMiniToolBar(stroke);
    ASSERT_TRUE(Enabled(ID_REMOVE_CONTEXT_STROKE));
    doc->SetModifiedFlag(false);
    Act(ID_REMOVE_CONTEXT_STROKE)->trigger();
    EXPECT_TRUE(Objects().isEmpty());
    EXPECT_TRUE(layer->IsOwned(stroke));
    EXPECT_EQ(f.frame->GetRibbon().m_pSketchContext, nullptr);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(Enabled(ID_REMOVE_CONTEXT_STROKE));

    // A highlighter stroke comes out of the highlight list.
    f.frame->ShowObjectMiniToolBar(mark);
    Act(ID_REMOVE_CONTEXT_STROKE)->trigger();
    EXPECT_TRUE(Highlights().isEmpty());
}

TEST_F(ObjectCommands, AnOfferFromAnotherActivityChangesNothingHere) {
    // A second document that is never brought to the front. The commands work on the active
    // document, so a stroke belonging to this one must stay as it is even while the ribbon points
    // at it.
    CZephkoraDoc other(f.Hosts());
    FillSamplePage(*other.m_pWall);
    CSketchArea* foreign = other.m_pWall->m_sketch.get();
    CSketchObject* stroke = foreign->AddObject(std::make_unique<CSketchPen>(foreign, 10.0f, 10.0f));
    f.frame->GetRibbon().ShowObjectMiniToolBar(stroke, foreign, {}, QPoint(10, 10));
    f.frame->GetRibbon().m_pColourContext = stroke;
    f.frame->m_recentPenColours = {RGB(1, 2, 3)};
    stroke->SetLineColour(RGB(9, 9, 9));
    doc->SetModifiedFlag(false);
    Act(ID_REMOVE_CONTEXT_STROKE)->trigger();
    Act(ID_RECENT_COLOUR_FIRST)->trigger();
    EXPECT_EQ(foreign->GetObjectCount(), 1);
    EXPECT_EQ(stroke->GetLineColour(), int(RGB(9, 9, 9)));
    EXPECT_FALSE(doc->IsModified());
    // The ribbon still points at a stroke of the local document, which is destroyed when the test
    // ends. Both references are cleared first so that they do not outlive it.
    f.frame->GetRibbon().ClearSketchContext();
    f.frame->GetRibbon().m_pColourContext = nullptr;
}

// The entries stay enabled even with no object to colour, so the command itself has to cope with a
// missing target and leave the document unmodified.
TEST_F(ObjectCommands, RecentColoursStayAvailableAndDoNothingWithoutAnObject) {
    f.frame->GetRibbon().m_pColourContext = nullptr;
    for (int n = 0; n < 12; ++n)
        EXPECT_TRUE(Enabled(ID_RECENT_COLOUR_FIRST + UINT(n))) << n;
    doc->SetModifiedFlag(false);
    Act(ID_RECENT_COLOUR_FIRST)->trigger();
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ObjectCommands, APenStrokeDrawnWithTheMouseOffersItsShapesAndAChoiceReplacesIt) {
    Mode(ID_MODE_PEN);
    DrawStroke({{100, 20}, {500, 20}});
    ASSERT_EQ(layer->GetObjectCount(), 1);
    CSketchObject* stroke = layer->GetObjectAt(0);
    ASSERT_EQ(f.frame->GetRibbon().m_pSketchContext, stroke);
    std::vector<int> offered;
    stroke->GetCandidateCommands(offered);
    ASSERT_FALSE(offered.empty()) << "a straight stroke is offered as a line";
    const UINT choice = UINT(offered.front());
    // A candidate is looked up by its command's offset from the first conversion command. The
    // lookup comes before the command runs, because afterwards the pointer is needed to recognise
    // the shape on the page.
    CSketchObject* shape = stroke->FindCandidate(int(choice) - ID_CONVERT_STROKE_FIRST);
    ASSERT_NE(shape, nullptr);
    ASSERT_TRUE(Enabled(choice));
    const int undo = doc->GetUndoCount();
    Act(choice)->trigger();
    ASSERT_EQ(layer->GetObjectCount(), 1);
    EXPECT_EQ(layer->GetObjectAt(0), shape);
    EXPECT_EQ(doc->GetUndoCount(), undo) << "the conversion records nothing";
    EXPECT_EQ(f.frame->GetRibbon().m_pColourContext, shape);

    // Undoing the stroke takes the page back to before it; the replaced stroke was kept alive.
    Act(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(layer->GetObjectCount(), 0);
    EXPECT_EQ(f.frame->GetRibbon().m_pColourContext, nullptr) << "the shape left the page";
    EXPECT_FALSE(Enabled(choice));
    Act(ID_EDIT_REDO)->trigger();
    EXPECT_EQ(Objects(), QList<CSketchObject*>{shape});
    EXPECT_TRUE(layer->IsOwned(stroke));
}

// The small toolbar of a finished stroke's shapes belongs to the pen on that page: it goes with the
// pen, when another activity comes to the front and when its activity closes, and takes the offer
// (a stroke of that activity) with it.
TEST_F(ObjectCommands, TheShapesOfferedForAStrokeGoWithThePenItsActivityAndItsClosing) {
    // Other small toolbars may exist under the ribbon, so the one for a finished stroke is
    // recognised by being visible and containing the command that removes that stroke.
    const auto offered = [&] {
        QList<CRibbonMiniToolBar*> shown;
        for (auto* bar : f.frame->GetRibbonBar()->findChildren<CRibbonMiniToolBar*>())
            if (bar->isVisible() && bar->Commands().contains(ID_REMOVE_CONTEXT_STROKE))
                shown << bar;
        return shown;
    };
    // The cases run one after another in the same window. The second leaves a new activity in
    // front, and the third draws on that one and closes it. The lambdas capture by reference, so
    // they see the document that the loop has just picked up.
    const struct {
        const char* what;
        std::function<void()> then;
    } cases[] = {
        {"the mode is left", [&] { Mode(ID_MODE_OBJECT_SELECT); }},
        {"another activity comes to the front", [&] { f.app.OnFileNew(); }},
        {"the activity closes",
         [&] {
             doc->SetModifiedFlag(false);
             Act(ID_FILE_CLOSE)->trigger();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A stroke with the pen on the activity in front.
        doc = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        view = f.ViewOf(doc);
        wall = doc->m_pWall;
        layer = wall->m_sketch.get();
        view->RedrawNow();
        ASSERT_TRUE(PumpUntil([&] { return !doc->m_rcWall.IsRectEmpty(); }));
        clock.ticks += 3000; // past the input guard of a new activity, no handwriting joined
        Mode(ID_MODE_PEN);
        DrawStroke({{100, 20}, {500, 20}});
        ASSERT_EQ(offered().size(), 1);
        ASSERT_NE(f.frame->GetRibbon().m_pSketchContext, nullptr);

        c.then();
        // Pending deletions run before the search, so a toolbar that is only waiting to be deleted
        // is not counted as still offered.
        FlushDeletes();
        EXPECT_TRUE(offered().isEmpty()) << "the toolbar stayed";
        EXPECT_EQ(f.frame->GetRibbon().m_pSketchContext, nullptr);
        EXPECT_FALSE(Enabled(ID_REMOVE_CONTEXT_STROKE));
    }
}

TEST_F(ObjectCommands, AnUndoneStrokeIsNoLongerOffered) {
    Mode(ID_MODE_PEN);
    DrawStroke({{100, 20}, {500, 20}});
    ASSERT_EQ(layer->GetObjectCount(), 1);
    CSketchObject* stroke = layer->GetObjectAt(0);
    ASSERT_EQ(f.frame->GetRibbon().m_pSketchContext, stroke);
    ASSERT_TRUE(Enabled(ID_REMOVE_CONTEXT_STROKE));
    // Undo takes the stroke off the page while it stays alive for redo. The offer has to end all
    // the same, or its commands would act on a stroke that is not on the page.
    Act(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(f.frame->GetRibbon().m_pSketchContext, nullptr);
    EXPECT_FALSE(Enabled(ID_REMOVE_CONTEXT_STROKE));
    EXPECT_FALSE(Enabled(ID_CONVERT_STROKE_FIRST));
    Act(ID_EDIT_REDO)->trigger();
    EXPECT_EQ(Objects(), QList<CSketchObject*>{stroke}) << "the stroke itself was kept";
}

TEST_F(ObjectCommands, TheObjectMenuAndItsToolbarRunTheCommandsOnTheClickedObject) {
    CSketchObject* a = Box(100, 10, 60, 40);
    CSketchObject* b = Box(200, 10, 60, 40);
    // A recognisable fill: b is clicked first, so this colour can reach the controls only through
    // the right click on a.
    a->SetFillColour(RGB(0, 90, 0));
    Mode(ID_MODE_OBJECT_SELECT);
    ClickLayer(230, 30); // the press of the object-select tool makes the page's layer the current one
    RightClickLayer(130, 30);
    ASSERT_EQ(wall->m_selectedObjects, QList<CSketchObject*>{a});
    EXPECT_EQ(f.frame->GetFillColour(), RGB(0, 90, 0)) << "the controls show the clicked object";
    CFrameDocInputHost* host = InputHost();
    ASSERT_NE(host, nullptr);
    QMenu* menu = host->OpenMenu();
    ASSERT_NE(menu, nullptr);
    // Menu entries are matched by the command id stored in their data, not by their text.
    // Separators are passed over, and an id that is not in the menu gives null.
    auto entry = [menu](UINT id) -> QAction* {
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->data().toUInt() == id)
                return action;
        return nullptr;
    };
    ASSERT_NE(entry(ID_OBJECT_DISTRIBUTE), nullptr);
    EXPECT_TRUE(entry(ID_OBJECT_DISTRIBUTE)->isEnabled()) << "one object can be distributed";
    EXPECT_FALSE(entry(ID_OBJECT_ALIGN)->isEnabled()) << "one object cannot be aligned";
    EXPECT_FALSE(entry(ID_OBJECT_GROUP)->isEnabled());
    EXPECT_FALSE(entry(ID_OBJECT_UNGROUP)->isEnabled());

    CRibbonMiniToolBar* bar = host->OpenMiniToolBar();
    ASSERT_NE(bar, nullptr);
    // The toolbar's buttons are found by object name, cmd_ followed by the command id, so that
    // naming has to be kept for this lookup to work.
    auto button = [bar](UINT id) {
        return bar->findChild<QAbstractButton*>(QStringLiteral("cmd_%1").arg(id));
    };
    ASSERT_NE(button(ID_OBJECT_TO_FRONT), nullptr);
    EXPECT_TRUE(button(ID_OBJECT_TO_FRONT)->isEnabled());
    // The first box added is the bottom of the list, so only the commands towards the front apply
    // to it. The click below turns a, b into b, a.
    EXPECT_FALSE(button(ID_OBJECT_TO_BACK)->isEnabled()) << "already at the back";
    button(ID_OBJECT_TO_FRONT)->click();
    EXPECT_EQ(Objects(), (QList<CSketchObject*>{b, a}));
    host->ClosePopupMenu();
    FlushDeletes();
}

// --- the eraser button ---

TEST_F(ObjectCommands, TheEraserIsTickedInItsModeAndGreyWhileASessionVotes) {
    EXPECT_TRUE(Enabled(ID_MODE_ERASER));
    EXPECT_FALSE(Act(ID_MODE_ERASER)->isChecked());
    Act(ID_MODE_ERASER)->trigger();
    EXPECT_EQ(doc->m_mode, DrawMode::Eraser);
    EXPECT_TRUE(Act(ID_MODE_ERASER)->isChecked());
    Mode(ID_MODE_OBJECT_SELECT);
    EXPECT_FALSE(Act(ID_MODE_ERASER)->isChecked());

    ProgramSession session;
    // The document only borrows the session, which lives on this test's stack. The pointer is
    // reset at the end because the document outlives it.
    doc->m_pSession = &session;
    // Only the session's mode changes here; the drawing mode stays at object select. The eraser
    // therefore depends on the session as well, and comes back once the session is idle.
    session.SetMode(SessionMode::Paused);
    EXPECT_FALSE(Enabled(ID_MODE_ERASER));
    session.SetMode(SessionMode::Idle);
    EXPECT_TRUE(Enabled(ID_MODE_ERASER));
    doc->m_pSession = nullptr;
}

} // namespace
