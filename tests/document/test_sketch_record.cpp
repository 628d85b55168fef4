/*
 * Checks the stored form of drawing layers and picture references, field by field and through save
 * and reload. The helpers build shapes in a CSketchArea, store it to a byte array, and spell out
 * expected bytes by hand from little-endian pieces. Most layer tests then run those bytes through
 * LoadingArchive and ReadSketchLayer into a fresh layer and compare fields, bytes or rendered
 * pixels. Damaged input is judged by the archive's error state and cause, and by what the layer
 * still holds. The picture tests do the same with ReadPictureRef and WritePictureRef on a CwImage,
 * and also try real files in a temporary folder.
 */
#include "document/RecordTestSupport.h"
#include "document/SketchRecord.h"
#include "document/StreamRecords.h"
#include "wall/PolygonShapes.h"
#include "wall/SketchArea.h"
#include "wall/SketchImage.h"
#include "wall/SketchObject.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A box shape of the given kind dragged from (x0, y0) to (x1, y1).
template <typename Kind> CSketchObject* AddBox(CSketchArea& layer, float x0, float y0, float x1, float y1) {
    // The constructor takes the start corner and BuildShape the end corner. Bounds are worked out
    // before the layer takes ownership, and the returned raw pointer lets a caller change fields
    // such as m_rotation afterwards.
    auto obj = std::make_unique<Kind>(&layer, x0, y0);
    obj->BuildShape(x1, y1);
    obj->RecalcBounds();
    return layer.AddObject(std::move(obj));
}

// Unlike AddBox, this leaves the rectangle outside the layer's list: the caller owns it until it
// passes it to AddObject. The layer pointer given here does not add it.
std::unique_ptr<CSketchObject> MakeRect(CSketchArea* layer, float x0, float y0, float x1, float y1) {
    auto obj = std::make_unique<CSketchRect>(layer, x0, y0);
    obj->BuildShape(x1, y1);
    obj->RecalcBounds();
    return obj;
}

// The list holds x and y in turn and needs at least one pair, since the first pair goes to the
// constructor without a check.
template <typename Kind>
std::unique_ptr<Kind> MakeStroke(CSketchArea* layer, std::initializer_list<float> xy) {
    auto it = xy.begin();
    auto stroke = std::make_unique<Kind>(layer, it[0], it[1]);
    // Starts at the second pair. Eight values give i = 2, 4, 6 and so three added points, four in
    // all; a lone value at the end would be ignored, because i + 1 must still lie inside the list.
    for (size_t i = 2; i + 1 < xy.size(); i += 2)
        stroke->AddPoint(it[i], it[i + 1]);
    stroke->RecalcBounds();
    return stroke;
}

// Two layers count as equally stored when these bytes match, which is how the round-trip tests
// compare them without looking at each field.
QByteArray LayerBytes(const CSketchArea& layer) {
    return StoredBytes([&](CArchive& ar) { WriteSketchLayer(ar, layer); });
}

// Highlights are drawn first so that the other objects lie over them. The image takes its size
// from the layer's rectangle, so a test must set a rectangle that is not empty before it renders.
QImage Render(CSketchArea& layer) {
    QImage image(layer.GetRect()->Width(), layer.GetRect()->Height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter g(&image);
    layer.DrawHighlights(&g, *layer.GetRect());
    layer.Draw(&g, *layer.GetRect());
    return image;
}

// Pixels whose channels differ by more than a little (edge antialiasing aside).
int DifferentPixels(const QImage& a, const QImage& b) {
    int n = 0;
    // Both images are walked with the size of the first, so they must have the same size.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // One channel beyond the limit is enough to count the pixel, and it is counted once. A
            // channel going from 255 to 195 differs by 60 and passes; 255 to 194 is counted.
            if (std::abs(qRed(p) - qRed(q)) > 60 || std::abs(qGreen(p) - qGreen(q)) > 60 ||
                std::abs(qBlue(p) - qBlue(q)) > 60)
                ++n;
        }
    return n;
}

// Sixteen bytes, the start of each layer record. The object count therefore sits at offset 16 and
// the first object's code at offset 20, which later tests rely on when they patch or cut out
// bytes.
QByteArray RectBytes(int l, int t, int r, int b) {
    return LeInt(l) + LeInt(t) + LeInt(r) + LeInt(b);
}

// The stored order puts the end arrow first and the width last. Four ints, two bytes and a float
// make 16 + 2 + 4 = 22 bytes, the figure used in the offset sums below.
QByteArray StyleBytes(const CPenStyle& s) {
    return LeInt(s.m_arrowEnd) + LeInt(s.m_arrowStart) + LeInt(s.m_lineColour) + LeInt(s.m_fillColour) +
           LeByte(s.m_alpha) + LeByte(s.m_dashStyle) + LeFloat(s.m_width);
}

} // namespace

TEST(SketchRecord, EmptyLayerIsItsRectangleAndTwoZeroCounts) {
    CSketchArea layer;
    layer.SetRect(CRect(1, 2, 300, 400));
    const QByteArray bytes = LayerBytes(layer);
    // 16 bytes of rectangle, 4 for the object count and 4 for the highlight count.
    EXPECT_EQ(bytes.size(), 24);
    EXPECT_EQ(bytes.toHex(), (RectBytes(1, 2, 300, 400) + LeInt(0) + LeInt(0)).toHex());

    CSketchArea back;
    LoadingArchive in(bytes);
    ReadSketchLayer(in.ar, back, QString());
    EXPECT_FALSE(in.ar.Failed());
    EXPECT_EQ(*back.GetRect(), CRect(1, 2, 300, 400));
    EXPECT_FALSE(back.HasObjects());
}

TEST(SketchRecord, GroupOfTwoRectanglesIsCode103CountAndTwoBoxBodies) {
    CSketchArea layer;
    layer.SetRect(CRect(0, 0, 100, 100));
    // The layer owns both rectangles; the list just points at them so that they can be styled and
    // then grouped.
    std::vector<CSketchObject*> list{layer.AddObject(MakeRect(&layer, 10, 10, 30, 20)),
                                     layer.AddObject(MakeRect(&layer, 40, 50, 60, 70))};
    for (CSketchObject* obj : list)
        obj->m_style = CPenStyle{RGB(1, 2, 3), RGB(4, 5, 6), 3.5f, 0, 0, 2, 200};
    ASSERT_NE(layer.Group(list), nullptr);

    // Spells out one box record: code 4, style, rotation, reserved int, point count and two corner
    // points. The style must stay equal to the one given to the objects above, or the comparison
    // fails.
    auto box = [&](float x0, float y0, float x1, float y1) {
        return LeByte(4) + StyleBytes(CPenStyle{RGB(1, 2, 3), RGB(4, 5, 6), 3.5f, 0, 0, 2, 200}) +
               LeFloat(0.0f) + LeInt(0) + LeInt(2) + LeFloat(x0) + LeFloat(y0) + LeFloat(x1) + LeFloat(y1);
    };
    // The layer announces one object, not two, because the rectangles now belong to the group. The
    // group record is a code and a member count with the members' full records behind it, each
    // with its own code; it has no style or rotation field. The last int is the highlight count.
    const QByteArray expected = RectBytes(0, 0, 100, 100) + LeInt(1) + LeByte(103) + LeInt(2) +
                                box(10, 10, 30, 20) + box(40, 50, 60, 70) + LeInt(0);
    EXPECT_EQ(LayerBytes(layer).toHex(), expected.toHex());
    EXPECT_EQ(box(0, 0, 0, 0).size(), 1 + 22 + 4 + 4 + 4 + 16);
}

TEST(SketchRecord, LineReadsExactlyTwoPointsWhateverItsStoredCount) {
    const CPenStyle style{RGB(9, 9, 9), -1, 2.0f, 0, 0, 0, 255};
    // The count says 5 but two points follow. A reader that believed it would want 40 bytes where
    // 16 of points and 4 of highlight count remain, and would run out of data. The ints before the
    // count are the reserved value 7 and the two line heads.
    const QByteArray line = LeByte(0) + StyleBytes(style) + LeFloat(0.25f) + LeInt(7) + LeInt(1) + LeInt(0) +
                            LeInt(5) + LeFloat(1) + LeFloat(2) + LeFloat(30) + LeFloat(40);
    const QByteArray bytes = RectBytes(0, 0, 50, 50) + LeInt(1) + line + LeInt(0);
    CSketchArea layer;
    LoadingArchive in(bytes);
    ReadSketchLayer(in.ar, layer, QString());
    ASSERT_FALSE(in.ar.Failed());
    // Reaching the end exactly shows that the highlight count was read from its right place after
    // the two points.
    EXPECT_TRUE(in.ar.AtEnd());
    ASSERT_EQ(layer.GetObjectCount(), 1);
    auto* read = dynamic_cast<CSketchLine*>(layer.GetObjectAt(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetPointCount(), 2);
    EXPECT_EQ(read->GetPoint(1)->X, 30.0f);
    EXPECT_EQ(read->m_reserved, 7);
    EXPECT_EQ(read->m_startHead, 1);
    // The pen is not part of the record, so reading has to create it from the stored style.
    EXPECT_NE(read->GetPen(), nullptr);
    // Written back with the count it really has.
    EXPECT_EQ(LayerBytes(layer).mid(20 + 1 + 22 + 4 + 4 + 8, 4).toHex(), LeInt(2).toHex());
}

TEST(SketchRecord, StrokesComeBackInTheirOwnListsAndSmoothStrokesAsCurves) {
    CSketchArea layer;
    layer.SetRect(CRect(0, 0, 200, 200));
    auto pen = MakeStroke<CSketchPen>(&layer, {10, 10, 50, 80, 90, 20, 150, 120});
    // Two flags are set but just m_curves is expected back: a reloaded stroke is no longer in its
    // straight drawing state.
    pen->m_curves = 1;
    pen->m_straight = 1; // saved while still being drawn straight
    layer.AddObject(std::move(pen));
    layer.AddHighlight(MakeStroke<CSketchHighlight>(&layer, {20, 150, 180, 160}));

    CSketchArea back;
    LoadingArchive in(LayerBytes(layer));
    ReadSketchLayer(in.ar, back, QString());
    ASSERT_FALSE(in.ar.Failed());
    ASSERT_EQ(back.GetObjectCount(), 1);
    ASSERT_EQ(back.GetHighlightCount(), 1);
    EXPECT_TRUE(back.GetObjectAt(0)->IsPen());
    EXPECT_TRUE(back.GetHighlightAt(0)->IsHighlight());
    EXPECT_TRUE(back.GetHighlightAt(0)->InHighlightPass());
    auto* stroke = static_cast<CSketchFreehand*>(back.GetObjectAt(0));
    EXPECT_EQ(stroke->m_curves, 1);
    EXPECT_EQ(stroke->m_straight, 0);
}

TEST(SketchRecord, EveryKindRoundTripsByteForByte) {
    CSketchArea layer;
    layer.SetRect(CRect(0, 0, 400, 300));
    auto line = std::make_unique<CSketchLine>(&layer, 5, 5);
    line->BuildShape(60, 30);
    line->SetLineEnds(1, 1);
    line->RecalcBounds();
    layer.AddObject(std::move(line));
    auto level = std::make_unique<CSketchLevelLine>(&layer, 5, 40);
    level->BuildShape(80, 44);
    level->RecalcBounds();
    layer.AddObject(std::move(level));
    AddBox<CSketchRect>(layer, 10, 60, 50, 90)->m_rotation = 0.3f;
    AddBox<CSketchParallel>(layer, 60, 60, 100, 90);
    AddBox<CSketchTrapezium>(layer, 110, 60, 150, 90);
    AddBox<CSketchDiamond>(layer, 160, 60, 200, 90);
    AddBox<CSketchRounded>(layer, 210, 60, 250, 90);
    // An arbitrary value in a field the reader must carry through unchanged; a zero here would not
    // show whether it was dropped.
    AddBox<CSketchEllipse>(layer, 260, 60, 300, 90)->m_reserved = 42;
    AddBox<CSketchPentagon>(layer, 10, 100, 50, 140);
    AddBox<CSketchHexagon>(layer, 60, 100, 100, 140);
    AddBox<CSketchIsoTriangle>(layer, 110, 100, 150, 140);
    AddBox<CSketchRightTriangle>(layer, 160, 100, 200, 140);
    AddBox<CSketchCross>(layer, 210, 100, 250, 140);
    AddBox<CSketchOctagon>(layer, 260, 100, 300, 140);
    AddBox<CSketchRightArrow>(layer, 10, 150, 50, 190);
    AddBox<CSketchLeftArrow>(layer, 60, 150, 100, 190);
    AddBox<CSketchUpArrow>(layer, 110, 150, 150, 190);
    AddBox<CSketchDownArrow>(layer, 160, 150, 200, 190);
    AddBox<CSketchTick>(layer, 210, 150, 250, 190);
    AddBox<CSketchDiagonalCross>(layer, 260, 150, 300, 190);
    // A picture has no drag to build it from, so its two corner points are set directly and the
    // bounds follow from them.
    auto picturePtr = std::make_unique<CSketchImage>(&layer);
    picturePtr->m_points = {{310, 10}, {390, 70}};
    picturePtr->RecalcBounds();
    auto* picture = static_cast<CSketchImage*>(layer.AddObject(std::move(picturePtr)));
    picture->m_image.SetAspectMode(CwImage::AspectStretch);
    picture->m_image.SetFile("~zk3.dat");
    layer.AddObject(MakeStroke<CSketchPen>(&layer, {20, 200, 60, 260, 100, 210}));
    // Grouped after the picture and the pen stroke were added, so the picture keeps its place in
    // the list when these two move into the group.
    std::vector<CSketchObject*> members{AddBox<CSketchEllipse>(layer, 320, 200, 350, 230),
                                        AddBox<CSketchRect>(layer, 355, 240, 390, 290)};
    layer.Group(members);
    layer.AddHighlight(MakeStroke<CSketchHighlight>(&layer, {10, 280, 390, 285}));

    const QByteArray first = LayerBytes(layer);
    CSketchArea back;
    LoadingArchive in(first);
    // The folder is an argument of the reader and not part of the bytes, so it can differ from the
    // one used when saving without changing what is stored.
    ReadSketchLayer(in.ar, back, "/some/folder/");
    ASSERT_FALSE(in.ar.Failed());
    EXPECT_TRUE(in.ar.AtEnd());
    ASSERT_EQ(back.GetObjectCount(), layer.GetObjectCount());
    for (int i = 0; i < layer.GetObjectCount(); ++i)
        EXPECT_EQ(back.GetObjectAt(i)->GetTypeCode(), layer.GetObjectAt(i)->GetTypeCode()) << i;
    // Position 20: the line, the level line and eighteen box shapes take 0 to 19.
    auto* image = dynamic_cast<CSketchImage*>(back.GetObjectAt(20));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_image.GetFileName(), "~zk3.dat");
    EXPECT_EQ(image->m_image.GetFolder(), "/some/folder/");
    // Storing the reloaded layer again catches a field that was read wrongly or lost, even where
    // no check above names it.
    EXPECT_EQ(LayerBytes(back).toHex(), first.toHex());
    EXPECT_EQ(DifferentPixels(Render(layer), Render(back)), 0);
}

TEST(SketchRecord, TurnedGroupLooksTheSameAfterReload) {
    CSketchArea layer;
    layer.SetRect(CRect(0, 0, 240, 240));
    std::vector<CSketchObject*> members{
        layer.AddObject(MakeRect(&layer, 60, 60, 140, 100)),
        layer.AddObject(MakeStroke<CSketchPen>(&layer, {70, 150, 120, 170, 170, 150}))};
    auto line = std::make_unique<CSketchLine>(&layer, 50, 120);
    line->BuildShape(190, 125);
    line->RecalcBounds();
    members.push_back(layer.AddObject(std::move(line)));
    // The style fields are written directly, so the pen and brush are created again for the render
    // to show the new width and fill.
    for (CSketchObject* m : members) {
        m->m_style.m_width = 6.0f;
        m->m_style.m_fillColour = int(RGB(200, 30, 30));
        m->CreatePen();
        m->CreateBrush();
    }
    CSketchGroup* group = layer.Group(members);
    ASSERT_NE(group, nullptr);
    // An inner group turned on its own, inside the outer group.
    std::vector<CSketchObject*> inner{layer.AddObject(MakeRect(&layer, 150, 30, 200, 50))};
    CSketchGroup* nested = layer.Group(inner);
    nested->m_rotation = -0.4f;
    // Grouping groups: the inner turn of -0.4 and the outer turn of 0.7 both act on the nested
    // rectangle, while the three other shapes get the outer turn alone.
    std::vector<CSketchObject*> both{group, nested};
    CSketchGroup* outer = layer.Group(both);
    outer->m_rotation = 0.7f;

    const QImage before = Render(layer);
    CSketchArea back;
    LoadingArchive in(LayerBytes(layer));
    ReadSketchLayer(in.ar, back, QString());
    ASSERT_FALSE(in.ar.Failed());
    const QImage after = Render(back);
    // A group record has no rotation field, so the turn must reach the members when it is stored.
    // Small shifts at the edges are allowed for: fewer than 40 of the 240 x 240 = 57600 pixels may
    // differ clearly.
    EXPECT_LT(DifferentPixels(before, after), 40);
    // The reloaded groups carry no rotation of their own; a second save changes nothing.
    EXPECT_EQ(back.GetObjectAt(0)->m_rotation, 0.0f);
    // The comparison starts from the second save, when the turns are already part of the members;
    // from there on, the bytes must stay fixed.
    const QByteArray again = LayerBytes(back);
    CSketchArea third;
    LoadingArchive in2(again);
    ReadSketchLayer(in2.ar, third, QString());
    EXPECT_EQ(LayerBytes(third).toHex(), again.toHex());
}

TEST(SketchRecord, DamagedLayersFailCleanly) {
    const CPenStyle style;
    // Everything of a box record between its code and its points. No points are added, so a case
    // that announces some must supply them or run out of data.
    auto boxBody = [&](int32_t n) { return StyleBytes(style) + LeFloat(0) + LeInt(0) + LeInt(n); };
    const QByteArray head = RectBytes(0, 0, 10, 10);
    // Eight bytes are fewer than the 22 of a style. If an unknown code were taken for an object,
    // its body would run out of data and give the end-of-file cause, so the generic cause shows
    // that the code itself was refused.
    const QByteArray pad(8, '\0');
    // The cause tells two kinds of damage apart. Impossible values, such as a negative count or
    // 0x7FFFFFFF, are refused as generic errors, while a believable count of 1000 is accepted and
    // then fails at the end of the data.
    const struct {
        const char* name;
        QByteArray bytes;
        int cause;
    } cases[] = {
        {"code 1", head + LeInt(1) + LeByte(1) + pad, kArchiveGeneric},
        {"code 2", head + LeInt(1) + LeByte(2) + pad, kArchiveGeneric},
        {"code 20", head + LeInt(1) + LeByte(20) + pad, kArchiveGeneric},
        {"code 26", head + LeInt(1) + LeByte(26) + pad, kArchiveGeneric},
        {"code 99", head + LeInt(1) + LeByte(99) + pad, kArchiveGeneric},
        {"code 104", head + LeInt(1) + LeByte(104) + pad, kArchiveGeneric},
        {"code 255 in highlights", head + LeInt(0) + LeInt(1) + LeByte(255) + pad, kArchiveGeneric},
        {"negative count", head + LeInt(-1), kArchiveGeneric},
        {"huge count", head + LeInt(0x7FFFFFFF), kArchiveGeneric},
        {"count beyond data", head + LeInt(1000), kArchiveEndOfFile},
        {"negative points", head + LeInt(1) + LeByte(4) + boxBody(-5), kArchiveGeneric},
        {"huge points", head + LeInt(1) + LeByte(9) + boxBody(0x40000000), kArchiveGeneric},
        {"points beyond data", head + LeInt(1) + LeByte(9) + boxBody(100) + LeFloat(1), kArchiveEndOfFile},
        {"negative group", head + LeInt(1) + LeByte(103) + LeInt(-2), kArchiveGeneric},
        {"group beyond data", head + LeInt(1) + LeByte(103) + LeInt(50), kArchiveEndOfFile},
        {"unknown member", head + LeInt(1) + LeByte(103) + LeInt(1) + LeByte(50) + LeInt(0), kArchiveGeneric},
        {"truncated rectangle", head.left(9), kArchiveEndOfFile},
        {"truncated body", head + LeInt(1) + LeByte(4) + boxBody(2).left(10), kArchiveEndOfFile},
    };
    // In each case the damage hits the rectangle, a count or the first object, so no object may be
    // left in the layer; a group that fails among its members is not kept in part.
    for (const auto& c : cases) {
        CSketchArea layer;
        LoadingArchive in(c.bytes);
        ReadSketchLayer(in.ar, layer, QString());
        EXPECT_TRUE(in.ar.Failed()) << c.name;
        EXPECT_EQ(in.ar.ErrorKind(), ArchiveErrorKind::Archive) << c.name;
        EXPECT_EQ(in.ar.ErrorCause(), c.cause) << c.name;
        EXPECT_EQ(layer.GetObjectCount(), 0) << c.name;
    }

    // Groups nested deeper than any drawing makes stop the reader before the stack does.
    QByteArray deep = head + LeInt(1);
    // Each step opens a group with one member, five valid bytes, so nothing but the depth is
    // wrong.
    for (int i = 0; i < 100000; ++i)
        deep += LeByte(103) + LeInt(1);
    // A box and the highlight count close the record, so that the data does not end early and the
    // generic cause comes from the nesting limit.
    deep += LeByte(4) + boxBody(0) + LeInt(0);
    CSketchArea layer;
    LoadingArchive in(deep);
    ReadSketchLayer(in.ar, layer, QString());
    EXPECT_EQ(in.ar.ErrorCause(), kArchiveGeneric);
}

TEST(SketchRecord, ObjectsReadBeforeDamageStayInTheLayer) {
    CSketchArea layer;
    layer.SetRect(CRect(0, 0, 100, 100));
    AddBox<CSketchRect>(layer, 10, 10, 20, 20);
    QByteArray bytes = LayerBytes(layer);
    bytes.chop(4);                                     // the highlight count
    bytes += LeByte(4).left(0) + LeInt(1) + LeByte(7); // one highlight, cut off inside its body
    // Offset 16 is the object count. With two objects announced, the five bytes appended above are
    // read as the second object and not as highlights: its code is the low byte of the
    // little-endian 1, and code 1 is one the reader refuses. The rectangle before it was complete
    // and stays.
    bytes.replace(16, 4, LeInt(2));                    // two objects announced, the second one unknown
    CSketchArea back;
    LoadingArchive in(bytes);
    ReadSketchLayer(in.ar, back, QString());
    EXPECT_TRUE(in.ar.Failed());
    EXPECT_EQ(back.GetObjectCount(), 1);
}

TEST(PictureReference, TheFileHoldsTheReferenceButOnlyArchiveMediaNamesAreOpened) {
    const struct {
        const char* name;
        bool followed;
    } cases[] = {
        {"~zk0.dat", true},
        {"~zk12.jpg", true},
        {"~zk7.PNG", true},
        {"", true},
        {"~zk.dat", false},
        {"~zkres1.dat", false},
        {"~zk1", false},
        {"~zk1.", false},
        {"~zk1..dat", false},
        {"~zk1.dat/x", false},
        {"../~zk1.dat", false},
        {"~zk1.dat\\..", false},
        {"/etc/passwd", false},
        {"~/zk1.dat", false},
        {"C:\\pic\\~zk1.dat", false},
        {"~zk1.d/t", false},
        {"~zk1.dat\n", false},
        {"~zk1.tiff.exe", false},
    };
    for (const auto& c : cases) {
        // Includes modes on both sides of the usual range, since reading must keep even a mode
        // that cannot be used.
        for (int mode : {0, 1, 2, 4, 9, -3}) {
            const QByteArray bytes = StoredBytes([&](CArchive& ar) {
                ar.WriteInt(mode);
                ar.WriteString(QString::fromUtf8(c.name));
            });
            CwImage picture;
            // The picture starts with another mode and name, so a value the reader failed to
            // replace would show up in the checks.
            picture.SetAspectMode(3);
            picture.SetFile("old.png");
            LoadingArchive in(bytes);
            ReadPictureRef(in.ar, picture, "/tmp/zk/");
            EXPECT_FALSE(in.ar.Failed());
            // Whatever the name and mode, they are what a save writes back.
            EXPECT_EQ(picture.GetAspectMode(), mode) << c.name;
            EXPECT_EQ(picture.GetFileName(), QString::fromUtf8(c.name)) << c.name;
            EXPECT_EQ(picture.GetFolder(), "/tmp/zk/");
            // Mode 0 together with a name counts as unopened even if the name fits the pattern:
            // ~zk0.dat is unopened with mode 0 but not with mode 9. An odd mode alone does not set
            // the mark; the next test shows that it still loads nothing.
            const bool nameWithoutPicture = mode == 0 && c.name[0] != 0;
            EXPECT_EQ(picture.IsUnopened(), !c.followed || nameWithoutPicture) << c.name << " " << mode;
            const QByteArray back = StoredBytes([&](CArchive& ar) { WritePictureRef(ar, picture); });
            EXPECT_EQ(back, bytes) << c.name << " " << mode;
        }
    }
}

TEST(PictureReference, AnUnopenedNameOrAModeOutsideTheRangeLoadsNothing) {
    QTemporaryDir folder;
    const QString media = folder.path() + "/";
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The format is named because QImage would otherwise choose it from the file suffix, and .dat
    // stands for none.
    ASSERT_TRUE(image.save(media + "~zk1.dat", "PNG"));
    // This file really exists and can be decoded, so a refusal to load it comes from its name and
    // not from a missing picture.
    ASSERT_TRUE(image.save(media + "outside.png", "PNG"));
    const struct {
        int mode;
        QString name;
        bool loads;
    } cases[] = {
        {1, "~zk1.dat", true},
        {4, "~zk1.dat", true},
        {9, "~zk1.dat", false},
        {-1, "~zk1.dat", false},
        {0, "~zk1.dat", false},
        {1, media + "outside.png", false}, // a real picture, but not one of the document's media
        {2, "../" + QFileInfo(folder.path()).fileName() + "/outside.png", false},
    };
    // The last case climbs out of the folder and back in by its own name, so its path leads to the
    // existing outside.png and must still be refused.
    for (const auto& c : cases) {
        const QByteArray bytes = StoredBytes([&](CArchive& ar) {
            ar.WriteInt(c.mode);
            ar.WriteString(c.name);
        });
        CwImage picture;
        LoadingArchive in(bytes);
        ReadPictureRef(in.ar, picture, media);
        EXPECT_EQ(picture.LoadPicture(), c.loads) << c.name.toStdString() << " " << c.mode;
        EXPECT_EQ(picture.IsLoaded(), c.loads);
        EXPECT_EQ(picture.GetAspectMode(), c.mode) << "a failed load keeps the mode";
        if (!c.loads) {
            EXPECT_EQ(picture.GetFileName(), c.name) << "a failed load keeps the name";
            // A copy (a duplicated tile, a copied page) is held to the same rule.
            CwImage copy;
            // Copying a picture that did not load reports false, yet mode and unopened mark must
            // go along; otherwise the copy could open a name that the source refuses.
            EXPECT_FALSE(copy.CopyFrom(picture));
            EXPECT_FALSE(copy.IsLoaded());
            EXPECT_EQ(copy.GetAspectMode(), c.mode);
            EXPECT_EQ(copy.IsUnopened(), picture.IsUnopened());
            // The copied name is checked for unopened pictures alone. The cases with mode 9 and -1
            // have a fitting name and are not marked unopened, so they skip this.
            if (picture.IsUnopened()) {
                EXPECT_EQ(copy.GetFileName(), c.name);
            }
        }
    }

    // A picture chosen by the teacher replaces the unopened name and loads.
    CwImage picture;
    // Marks the name as unopened directly, without an archive. LoadPicture must refuse it although
    // the file exists, while LoadFile with an explicit path loads and clears the mark.
    picture.SetUnopenedFile(1, media + "outside.png");
    EXPECT_FALSE(picture.LoadPicture());
    EXPECT_TRUE(picture.LoadFile(media + "~zk1.dat"));
    EXPECT_FALSE(picture.IsUnopened());
}
