// Drawing objects: kinds, styles, pens and copying.

#include "services/CommandIds.h"
#include "test_sketch_support.h"
#include "wall/PolygonShapes.h"
#include "wall/SketchArea.h"
#include "wall/SketchImage.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks what drawing objects report about their kind, how style calls turn into pens and brushes,
// and what survives a copy. The tests work on objects directly, without a layer, so ownership
// stays visible: members and sources live in the test, while clones come back as owning pointers.
// The shared state is the host, which hands its pen and highlighter styles to objects built with a
// position; a test must therefore set a style before it builds such an object. GoogleTest builds
// the fixture anew for each test, so a style set in one does not reach the next.
class SketchObjects : public ::testing::Test {
protected:
    TestSketchHost m_host;
};

// One row of expectations for a kind. It holds a maker function instead of an object, so the loop
// builds a fresh instance for each row.
struct KindCase {
    std::unique_ptr<CSketchObject> (*make)();
    int typeCode;
    bool line;
    bool fill;
    bool rotation;
};

// Gives every kind the same plain function signature, so the makers fit one table column; the
// pointer to the kind converts to a pointer to the base class on return.
template <typename T> std::unique_ptr<CSketchObject> Make() {
    return std::make_unique<T>();
}

TEST_F(SketchObjects, EveryKindReportsItsCodeCommandAndAbilities) {
    const KindCase cases[] = {
        {Make<CSketchLine>, 0, true, false, false},       {Make<CSketchLevelLine>, 3, true, false, false},
        {Make<CSketchRect>, 4, true, true, true},         {Make<CSketchParallel>, 5, true, true, true},
        {Make<CSketchTrapezium>, 6, true, true, true},    {Make<CSketchDiamond>, 7, true, true, true},
        {Make<CSketchRounded>, 8, true, true, true},      {Make<CSketchEllipse>, 9, true, true, true},
        {Make<CSketchPentagon>, 10, true, true, true},    {Make<CSketchHexagon>, 11, true, true, true},
        {Make<CSketchIsoTriangle>, 12, true, true, true}, {Make<CSketchRightTriangle>, 13, true, true, true},
        {Make<CSketchCross>, 14, true, true, true},       {Make<CSketchOctagon>, 15, true, true, true},
        {Make<CSketchRightArrow>, 16, true, true, true},  {Make<CSketchLeftArrow>, 17, true, true, true},
        {Make<CSketchUpArrow>, 18, true, true, true},     {Make<CSketchDownArrow>, 19, true, true, true},
        {Make<CSketchTick>, 24, true, true, true},        {Make<CSketchDiagonalCross>, 25, true, true, true},
        {Make<CSketchPen>, 100, true, false, false},      {Make<CSketchHighlight>, 101, true, false, false},
        {Make<CSketchImage>, 102, true, true, true},
    };
    for (const KindCase& c : cases) {
        std::unique_ptr<CSketchObject> obj = c.make();
        SCOPED_TRACE(c.typeCode);
        EXPECT_EQ(obj->GetTypeCode(), c.typeCode);
        // The command is the first convert command plus the type code, so a rectangle with code 4
        // answers ID_CONVERT_STROKE_FIRST + 4. Changing a type code therefore moves its command as
        // well.
        EXPECT_EQ(obj->GetCommandId(), ID_CONVERT_STROKE_FIRST + c.typeCode);
        EXPECT_EQ(obj->HasLine(), c.line ? 1 : 0);
        EXPECT_EQ(obj->HasFill(), c.fill ? 1 : 0);
        EXPECT_EQ(obj->UsesRotation(), c.rotation ? 1 : 0);
        // Every made kind copies itself as exactly its own kind.
        std::unique_ptr<CSketchObject> copy = obj->Clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetTypeCode(), c.typeCode);
        // Through a reference to a polymorphic object typeid gives the real class. Equal codes
        // would not be enough: the base class also reports 0, the code of a line, so a line copied
        // as a bare base object would pass the check above.
        const CSketchObject& made = *copy;
        const CSketchObject& original = *obj;
        EXPECT_EQ(typeid(made), typeid(original));
    }
    // A group stays out of the table because its abilities depend on its members: an empty one
    // reports no line.
    CSketchGroup group;
    EXPECT_EQ(group.GetCommandId(), ID_CONVERT_STROKE_FIRST + 103);
    EXPECT_EQ(CSketchObject().GetTypeCode(), 0);
    // Base classes that are not a kind of their own clone to null, so a caller has to test the
    // result.
    EXPECT_EQ(CSketchObject().Clone(), nullptr);
    EXPECT_EQ(CSketchShape().Clone(), nullptr);
}

TEST_F(SketchObjects, FitTurnsOfTheKinds) {
    EXPECT_EQ(CSketchParallel().GetFitTurnCount(), 4);
    EXPECT_EQ(CSketchParallel().GetFitTurnDivisor(), 4);
    EXPECT_EQ(CSketchTrapezium().GetFitTurnCount(), 2);
    EXPECT_EQ(CSketchTrapezium().GetFitTurnDivisor(), 2);
    // Count and divisor are separate values: here 2 goes with 12, while the parallelogram-like
    // kinds above have equal numbers. Neither can be worked out from the other.
    EXPECT_EQ(CSketchHexagon().GetFitTurnCount(), 2);
    EXPECT_EQ(CSketchHexagon().GetFitTurnDivisor(), 12);
    EXPECT_EQ(CSketchRightTriangle().GetFitTurnCount(), 4);
    EXPECT_EQ(CSketchIsoTriangle().GetFitTurnDivisor(), 4);
    EXPECT_EQ(CSketchRect().GetFitTurnCount(), 1);
    EXPECT_EQ(CSketchOctagon().GetFitTurnDivisor(), 1);
}

TEST_F(SketchObjects, StyleDefaultsAndTransparency) {
    const CPenStyle style;
    // Colours are plain integers in which 0 is black, a real colour, and -1 stands for no colour.
    EXPECT_EQ(style.m_lineColour, 0);
    EXPECT_EQ(style.m_fillColour, -1);
    EXPECT_EQ(style.m_width, 2.0f);
    EXPECT_EQ(style.m_alpha, 255);

    CSketchRect rect(nullptr, 0, 0);
    // Transparency is the reverse of alpha: 255 - 10 = 245. For 266 the low byte is 10 again,
    // which gives the same 245.
    rect.SetTransparency(10);
    EXPECT_EQ(rect.m_style.m_alpha, 245);
    rect.SetTransparency(266); // only the low byte counts
    EXPECT_EQ(rect.m_style.m_alpha, 245);
    EXPECT_EQ(rect.GetTransparency(), 10);
    // The pen already carries the new alpha, so the setter also brings the drawing tools up to
    // date, not just the style. The brush made below gets the same alpha.
    EXPECT_EQ(rect.GetPen()->Colour().alpha(), 245);

    rect.SetFillColour(int(RGB(10, 20, 30)));
    ASSERT_NE(rect.GetBrush(), nullptr);
    EXPECT_EQ(*rect.GetBrush(), QColor(10, 20, 30, 245));
    rect.SetFillColour(-1);
    EXPECT_EQ(rect.GetBrush(), nullptr);
    // The dash style is kept in one byte: 0x103 loses its high part and leaves 3.
    rect.SetDashStyle(0x103);
    EXPECT_EQ(rect.GetDashStyle(), 3);
    rect.SetLineWidth(0.0f);
    EXPECT_EQ(rect.GetPen(), nullptr);
    // The width goes back above zero first, so the missing pen below can only be due to the colour
    // -1.
    rect.SetLineWidth(3.0f);
    rect.SetLineColour(-1);
    EXPECT_EQ(rect.GetPen(), nullptr);
}

// Each row sets the two arrow flags and expects either a custom arrow cap or a plain cap at each
// end. The end flag decides: with end 0 a set start flag is ignored, and with end 1 the start flag
// adds its own arrow.
TEST_F(SketchObjects, PenCapsFollowTheArrowFlags) {
    struct Case {
        int start, end;
        bool customStart, customEnd;
        LineCap startCap, endCap;
    } cases[] = {
        {0, 0, false, false, LineCap::Round, LineCap::Round},
        {1, 0, false, false, LineCap::Round, LineCap::Round}, // a start arrow alone gives no arrow at all
        {1, 1, true, true, LineCap::Flat, LineCap::Flat},
        {0, 1, false, true, LineCap::Round, LineCap::Flat},
    };
    for (const Case& c : cases) {
        CPenStyle style;
        style.m_arrowStart = c.start;
        style.m_arrowEnd = c.end;
        CSketchRect obj;
        obj.SetStyle(&style);
        ASSERT_NE(obj.GetPen(), nullptr);
        EXPECT_EQ(obj.GetPen()->CustomStartCap().has_value(), c.customStart);
        EXPECT_EQ(obj.GetPen()->CustomEndCap().has_value(), c.customEnd);
        // The plain cap matters only where no custom cap takes its place, so it is compared only
        // for those ends.
        if (!c.customStart) {
            EXPECT_EQ(obj.GetPen()->StartCap(), c.startCap);
        }
        if (!c.customEnd) {
            EXPECT_EQ(obj.GetPen()->EndCap(), c.endCap);
        }
        EXPECT_EQ(obj.GetPen()->MiterLimit(), 2.0f);
        if (c.customEnd) {
            EXPECT_EQ(obj.GetPen()->CustomEndCap()->height, 3.0f);
            EXPECT_EQ(obj.GetPen()->CustomEndCap()->width, 3.0f);
        }
    }
}

// Arrow flags are moved, not copied: the line takes them as its own heads and the style is
// cleared. The call is therefore not repeatable. The first turns flags 1, 1 into heads 1, 1, and
// the second finds flags 0, 0 and switches the heads off again.
TEST_F(SketchObjects, ArrowEndsMoveIntoTheLine) {
    CPenStyle arrows;
    arrows.m_arrowStart = 1;
    arrows.m_arrowEnd = 1;
    m_host.SetPenStyle(arrows);
    CSketchLine line(nullptr, 0, 0);
    line.AdoptArrowEnds();
    EXPECT_EQ(line.m_startHead, 1);
    EXPECT_EQ(line.m_endHead, 1);
    EXPECT_EQ(line.m_style.m_arrowStart, 0);
    EXPECT_EQ(line.m_style.m_arrowEnd, 0);
    // Without arrow flags the line's own heads go off.
    line.AdoptArrowEnds();
    EXPECT_EQ(line.m_startHead, 0);
    EXPECT_EQ(line.m_endHead, 0);

    // This rectangle also starts with the host's arrow flags. It has no heads to take them over,
    // but its style is cleared all the same.
    CSketchRect rect(nullptr, 0, 0);
    rect.AdoptArrowEnds();
    EXPECT_EQ(rect.m_style.m_arrowEnd, 0);

    // A pen stroke drawn with an arrow style stays straight-segmented.
    CSketchPen pen(nullptr, 0, 0);
    EXPECT_EQ(pen.m_curves, 0);
    pen.AddPoint(50, 0);
    pen.AddPoint(50, 50);
    // For a stroke with curves this call sets m_straight to 0. Here m_curves is 0 because of the
    // arrow style, so the flag has to stay 1.
    pen.RecalcBounds();
    EXPECT_EQ(pen.m_straight, 1);
}

// The two host styles differ in colours, width and alpha, so an object that took the wrong one
// would fail the comparison.
TEST_F(SketchObjects, PositionalConstructorsTakeTheMainWindowStyles) {
    CPenStyle pen;
    pen.m_lineColour = int(RGB(1, 2, 3));
    pen.m_fillColour = int(RGB(4, 5, 6));
    pen.m_width = 5.0f;
    CPenStyle highlight;
    highlight.m_lineColour = int(RGB(255, 255, 0));
    highlight.m_width = 20.0f;
    highlight.m_alpha = 100;
    m_host.SetPenStyle(pen);
    m_host.SetHighlightStyle(highlight);

    CSketchPen stroke(nullptr, 3, 4);
    EXPECT_EQ(stroke.m_style, pen);
    EXPECT_EQ(stroke.m_curves, 1);
    EXPECT_EQ(stroke.m_straight, 1);
    // Strokes begin at a special angle instead of 0, which is why code must not take a non-zero
    // rotation as proof that a stroke was turned.
    EXPECT_EQ(stroke.m_rotation, kStrokeStartRotation);
    EXPECT_EQ(stroke.GetPointCount(), 1);

    CSketchHighlight marker(nullptr, 3, 4);
    EXPECT_EQ(marker.m_style, highlight);
    EXPECT_EQ(marker.m_curves, 0);
    EXPECT_EQ(marker.GetBrush(), nullptr);

    // The host's pen style has a fill colour, so a missing brush below is due to the constructor
    // of that kind and not to the style. Line and hexagon build pen and brush, level line and
    // rectangle just the pen.
    CSketchLine line(nullptr, 3, 4);
    EXPECT_NE(line.GetBrush(), nullptr); // pen and brush
    CSketchLevelLine level(nullptr, 3, 4);
    EXPECT_EQ(level.GetBrush(), nullptr); // pen only
    CSketchRect rect(nullptr, 3, 4);
    EXPECT_EQ(rect.GetBrush(), nullptr);
    EXPECT_EQ(rect.m_rotation, 0.0f);
    // A box starts with both corners already present, and Resize then moves the second. A stroke
    // starts with one point and grows through AddPoint.
    EXPECT_EQ(rect.GetPointCount(), 2);
    CSketchHexagon hexagon(nullptr, 3, 4);
    EXPECT_NE(hexagon.GetBrush(), nullptr);
}

TEST_F(SketchObjects, CandidatesOfAStroke) {
    CSketchPen stroke(nullptr, 0, 0);
    // The raw pointer is kept only to compare identities; the stroke owns the rectangle from the
    // next line on.
    auto* rect = new CSketchRect(nullptr, 0, 0);
    stroke.AddCandidate(std::unique_ptr<CSketchObject>(rect));
    stroke.AddCandidate(std::make_unique<CSketchEllipse>(nullptr, 0, 0));
    std::vector<int> ids;
    stroke.GetCandidateCommands(ids);
    EXPECT_EQ(ids, (std::vector<int>{ID_CONVERT_STROKE_FIRST + 4, ID_CONVERT_STROKE_FIRST + 9}));
    // An index outside the list, below or above, gives null instead of failing.
    EXPECT_EQ(stroke.GetCandidate(-1), nullptr);
    EXPECT_EQ(stroke.GetCandidate(2), nullptr);
    // The search goes by type code, not by position: 4 is the rectangle although it sits at index
    // 0.
    EXPECT_EQ(stroke.FindCandidate(4), rect);
    EXPECT_EQ(stroke.FindCandidate(5), nullptr);
    // Removing hands ownership back to the caller. The rectangle stays alive in taken, so the
    // pointer is still valid for the second call, which finds nothing and returns null.
    std::unique_ptr<CSketchObject> taken = stroke.RemoveCandidate(rect);
    EXPECT_EQ(taken.get(), rect);
    EXPECT_EQ(stroke.RemoveCandidate(rect), nullptr);
    // The remaining candidates close up: the ellipse moves from index 1 to 0, so indices kept from
    // before a removal are stale.
    EXPECT_EQ(stroke.GetCandidate(0)->GetTypeCode(), 9);
}

TEST_F(SketchObjects, CopyKeepsAttributesButNotDragOrCandidates) {
    CSketchLine line(nullptr, 1, 2);
    line.BuildShape(30, 40);
    line.RecalcBounds();
    line.SetLineEnds(1, 0);
    line.m_reserved = 7;
    line.m_handles = 0;
    // A drag start other than the default point is needed here, or the check that the copy does
    // not inherit it would prove nothing.
    line.BeginDrag(5, 6);
    std::unique_ptr<CSketchObject> copy = line.Clone();
    auto* lineCopy = static_cast<CSketchLine*>(copy.get());
    EXPECT_EQ(lineCopy->m_points, line.m_points);
    EXPECT_EQ(lineCopy->m_bounds, line.m_bounds);
    EXPECT_EQ(lineCopy->m_centre, line.m_centre);
    EXPECT_EQ(lineCopy->m_rotation, line.m_rotation);
    EXPECT_EQ(lineCopy->m_reserved, 7);
    EXPECT_EQ(lineCopy->m_handles, 0);
    EXPECT_EQ(lineCopy->m_startHead, 1);
    EXPECT_EQ(lineCopy->m_endHead, 0);
    EXPECT_EQ(lineCopy->m_dragStart, CPoint());

    CSketchRect target;
    target.CopyAttributes(nullptr); // nothing happens
    EXPECT_TRUE(target.m_points.empty());

    // A highlighter copy is drawn exactly as its source.
    CSketchHighlight marker(nullptr, 0, 0);
    marker.AddPoint(10, 10);
    std::unique_ptr<CSketchObject> markerCopy = marker.Clone();
    EXPECT_EQ(static_cast<CSketchFreehand*>(markerCopy.get())->m_straight, marker.m_straight);
    EXPECT_EQ(static_cast<CSketchFreehand*>(markerCopy.get())->m_curves, marker.m_curves);
}

TEST_F(SketchObjects, PenCloneIsSimplifiedAgain) {
    CSketchPen stroke(nullptr, 0, 0);
    for (int x = 1; x <= 10; ++x)
        stroke.AddPoint(float(x), 0.0f); // collinear: simplification keeps the ends
    stroke.AddPoint(10.0f, 30.0f);
    stroke.SetRotation(0.5f);
    std::unique_ptr<CSketchObject> copy = stroke.Clone();
    // The expected points come from the same simplification with the same limit of 2, run on a
    // plain object. The test thus follows the algorithm instead of fixing a point list.
    CSketchObject expected;
    expected.m_points = stroke.m_points;
    expected.SimplifyPoints(2.0f);
    EXPECT_EQ(copy->m_points, expected.m_points);
    EXPECT_LT(copy->GetPointCount(), stroke.GetPointCount());
    EXPECT_EQ(copy->m_rotation, 0.5f);
    // One point from the constructor, ten from the loop and the last one make 12. Cloning
    // simplifies the copy's points only.
    EXPECT_EQ(stroke.GetPointCount(), 12); // the source is not touched
}

TEST_F(SketchObjects, ClonedGroupOwnsItsClonedMembers) {
    // Built without a layer: the source's members are held here.
    CSketchRect a(nullptr, 0, 0);
    a.Resize(10, 10);
    CSketchEllipse b(nullptr, 20, 20);
    b.Resize(40, 40);
    CSketchGroup inner;
    inner.AppendMember(&b);
    // The inner group is brought up to date before the outer one, whose box is worked out from its
    // members.
    inner.RecalcBounds();
    CSketchGroup outer;
    outer.AppendMember(&a);
    outer.AppendMember(&inner);
    outer.RecalcBounds();

    std::unique_ptr<CSketchObject> copy = outer.Clone();
    auto* group = static_cast<CSketchGroup*>(copy.get());
    ASSERT_EQ(group->GetMemberCount(), 2);
    // A different address with equal points shows a deep copy; the nested group below is checked
    // the same way, one level further down.
    EXPECT_NE(group->GetMember(0), &a);
    EXPECT_EQ(group->GetMember(0)->m_points, a.m_points);
    ASSERT_TRUE(group->GetMember(1)->IsGroup());
    auto* innerCopy = static_cast<CSketchGroup*>(group->GetMember(1));
    ASSERT_EQ(innerCopy->GetMemberCount(), 1);
    EXPECT_NE(innerCopy->GetMember(0), &b);
    EXPECT_EQ(group->m_bounds, outer.m_bounds);
    // Destroying the copy frees its members (checked under the address sanitizer) and leaves the
    // source's alone.
    copy.reset();
    // From here on group and innerCopy point to freed objects, so only the source may be looked
    // at.
    EXPECT_EQ(outer.GetMember(1), &inner);
    EXPECT_EQ(inner.GetMember(0), &b);

    // A group copies only from a group.
    CSketchGroup target;
    target.CopyAttributes(&a);
    EXPECT_EQ(target.GetMemberCount(), 0);
}

TEST_F(SketchObjects, GroupStyleReachesTheMembersItAppliesTo) {
    CSketchPen stroke(nullptr, 0, 0);
    CSketchRect rect(nullptr, 0, 0);
    CSketchGroup group;
    // An empty group has no member to ask and answers with fixed values; its width of 1 differs
    // from the 2 of a default style.
    EXPECT_EQ(group.GetLineWidth(), 1.0f);
    EXPECT_EQ(group.GetFillColour(), -1);
    EXPECT_EQ(group.GetTransparency(), 0);
    EXPECT_EQ(group.HasLine(), 0);
    group.AppendMember(&stroke);
    group.AppendMember(&rect);
    group.SetFillColour(int(RGB(9, 9, 9)));
    EXPECT_EQ(stroke.m_style.m_fillColour, -1); // strokes have no fill
    EXPECT_EQ(rect.m_style.m_fillColour, int(RGB(9, 9, 9)));
    group.SetLineWidth(7.0f);
    EXPECT_EQ(stroke.m_style.m_width, 7.0f);
    EXPECT_EQ(rect.m_style.m_width, 7.0f);
    group.SetTransparency(55);
    EXPECT_EQ(group.GetTransparency(), 55);
    // The stroke comes first and has no fill colour, yet the group reports the rectangle's, so the
    // answer is not simply that of the first member.
    EXPECT_EQ(group.GetFillColour(), int(RGB(9, 9, 9)));
    EXPECT_EQ(group.HasFill(), 1);
    EXPECT_EQ(group.IsUnrotated(), 1); // strokes count as unrotated whatever their angle
    rect.SetRotation(0.25f);
    EXPECT_EQ(group.IsUnrotated(), 0);
}

TEST_F(SketchObjects, PictureCloneLoadsTheFileAgain) {
    // The folder and its file are deleted when this object goes out of scope. It has to outlive
    // the clone and the reload, which both read the file again.
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.png");
    QImage img(8, 4, QImage::Format_ARGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(path));
    CSketchImage picture(nullptr);
    ASSERT_TRUE(picture.LoadImage(path));
    EXPECT_EQ(picture.m_image.GetAspectMode(), 1);
    EXPECT_EQ(picture.IsPicture(), 1);
    std::unique_ptr<CSketchObject> copy = picture.Clone();
    auto* pictureCopy = static_cast<CSketchImage*>(copy.get());
    EXPECT_EQ(pictureCopy->GetPicturePath(), path);
    ASSERT_NE(pictureCopy->m_image.GetBitmap(), nullptr);
    // Two different bitmaps mean that source and copy share no pixels, so releasing one picture
    // leaves the other loaded.
    EXPECT_NE(pictureCopy->m_image.GetBitmap(), picture.m_image.GetBitmap());
    EXPECT_EQ(pictureCopy->m_image.GetWidth(), 8);

    int collected = 0;
    CSketchGroup group;
    group.AppendMember(&picture);
    group.CollectMedia([&](CwImage& image) {
        // The callback gets the picture's own image by reference, not a copy, so changes made
        // through it reach the object.
        EXPECT_EQ(&image, &picture.m_image);
        ++collected;
    });
    EXPECT_EQ(collected, 1);
    // The group passes release and reload on to its members. The picture keeps its path when the
    // bitmap goes, which is what makes the reload possible.
    group.ReleasePicture();
    EXPECT_FALSE(picture.m_image.IsLoaded());
    group.ReloadPicture();
    EXPECT_TRUE(picture.m_image.IsLoaded());
}

} // namespace
