// The drawing layer: tools, handwriting joins, the eraser, order, groups, hit tests and painting.

#include "test_sketch_support.h"
#include "wall/PolygonShapes.h"
#include "wall/SketchArea.h"

#include <gtest/gtest.h>

namespace {

// Drives drawing layers through their public calls and checks the lists, the ownership and the pen
// state these leave behind. A stroke runs through BeginStroke, ContinueStroke and EndStroke: the
// first takes window coordinates with the layer's rectangle, the second takes layer coordinates,
// and the last files or discards the result. A layer keeps what it paints apart from what it owns,
// so an erased or replaced object can be off the list and still alive. The stroke a new one may
// join is remembered by the host, not by a layer, which is why the tests also control the host and
// the clock.
const CRect kView(0, 0, 400, 300);

// Google Test builds a new fixture for each test, so host settings and clock steps made in one
// test do not reach the next.
class SketchAreaTest : public ::testing::Test {
protected:
    // The pen's last stroke as the host answering keeps it (HostReset has it forget).
    static CSketchObject* LastPenStroke() { return CSketchHost::Instance().LastPenStroke().stroke; }

    // A pen stroke through the points, finished as the document does it.
    CSketchObject* Stroke(CSketchArea& layer, std::initializer_list<CPoint> pts, const CRect& rect = kView) {
        // The list must hold at least one point, since the first is read unchecked. It goes in as
        // window coordinates; the later ones are made relative to the rectangle before they are
        // passed on.
        auto it = pts.begin();
        layer.BeginStroke(nullptr, it->x, it->y, rect, DrawMode::Pen);
        // Fetched before EndStroke, which clears the current object. After a join this is still
        // the single stroke and not the group, and after a discarded dot the pointer must not be
        // followed.
        CSketchObject* obj = layer.GetCurrent();
        for (++it; it != pts.end(); ++it)
            layer.ContinueStroke(it->x - rect.left, it->y - rect.top, DrawMode::Pen);
        layer.EndStroke(DrawMode::Pen);
        return obj;
    }

    // A zigzag stroke that simplification leaves as it is: x = 10 i, y alternating 20 and 0.
    static std::unique_ptr<CSketchPen> Zigzag(CSketchArea* layer, int n) {
        // The constructor lays point 0 at (0, 20), so n counts it too: point 1 is (10, 0), point 2
        // is (20, 20), and odd points lie at y = 0.
        auto stroke = std::make_unique<CSketchPen>(layer, 0.0f, 20.0f);
        for (int i = 1; i < n; ++i)
            stroke->AddPoint(float(10 * i), i % 2 ? 0.0f : 20.0f);
        stroke->RecalcBounds();
        return stroke;
    }

    // The constructor sets one corner and Resize the opposite one. The layer owns the box, so the
    // returned pointer is good for as long as the layer lives.
    static CSketchObject* Box(CSketchArea& layer, float x0, float y0, float x1, float y1) {
        CSketchObject* rect = layer.AddObject(std::make_unique<CSketchRect>(&layer, x0, y0));
        rect->Resize(x1, y1);
        return rect;
    }

    HostReset m_host;
    ManualClock m_clock;
};

TEST_F(SketchAreaTest, DotsLeaveNothingBehind) {
    CSketchArea layer;
    layer.BeginStroke(nullptr, 50, 50, kView, DrawMode::Pen);
    CSketchObject* dot = layer.GetCurrent();
    ASSERT_NE(dot, nullptr);
    // The layer owns a stroke from its first point on, before EndStroke has decided whether to
    // keep it.
    EXPECT_TRUE(layer.IsOwned(dot));
    layer.EndStroke(DrawMode::Pen);
    EXPECT_EQ(layer.GetCurrent(), nullptr);
    EXPECT_EQ(layer.GetObjectCount(), 0);
    // Compares the address and nothing more: the layer has given the dot up, so it must not be
    // dereferenced here.
    EXPECT_FALSE(layer.IsOwned(dot));

    // Without a pen the box is the points' own: under 4 goes, exactly 4 stays.
    CPenStyle noLine;
    // A line colour of -1 means no pen, so no pen width is added to the box.
    noLine.m_lineColour = -1;
    CSketchHost::Instance().SetPenStyle(noLine);
    Stroke(layer, {{10, 10}, {13, 13}});
    EXPECT_EQ(layer.GetObjectCount(), 0);
    // The box is 4 wide and 2 high: one side reaching 4 is enough to keep the stroke, whereas the
    // 3 by 3 box before it was dropped.
    Stroke(layer, {{10, 10}, {14, 12}});
    EXPECT_EQ(layer.GetObjectCount(), 1);
}

TEST_F(SketchAreaTest, ToolsFileTheirObjectsInTheirLists) {
    CSketchArea layer;
    // An origin away from zero tells the two coordinate systems apart: the press at (110, 60) must
    // be stored as (110 - 100, 60 - 50) = (10, 10).
    const CRect tile(100, 50, 300, 250);
    layer.BeginStroke(nullptr, 110, 60, tile, DrawMode::Highlighter);
    EXPECT_EQ(*layer.GetRect(), tile);
    EXPECT_EQ(layer.GetCurrent()->m_points[0], (Gdiplus::PointF{10, 10})); // layer coordinates
    layer.ContinueStroke(60, 10, DrawMode::Highlighter);
    layer.EndStroke(DrawMode::Highlighter);
    EXPECT_EQ(layer.GetHighlightCount(), 1);
    EXPECT_EQ(layer.GetObjectCount(), 0);

    // The gallery index chosen here comes back as the object's type code. The drag runs from (0,
    // 0) to (40, 20) on the layer, and the shape's third point must land halfway down the right
    // side, at (40, 10).
    CSketchHost::Instance().SetShapeGalleryIndex(11);
    layer.BeginStroke(nullptr, 100, 50, tile, DrawMode::Shape);
    layer.ContinueStroke(40, 20, DrawMode::Shape);
    layer.EndStroke(DrawMode::Shape);
    ASSERT_EQ(layer.GetObjectCount(), 1);
    EXPECT_EQ(layer.GetObjectAt(0)->GetTypeCode(), 11);
    EXPECT_EQ(layer.GetObjectAt(0)->m_points[2], (Gdiplus::PointF{40, 10}));

    // No gallery selection: nothing is made.
    CSketchHost::Instance().SetShapeGalleryIndex(-1);
    layer.BeginStroke(nullptr, 100, 50, tile, DrawMode::Shape);
    EXPECT_EQ(layer.GetCurrent(), nullptr);
    // Ending a stroke that never produced an object must be harmless and file nothing.
    layer.EndStroke(DrawMode::Shape);
    EXPECT_EQ(layer.GetObjectCount(), 1);
}

TEST_F(SketchAreaTest, HandwritingJoinsIntoOneGroup) {
    CSketchArea layer;
    CSketchObject* first = Stroke(layer, {{10, 10}, {50, 40}});
    EXPECT_EQ(LastPenStroke(), first);
    Box(layer, 300, 200, 320, 220); // something above, so the group's place shows
    // The box was filed at index 1 and now moves to 0, which puts the stroke at 1. The group must
    // take over that index, so a group filed at the bottom would be noticed.
    layer.SendToBack(layer.GetObjectAt(1));
    // The right edge of the bounds, not of the points. The cast to int further down cuts off the
    // fraction, so adding 2 starts the next stroke more than 1 and at most 2 pixels beyond the
    // edge.
    const float right = first->m_bounds.X + first->m_bounds.Width;

    // Just inside the time allowed between strokes: 1900 ms still joins, while 2100 ms at the end
    // of this test does not.
    m_clock.Advance(1900);
    CSketchObject* second = Stroke(layer, {{int(right) + 2, 10}, {int(right) + 30, 40}});
    ASSERT_EQ(layer.GetObjectCount(), 2);
    CSketchObject* group = layer.GetObjectAt(1);
    ASSERT_TRUE(group->IsGroup());
    // The host now remembers the group in place of the stroke, so the next stroke is compared with
    // the whole word.
    EXPECT_EQ(LastPenStroke(), group);
    EXPECT_EQ(static_cast<CSketchGroup*>(group)->m_members, (std::vector<CSketchObject*>{first, second}));

    // This is 3400 ms after the first stroke but 1500 ms after the second. The wait is counted
    // from the latest stroke, so a long word can keep growing.
    m_clock.Advance(1500);
    CSketchObject* third = Stroke(layer, {{int(group->m_bounds.X + group->m_bounds.Width), 12}, {200, 40}});
    EXPECT_EQ(layer.GetObjectCount(), 2);
    // The third stroke becomes a further member of the same group. A group nested inside a new one
    // would leave this count at 2.
    EXPECT_EQ(static_cast<CSketchGroup*>(group)->GetMemberCount(), 3);
    EXPECT_EQ(static_cast<CSketchGroup*>(group)->GetMember(2), third);

    // 2.1 s later a stroke stays on its own.
    m_clock.Advance(2100);
    Stroke(layer, {{210, 10}, {230, 40}});
    // The stroke starts about 9 pixels right of the group, near enough for writing this high, so
    // the time alone keeps it apart.
    EXPECT_EQ(layer.GetObjectCount(), 3);
}

TEST_F(SketchAreaTest, JoinDistancesAndLayers) {
    CSketchArea layer;
    CSketchObject* first = Stroke(layer, {{10, 10}, {50, 40}}); // about 32 high
    const float right = first->m_bounds.X + first->m_bounds.Width;
    // The height of the earlier writing is the measure for the gap. With a height of about 32, a
    // start a full 32 pixels to the right is too far, although just 100 ms have passed.
    const float h = first->m_bounds.Height;
    m_clock.Advance(100);
    // A full line height to the right: separate.
    Stroke(layer, {{int(right + h) + 1, 10}, {int(right + h) + 30, 40}});
    EXPECT_EQ(layer.GetObjectCount(), 2);

    // Another layer never joins.
    CSketchArea other;
    m_clock.Advance(100);
    // The next stroke starts at this one's right edge and 100 ms later, so time and distance would
    // both allow a join and the different layer is what prevents it.
    CSketchObject* last = layer.GetObjectAt(1);
    Stroke(other, {{int(last->m_bounds.X + last->m_bounds.Width), 10}, {300, 40}});
    EXPECT_EQ(other.GetObjectCount(), 1);
    EXPECT_EQ(layer.GetObjectCount(), 2);

    // A short stroke counts as 10 high: 4 pixels right of it (0.4 of 10) still joins.
    CSketchArea flat;
    CSketchObject* dash = Stroke(flat, {{10, 10}, {40, 11}});
    // Guards the premise: if the pen made the dash 10 high or more, the minimum height would not
    // come into play.
    ASSERT_LT(dash->m_bounds.Height, 10.0f);
    m_clock.Advance(100);
    // Cutting off the fraction keeps the gap at 4 or just below. A right edge at 41.4, for
    // example, gives 41 + 4 = 45, a gap of 3.6.
    const int start = int(dash->m_bounds.X + dash->m_bounds.Width) + 4;
    Stroke(flat, {{start, 10}, {start + 20, 11}});
    EXPECT_EQ(flat.GetObjectCount(), 1);
    EXPECT_TRUE(flat.GetObjectAt(0)->IsGroup());
}

TEST_F(SketchAreaTest, TheLastPenStrokeIsForgottenWhenItGoes) {
    {
        CSketchArea layer;
        Stroke(layer, {{10, 10}, {50, 40}});
        ASSERT_NE(LastPenStroke(), nullptr);
    }
    // The layer's end must clear the host's pointer. Otherwise the next pen stroke would be
    // compared with an object that has been freed.
    EXPECT_EQ(LastPenStroke(), nullptr);
    // A stroke right after on a new layer is simply filed.
    CSketchArea layer;
    // The clock has not moved and the points are the same, so nothing but the cleared pointer
    // rules out a join.
    Stroke(layer, {{10, 10}, {50, 40}});
    EXPECT_EQ(layer.GetObjectCount(), 1);
}

TEST_F(SketchAreaTest, AStrokeOnAnotherLayerEndsTheRunOfJoins) {
    // The pen joins to the stroke it drew last, wherever that was: after a stroke on another
    // tile, writing beside the first tile's stroke starts anew.
    CSketchArea first;
    CSketchArea second;
    CSketchObject* word = Stroke(first, {{10, 10}, {50, 40}});
    // The two waits add up to 600 ms, well within the time allowed, and the last stroke starts 2
    // pixels beside the word at most. The stroke drawn in between is thus the one reason not to
    // join.
    m_clock.Advance(300);
    Stroke(second, {{10, 10}, {50, 40}});
    m_clock.Advance(300);
    const int right = int(word->m_bounds.X + word->m_bounds.Width);
    CSketchObject* beside = Stroke(first, {{right + 2, 10}, {right + 30, 40}});
    ASSERT_EQ(first.GetObjectCount(), 2);
    EXPECT_FALSE(first.GetObjectAt(0)->IsGroup());
    EXPECT_EQ(LastPenStroke(), beside);
}

TEST_F(SketchAreaTest, AHostReplacedForgetsThePensLastStroke) {
    CSketchHost window; // as the main window installs its own
    // The stroke below is recorded in this host. The host is declared outside the inner block, so
    // it outlives the layer and can be asked afterwards.
    CSketchHost::SetInstance(&window);
    {
        CSketchArea layer;
        Stroke(layer, {{10, 10}, {50, 40}});
        ASSERT_NE(window.LastPenStroke().stroke, nullptr);
        // Takes the window's host out while the layer still lives. When the layer then ends, it
        // finds a different host answering and could not clear the window's pointer through it.
        CSketchHost::SetInstance(nullptr);
    }
    // The stroke went while another host answered: the window's host never points at it.
    EXPECT_EQ(window.LastPenStroke().stroke, nullptr);
}

TEST_F(SketchAreaTest, ADissolvedGroupTakesNoMoreInk) {
    CSketchArea layer;
    CSketchObject* first = Stroke(layer, {{10, 10}, {50, 40}});
    m_clock.Advance(100);
    Stroke(layer, {{int(first->m_bounds.X + first->m_bounds.Width), 10}, {90, 40}});
    ASSERT_TRUE(layer.GetObjectAt(0)->IsGroup());
    // Nothing lies at this corner. An eraser move dissolves groups wherever it happens, and the
    // host's remembered stroke was this group.
    layer.EraseAt(390, 290, kView, false); // dissolves the group
    ASSERT_EQ(layer.GetObjectCount(), 2);
    m_clock.Advance(100);
    // Starts right beside the second stroke and 100 ms after it, so by time and distance it would
    // join. Ink added to the dissolved group would be lost from view, as the layer no longer
    // paints that group.
    Stroke(layer, {{92, 10}, {120, 40}});
    EXPECT_EQ(layer.GetObjectCount(), 3); // the new stroke is on show, not inside the old group
}

TEST_F(SketchAreaTest, EraserSplitsAStroke) {
    CSketchArea layer;
    // Adding the finished stroke directly skips the pen's own processing in EndStroke, so the
    // point numbers used below hold exactly.
    CSketchPen* stroke = static_cast<CSketchPen*>(layer.AddObject(Zigzag(&layer, 10)));
    ASSERT_EQ(stroke->GetPointCount(), 10);
    // The eraser reaches 12 pixels each way. Point 5 is at (50, 0); points 4 and 6 are 20 lower,
    // points 3 and 7 are 20 to the side, so they stay.
    layer.EraseAt(50, 0, kView, false); // point 5 only
    ASSERT_EQ(layer.GetObjectCount(), 2);
    // Points 0 to 4 move to a new object placed below the old one, which keeps points 6 to 9: 5 +
    // 4 = 9 of the 10 points remain.
    CSketchObject* earlier = layer.GetObjectAt(0);
    EXPECT_EQ(layer.GetObjectAt(1), stroke); // the later part keeps the object
    EXPECT_EQ(earlier->GetPointCount(), 5);
    EXPECT_EQ(earlier->m_points.back(), (Gdiplus::PointF{40, 20}));
    EXPECT_EQ(stroke->GetPointCount(), 4);
    EXPECT_EQ(stroke->m_points.front(), (Gdiplus::PointF{60, 20}));
    EXPECT_TRUE(layer.IsOwned(earlier));
    // The split-off part must carry the style over, or half of the stroke would change its look
    // under the eraser.
    EXPECT_EQ(earlier->m_style, stroke->m_style);

    // Erasing every point takes the stroke out of the list without deleting it.
    for (int x = 60; x <= 90; x += 10)
        for (int y : {0, 20})
            layer.EraseAt(x, y, kView, false);
    // The one object left is the earlier part. Its last point (40, 20) is 20 pixels from the
    // nearest eraser position and so out of reach.
    EXPECT_EQ(layer.GetObjectCount(), 1);
    EXPECT_TRUE(layer.IsOwned(stroke));
    EXPECT_EQ(stroke->GetPointCount(), 0);
}

TEST_F(SketchAreaTest, EraserSquareIncludesItsEdges) {
    struct Case {
        // The eraser is centred on x = 100 and reaches 12 pixels, so 88 and 112 lie on its edges
        // and count as hit, while half a pixel further out does not.
        float px;
        bool erased;
    } cases[] = {{112.0f, true}, {112.5f, false}, {88.0f, true}, {87.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        CSketchArea layer;
        auto stroke = std::make_unique<CSketchPen>(&layer, c.px, 50.0f);
        // This second point lies 100 below the eraser. It keeps the stroke on the list, so the
        // point count can tell a hit (1) from a miss (2).
        stroke->AddPoint(c.px, 150.0f);
        CSketchObject* raw = layer.AddObject(std::move(stroke));
        layer.EraseAt(100, 50, kView, false);
        EXPECT_EQ(raw->GetPointCount(), c.erased ? 1 : 2);
    }
    // Highlighter strokes are erased too.
    CSketchArea layer;
    auto marker = std::make_unique<CSketchHighlight>(&layer, 10.0f, 10.0f);
    layer.AddHighlight(std::move(marker));
    layer.EraseAt(10, 10, kView, false);
    EXPECT_EQ(layer.GetHighlightCount(), 0);
}

TEST_F(SketchAreaTest, EraserClickRemovesABox) {
    CSketchArea layer;
    const CRect tile(100, 100, 300, 300);
    layer.SetRect(tile);
    CSketchObject* rect = Box(layer, 10, 10, 60, 60);
    // Takes window coordinates and uses the rectangle set above: (130, 130) is (30, 30) on the
    // layer, inside the box, while (30, 30) becomes (-70, -70).
    EXPECT_TRUE(layer.AnyObjectContains(130, 130));
    EXPECT_FALSE(layer.AnyObjectContains(30, 30));
    layer.EraseAt(130, 130, tile, false); // dragging across leaves it
    EXPECT_EQ(layer.GetObjectCount(), 1);
    // The last argument marks a click. A box has no points to rub out one by one, so it goes as a
    // whole, and a click is needed for that; the layer goes on owning it.
    layer.EraseAt(130, 130, tile, true);
    EXPECT_EQ(layer.GetObjectCount(), 0);
    EXPECT_TRUE(layer.IsOwned(rect));
}

TEST_F(SketchAreaTest, EraserDissolvesEveryGroup) {
    CSketchArea layer;
    CSketchObject* a = Box(layer, 0, 0, 10, 10);
    CSketchObject* b = Box(layer, 20, 0, 30, 10);
    CSketchObject* c = Box(layer, 40, 0, 50, 10);
    std::vector<CSketchObject*> list{a, b};
    CSketchGroup* group = layer.Group(list);
    // A half turn swaps the members' places about (15, 5): the centre of a goes from (5, 5) to
    // (25, 5), that of b from (25, 5) to (5, 5). The turn has to be passed on to the members
    // before the group goes.
    group->Rotate(3.1415927f);
    ASSERT_EQ(layer.GetObjectCount(), 2);
    layer.EraseAt(390, 290, kView, false);
    ASSERT_EQ(layer.GetObjectCount(), 3);
    // The members return to the group's own place in the order, below c, not to the top of the
    // list.
    EXPECT_EQ(layer.GetObjectAt(0), a);
    EXPECT_EQ(layer.GetObjectAt(1), b);
    EXPECT_EQ(layer.GetObjectAt(2), c);
    // The members took the half turn about the group's centre (15, 5).
    EXPECT_NEAR(a->m_centre.X, 25, 1e-4);
    EXPECT_NEAR(b->m_centre.X, 5, 1e-4);
    EXPECT_NEAR(a->m_rotation, 3.1415927f, 1e-6);
    // The group is emptied as its members return to the list, so that they do not belong to both.
    EXPECT_EQ(group->GetMemberCount(), 0);
}

TEST_F(SketchAreaTest, ErasingACopiedGroupHandsItsMembersToTheLayer) {
    CSketchArea source;
    CSketchObject* a = Box(source, 0, 0, 10, 10);
    CSketchObject* b = Box(source, 20, 0, 30, 10);
    std::vector<CSketchObject*> list{a, b};
    source.Group(list);
    auto copy = std::make_unique<CSketchArea>();
    copy->CopyFrom(source);
    ASSERT_EQ(copy->GetObjectCount(), 1);
    // Dissolves the copied group. Its members now have to be owned by the copy itself, exactly
    // once: with no owner they would leak, with two they would be freed twice.
    copy->EraseAt(390, 290, kView, false);
    ASSERT_EQ(copy->GetObjectCount(), 2);
    EXPECT_TRUE(copy->IsOwned(copy->GetObjectAt(0)));
    EXPECT_EQ(copy->GetObjectAt(0)->GetArea(), copy.get());
    copy.reset(); // frees the copies once (the address sanitizer would tell)
    EXPECT_EQ(source.GetObjectCount(), 1);
    EXPECT_EQ(static_cast<CSketchGroup*>(source.GetObjectAt(0))->GetMember(0), a);
}

TEST_F(SketchAreaTest, GroupingKeepsTheTopmostPlace) {
    CSketchArea layer;
    CSketchObject* o[4];
    for (int i = 0; i < 4; ++i)
        o[i] = Box(layer, float(10 * i), 0, float(10 * i + 5), 5);
    // Handed over in reverse on purpose: the members must come out in paint order, whatever the
    // order of the selection.
    std::vector<CSketchObject*> list{o[3], o[1]};
    CSketchGroup* group = layer.Group(list);
    ASSERT_NE(group, nullptr);
    // The caller's list is rewritten too: the group replaces the members in it, so a selection
    // stays usable.
    EXPECT_EQ(list, (std::vector<CSketchObject*>{group}));
    ASSERT_EQ(layer.GetObjectCount(), 3);
    // Taking out o[1] and o[3] leaves o[0] and o[2]; the group takes the place of its topmost
    // member o[3] and so ends at index 2.
    EXPECT_EQ(layer.GetObjectAt(2), group);
    EXPECT_EQ(group->m_members, (std::vector<CSketchObject*>{o[1], o[3]})); // paint order
    // From the left side of o[1] at 10 to the right side of o[3] at 35, which makes it 25 wide.
    EXPECT_EQ(group->m_bounds, (Gdiplus::RectF{10, 0, 25, 5}));

    // Two highlighter strokes group into the highlight list only.
    auto* h1 = layer.AddHighlight(std::make_unique<CSketchHighlight>(&layer, 1.0f, 1.0f));
    auto* h2 = layer.AddHighlight(std::make_unique<CSketchHighlight>(&layer, 2.0f, 2.0f));
    std::vector<CSketchObject*> marks{h1, h2};
    CSketchGroup* markGroup = layer.Group(marks);
    EXPECT_EQ(layer.GetHighlightCount(), 1);
    EXPECT_EQ(layer.GetHighlightAt(0), markGroup);
    EXPECT_EQ(layer.GetObjectCount(), 3);

    // An object that is not on show here cannot be grouped.
    CSketchRect stranger;
    std::vector<CSketchObject*> bad{o[0], &stranger};
    // One foreign object makes the whole call fail before anything is changed, so neither the
    // caller's list nor the layer is left half grouped.
    EXPECT_EQ(layer.Group(bad), nullptr);
    EXPECT_EQ(bad.size(), 2u);
    EXPECT_EQ(layer.GetObjectAt(0), o[0]);
}

TEST_F(SketchAreaTest, Ordering) {
    CSketchArea layer;
    CSketchObject* a = Box(layer, 0, 0, 5, 5);
    // A lone object is at the top and at the bottom at once, so it can move neither way.
    EXPECT_FALSE(layer.CanBringForward(a));
    EXPECT_FALSE(layer.CanSendBackward(a));
    CSketchObject* b = Box(layer, 0, 0, 5, 5);
    CSketchObject* c = Box(layer, 0, 0, 5, 5);
    layer.BringForward(c); // already on top
    layer.SendBackward(a); // already at the bottom
    EXPECT_EQ(layer.GetObjectAt(0), a);
    EXPECT_EQ(layer.GetObjectAt(2), c);
    EXPECT_TRUE(layer.CanBringForward(a));
    EXPECT_FALSE(layer.CanBringForward(c));
    // Index 0 is the bottom. From here the order runs b a c, then b c a, then c a b, and ends as b
    // c a.
    layer.BringForward(a);
    EXPECT_EQ(layer.GetObjectAt(1), a);
    layer.SendBackward(c);
    EXPECT_EQ(layer.GetObjectAt(1), c);
    layer.BringToFront(b);
    EXPECT_EQ(layer.GetObjectAt(2), b);
    layer.SendToBack(b);
    EXPECT_EQ(layer.GetObjectAt(0), b);
    CSketchRect stranger;
    // An object the layer does not show must be ignored; inserting it would raise the count to 4.
    layer.BringToFront(&stranger);
    EXPECT_EQ(layer.GetObjectCount(), 3);
}

TEST_F(SketchAreaTest, HitTestPrefersObjectsOverHighlighter) {
    CSketchArea layer;
    auto marker = std::make_unique<CSketchHighlight>(&layer, 0.0f, 50.0f);
    marker->AddPoint(100, 50);
    marker->RecalcBounds();
    CSketchObject* highlight = layer.AddHighlight(std::move(marker));
    // Covers the middle of the marker line. At (50, 50) both are hit and the object wins; at (10,
    // 50) just the marker is there.
    CSketchObject* rect = Box(layer, 40, 30, 60, 70);
    EXPECT_EQ(layer.HitTest(50, 50), rect);
    EXPECT_EQ(layer.HitTest(10, 50), highlight);
    EXPECT_EQ(layer.HitTest(10, 200), nullptr);
}

TEST_F(SketchAreaTest, PaintingAtAnotherSizeRescales) {
    CSketchArea layer;
    CSketchObject* rect = Box(layer, 10, 10, 20, 20);
    QImage img = WhiteCanvas(500, 300);
    QPainter g(&img);
    // The layer has no rectangle yet, so the first painting adopts this one and scales nothing.
    layer.Draw(&g, CRect(0, 0, 200, 100));
    EXPECT_EQ(*layer.GetRect(), CRect(0, 0, 200, 100));
    // Twice as wide and equally high: the corner (20, 20) becomes (40, 20), since each direction
    // scales by its own factor.
    layer.Draw(&g, CRect(0, 0, 400, 100));
    EXPECT_EQ(rect->m_points[1], (Gdiplus::PointF{40, 20}));
    // The size is what counts. A move alone neither scales the points nor replaces the stored
    // rectangle.
    layer.Draw(&g, CRect(50, 50, 450, 150)); // same size elsewhere
    EXPECT_EQ(*layer.GetRect(), CRect(0, 0, 400, 100));
    EXPECT_EQ(rect->m_points[1], (Gdiplus::PointF{40, 20}));
    EXPECT_TRUE(g.worldTransform().isIdentity());
    EXPECT_FALSE(g.hasClipping());

    // A layer of no size takes the new rectangle without scaling by infinity.
    CSketchArea empty;
    CSketchObject* box = Box(empty, 1, 1, 2, 2);
    // Without a special case, the new width over this one would be 100 / 0.
    empty.SetRect(CRect(5, 5, 5, 5));
    empty.Draw(&g, CRect(0, 0, 100, 100));
    EXPECT_EQ(box->m_points[1], (Gdiplus::PointF{2, 2}));

    // The arguments are fractions of the layer's size: 0.5 of 400 is 200, so x goes from 40 to
    // 240.
    layer.OffsetAll(0.5f, 0.0f);
    EXPECT_EQ(rect->m_points[1], (Gdiplus::PointF{240, 20}));
}

TEST_F(SketchAreaTest, CopiesAreIndependent) {
    CSketchArea source;
    source.SetRect(CRect(0, 0, 100, 100));
    CSketchObject* rect = Box(source, 10, 10, 20, 20);
    source.AddHighlight(std::make_unique<CSketchHighlight>(&source, 1.0f, 1.0f));
    {
        CSketchArea copy;
        copy.CopyFrom(source);
        EXPECT_EQ(*copy.GetRect(), CRect(0, 0, 100, 100));
        ASSERT_EQ(copy.GetObjectCount(), 1);
        EXPECT_EQ(copy.GetHighlightCount(), 1);
        EXPECT_NE(copy.GetObjectAt(0), rect);
        EXPECT_EQ(copy.GetObjectAt(0)->GetArea(), &copy);
        // Changes and then destroys the copy. Shared objects would show up below as a moved or
        // freed rectangle in the source.
        copy.GetObjectAt(0)->Offset(5, 5);
    }
    EXPECT_EQ(rect->m_points[0], (Gdiplus::PointF{10, 10}));
    EXPECT_EQ(rect->GetArea(), &source);

    // Objects handed over by plain pointer stay their caller's: the layer's end leaves them.
    CSketchRect mine(nullptr, 1, 1);
    {
        CSketchArea borrower;
        borrower.AddObject(&mine);
        EXPECT_FALSE(borrower.IsOwned(&mine));
    }
    // Read after the layer has ended, which is valid because the layer did not take ownership.
    EXPECT_EQ(mine.GetPointCount(), 2);
}

TEST_F(SketchAreaTest, ReplaceObjectPutsTheShapeInTheStrokesPlace) {
    CSketchArea layer;
    CSketchObject* stroke = Stroke(layer, {{10, 10}, {50, 40}});
    Box(layer, 0, 0, 5, 5);
    auto shape = std::make_unique<CSketchEllipse>(nullptr, 10.0f, 10.0f);
    // Kept before the move, as the unique_ptr is empty afterwards.
    CSketchObject* raw = shape.get();
    layer.ReplaceObject(stroke, std::move(shape));
    EXPECT_EQ(layer.GetObjectAt(0), raw);
    // The shape was made without a layer, so ReplaceObject has to link it to this one.
    EXPECT_EQ(raw->GetArea(), &layer);
    EXPECT_TRUE(layer.IsOwned(stroke)); // kept alive for undo
    CSketchRect stranger;
    // With no place to put it in, the replacement is freed and the list stays as it was.
    layer.ReplaceObject(&stranger, std::make_unique<CSketchRect>()); // dropped
    EXPECT_EQ(layer.GetObjectCount(), 2);
}

TEST_F(SketchAreaTest, StrokeTailRepaintsAroundTheLastPoints) {
    CPenStyle ink;
    ink.m_lineColour = int(RGB(0, 0, 255));
    ink.m_width = 4.0f;
    CSketchHost::Instance().SetPenStyle(ink);
    CSketchArea layer;
    QImage clean(300, 200, QImage::Format_ARGB32_Premultiplied);
    // The three pictures differ so that a pixel tells its source: green was copied from the clean
    // page, blue is ink, and white on the screen was not touched.
    clean.fill(Qt::green);
    QImage scratch = WhiteCanvas(300, 200);
    QImage screen = WhiteCanvas(300, 200);
    layer.BeginStroke(nullptr, 10, 10, CRect(0, 0, 300, 200), DrawMode::Pen);
    for (int x = 20; x <= 200; x += 20)
        layer.ContinueStroke(x, 100, DrawMode::Pen);
    {
        QPainter g(&screen);
        layer.DrawStrokeTail(&g, clean, scratch);
    }
    // The box spans the last four points (140..200, 100) grown by 30.
    EXPECT_TRUE(Near(PixelAt(screen, 170, 100), QColor(0, 0, 255), 10));
    EXPECT_EQ(PixelAt(screen, 150, 75), QColor(0, 255, 0));      // clean page copied in
    // The box covers x from 110 to 230 and y from 70 to 130. The stroke does pass through (100,
    // 100), but that part lies outside and is left alone.
    EXPECT_EQ(PixelAt(screen, 100, 100), QColor(255, 255, 255)); // outside the box
    EXPECT_EQ(PixelAt(screen, 150, 65), QColor(255, 255, 255));
    layer.EndStroke(DrawMode::Pen);
}

// A box that counts how often it was ended.
class CountedBox : public CSketchRect {
public:
    CountedBox(CSketchArea* layer, int& ends) : CSketchRect(layer, 10, 10), m_ends(ends) {}
    ~CountedBox() override { ++m_ends; }

private:
    // A reference, so the counter must outlive the box and the layer that ends it.
    int& m_ends;
};

TEST_F(SketchAreaTest, AnObjectHandedToTheLayerAgainLivesOnAndEndsOnceWithTheLayer) {
    int ends = 0;
    {
        CSketchArea layer;
        auto made = std::make_unique<CountedBox>(&layer, ends);
        CountedBox* box = made.get();
        box->Resize(60, 40);
        ASSERT_EQ(layer.AddObject(std::move(made)), box);
        // A caller that made a second owner of it by mistake hands it over again.
        EXPECT_EQ(layer.AddOwned(std::unique_ptr<CSketchObject>(box)), box);
        // Two owners for one address would normally delete it twice. The layer has to recognise
        // the object and give up the second claim without deleting anything.
        EXPECT_EQ(ends, 0);
        EXPECT_TRUE(layer.IsOwned(box));
        EXPECT_EQ(layer.GetObjectCount(), 1);
        EXPECT_EQ(layer.HitTest(30, 20), box);
    }
    EXPECT_EQ(ends, 1);
}

} // namespace
