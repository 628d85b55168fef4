/*
 * Drives a document's page logic without a window: page commands, the layout reset,
 * dirty-rectangle merging, and drawing into plain QImages whose pixels are then read back. Most
 * tests first fill a document with the same three pages, so the sampled coordinates and colours
 * depend on that helper's grid, fills and boxes. DrawPage lays the page out and fixes m_rcWall;
 * ComposeFrame then works within that rectangle, advancing running animations and the banner by
 * one frame. The last test instead saves a document and draws the one read back from the file.
 */
#include "DocTestSupport.h"

#include "services/CommandIds.h"
#include "wall/Animation.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace {

using PageDrawing = DocTest;

// A three-page activity; the first page has coloured tiles and drawings.
void Fill(CZephkoraDoc& doc) {
    CWall* wall = doc.m_pWall;
    wall->m_columns = 8;
    wall->m_rows = 6;
    wall->m_colour.SetRGB(240, 240, 200);
    // The tiles start at columns 1, 3 and 5 and take two columns each, so columns 0 and 7 stay
    // bare background for sampling. Faces differ in green (40, 120, 200), while the shared marked
    // fill is mostly blue; the animation test tells the two sides apart by that.
    for (int i = 0; i < 3; ++i) {
        tile* t = wall->AddTile(1 + 2 * i, 1, 2, 2);
        t->m_faceFill.SetRGB(200, 40 + 80 * i, 40);
        t->m_markedFill.SetRGB(30, 30, 200);
        t->m_faceText = QStringLiteral("T%1").arg(i);
        t->m_shape = 3;
        t->UpdateShades();
    }
    // Colours here are in blue-green-red order: 0xFF0000 in the next call is read back as pure
    // blue. This box is placed in page coordinates, the next one relative to its tile's top left
    // corner.
    AddBox(*wall->m_sketch, 10, 250, 300, 290, 0x00FF00);
    AddBox(*wall->GetTile(0)->GetFaceLayer(), 5, 5, 30, 30, 0xFF0000);
    wall->UpdateAllShades();
    // Pages are held by unique_ptr, so m_pWall stays valid while the list grows. The added pages
    // have grids of 4×3 and 5×3, and their one tile starts marked so that entering the page
    // visibly clears it.
    for (int p = 0; p < 2; ++p) {
        doc.m_pages.push_back(std::make_unique<CWall>(doc.m_strTempFolder));
        doc.m_pages.back()->m_columns = 4 + p;
        doc.m_pages.back()->m_rows = 3;
        doc.m_pages.back()->AddTile(0, 0, 1, 1)->m_marked = 1;
    }
}

bool Enabled(CZephkoraDoc& doc, UINT id) {
    CCmdUI ui(id);
    doc.UpdateCommand(&ui);
    return ui.enabled;
}

TEST_F(PageDrawing, NavigationCommandsMoveBetweenPagesAndFollowTheirEnableRules) {
    CZephkoraDoc doc(hosts);
    Fill(doc);
    const UINT first = ID_PAGE_FIRST, last = ID_PAGE_LAST;
    const UINT previous = ID_PAGE_PREVIOUS, next = ID_PAGE_NEXT;
    struct Expect {
        bool first, last, previous, next;
    };
    // Page numbers count from 0 here. The current page pointer must move together with the number,
    // and the enable states are asked afresh after each move.
    const auto check = [&](int page, Expect e) {
        EXPECT_EQ(doc.m_nPage, page);
        EXPECT_EQ(doc.m_pWall, doc.GetPage(page));
        EXPECT_EQ(Enabled(doc, first), e.first) << page;
        EXPECT_EQ(Enabled(doc, last), e.last) << page;
        EXPECT_EQ(Enabled(doc, previous), e.previous) << page;
        EXPECT_EQ(Enabled(doc, next), e.next) << page;
    };
    check(0, {false, true, false, true});
    doc.ExecuteCommand(next);
    check(1, {true, true, true, true});
    EXPECT_EQ(doc.m_pWall->GetTile(0)->m_marked, 0) << "entering a page unmarks its tiles";
    EXPECT_EQ(host.GridText(), QStringLiteral("Grid: 4×3"));
    doc.ExecuteCommand(last);
    check(2, {true, false, true, false});
    // Comparing the whole log shows that the refused command leaves no entry, besides leaving the
    // page where it is.
    const QString before = Log();
    doc.ExecuteCommand(next); // nothing on the last page
    check(2, {true, false, true, false});
    EXPECT_EQ(Log(), before);
    doc.ExecuteCommand(previous);
    check(1, {true, true, true, true});
    doc.ExecuteCommand(first);
    check(0, {false, true, false, true});
    doc.ExecuteCommand(previous); // nothing on the first page
    check(0, {false, true, false, true});

    // First on the first page enters it again.
    doc.GetPage(0)->GetTile(1)->m_marked = 1;
    // The command runs although its enable rule reports it as off on page 0; ExecuteCommand does
    // not stop it.
    doc.ExecuteCommand(first);
    EXPECT_EQ(doc.GetPage(0)->GetTile(1)->m_marked, 0);
    // The log counts pages from 1. Page 1 was entered by the two First commands, and the ignored
    // Previous between them added nothing.
    EXPECT_EQ(Log().count("Set Page 1\r\n"), 2);
    EXPECT_EQ(Log().count("Set Page 3\r\n"), 1);
}

TEST_F(PageDrawing, StatusRefreshForcesALayoutAndShowsTheGrid) {
    CZephkoraDoc doc(hosts);
    Fill(doc);
    // The rectangle and both drag flags are set beforehand so that their clearing can be seen. An
    // empty m_rcWall stands until a drawing lays the page out again.
    doc.m_rcWall = CRect(0, 0, 10, 10);
    doc.m_bDragPending = doc.m_bDragFloating = 1;
    doc.UpdateStatus();
    EXPECT_TRUE(doc.m_rcWall.IsRectEmpty());
    EXPECT_EQ(doc.m_bRelaid, 1);
    EXPECT_EQ(doc.m_bDragPending, 0);
    EXPECT_EQ(doc.m_bDragFloating, 0);
    EXPECT_EQ(host.GridText(), QStringLiteral("Grid: 8×6"));

    EXPECT_EQ(CZephkoraDoc::LastDigitText(1234), QStringLiteral("4"));
    // Keeps the last two digits and pads with a zero: 1234 gives 34, 7 gives 07.
    EXPECT_EQ(CZephkoraDoc::TwoDigitText(1234), QStringLiteral("34"));
    EXPECT_EQ(CZephkoraDoc::TwoDigitText(7), QStringLiteral("07"));
    EXPECT_EQ(CZephkoraDoc::TwoDigitText(42), QStringLiteral("42"));
}

TEST_F(PageDrawing, DirtyPairsMergeOnlyWhenThatIsSmaller) {
    QList<CRect> list;
    // The two areas are 100 each and their union is 12 × 12 = 144, less than 200, so one rectangle
    // replaces both. In the next pair the union would be 110 × 110 = 12100, so both stay.
    CZephkoraDoc::AddDirtyPair(list, CRect(0, 0, 10, 10), CRect(2, 2, 12, 12));
    EXPECT_EQ(list, QList<CRect>({CRect(0, 0, 12, 12)}));
    list.clear();
    CZephkoraDoc::AddDirtyPair(list, CRect(0, 0, 10, 10), CRect(100, 100, 110, 110));
    EXPECT_EQ(list, QList<CRect>({CRect(0, 0, 10, 10), CRect(100, 100, 110, 110)}));
    list.clear();
    // An empty rectangle has no area to save, so merging gains nothing and both entries are kept,
    // the empty one included.
    CZephkoraDoc::AddDirtyPair(list, CRect(), CRect(5, 5, 9, 9));
    EXPECT_EQ(list.size(), 2);
}

TEST_F(PageDrawing, APageIsComposedOffScreenWithTilesDrawingsAndAnAnimation) {
    CZephkoraDoc doc(hosts);
    Fill(doc);
    const CRect view(0, 0, 640, 480);
    QImage screen(640, 480, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::black);
    {
        // The scope ends this painter before the next one opens: Qt allows one active painter on
        // an image at a time.
        QPainter dc(&screen);
        doc.DrawPage(dc, view, CWallDrawContext::Plain());
    }
    EXPECT_EQ(doc.m_rcWall, view);
    EXPECT_EQ(doc.m_bRelaid, 1);
    // Background, a tile's face and the drawings over the background and over a tile.
    EXPECT_EQ(screen.pixelColor(620, 20), QColor(240, 240, 200));
    const CRect r0 = doc.m_pWall->GetTile(0)->m_rect;
    const CRect r2 = doc.m_pWall->GetTile(2)->m_rect;
    EXPECT_EQ(r0.left, 640 * 1 / 8);
    EXPECT_EQ(screen.pixelColor(50, 270), QColor(0, 255, 0));
    EXPECT_EQ(screen.pixelColor(r0.left + 15, r0.top + 15), QColor(0, 0, 255));
    // Sampled 8 pixels above the tile's bottom edge, away from the text in its middle.
    const QColor face = screen.pixelColor(r2.CenterPoint().x, r2.bottom - 8);

    // The third tile is being marked: the animation steps into the page until it ends, and the
    // composition presents only its rectangle until the last step.
    app->m_session.SetMode(SessionMode::Running);
    const CWallDrawContext inGame{
        .sessionIdle = false, .chipsHangBelowTiles = false, .desktopOverlay = false};
    // The temporary painter lives until the end of this statement, so the image is free again for
    // the next painter.
    doc.DrawPage(*std::make_unique<QPainter>(&screen), view, inGame);
    EXPECT_EQ(doc.m_rcWall, CRect(20, 2, 620, 478)) << "a game display leaves room for the chips";
    tile* marked = doc.m_pWall->GetTile(2);
    {
        QPainter dc(&screen);
        doc.m_anims.push_back(std::make_unique<CAnimMark>(dc, doc.m_pWall, marked));
    }
    QImage frame = screen;
    int steps = 0;
    // ComposeFrame removes a finished animation from m_anims, which ends the loop. The limit of
    // 100 turns an animation that never finishes into a failed check instead of a hang.
    while (!doc.m_anims.empty() && steps < 100) {
        QPainter dc(&screen);
        doc.ComposeFrame(dc, doc.m_rcWall, doc.m_anims, inGame);
        ++steps;
        if (steps == 3) {
            // This copy keeps its pixels while later frames are painted into the screen image.
            frame = screen;
            EXPECT_EQ(doc.m_presentRects, QList<CRect>({marked->m_rect}));
        }
    }
    EXPECT_GT(steps, 3);
    EXPECT_TRUE(doc.m_anims.empty());
    const QString outDir = QDir::current().filePath("test-output");
    QDir().mkpath(outDir);
    ASSERT_TRUE(frame.save(outDir + "/page_mid_animation.png"));
    const CRect m = marked->m_rect;
    const QColor end = screen.pixelColor(m.CenterPoint().x, m.bottom - 8);
    EXPECT_GT(end.blue(), 150) << "ends on the marked face";
    EXPECT_LT(end.red(), 100);
    EXPECT_NE(face, screen.pixelColor(m.CenterPoint().x, m.bottom - 8));
    // x = 5 lies left of m_rcWall, which starts at 20, so composing frames must not touch it.
    EXPECT_EQ(screen.pixelColor(5, 240), frame.pixelColor(5, 240)) << "the chip column is left alone";
    app->m_session.SetMode(SessionMode::Idle);
}

TEST_F(PageDrawing, TheBannerFadesInStaysAndFadesOut) {
    FakeClock clock;
    CZephkoraDoc doc(hosts);
    Fill(doc);
    app->m_session.SetMode(SessionMode::Paused);
    const CWallDrawContext paused{
        .sessionIdle = false, .chipsHangBelowTiles = false, .desktopOverlay = false};
    const CRect view(0, 0, 640, 480);
    QImage screen(640, 480, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter dc(&screen);
        doc.DrawPage(dc, view, paused);
    }
    // m_dwBannerStart reads 0 once the banner has gone, so the clock starts at a tick other than
    // 0.
    clock.ticks = 5000;
    doc.ShowOverlayMessage(QStringLiteral("WELL DONE"));
    // Composes one frame at the given number of milliseconds after the banner started and returns
    // the brightest grey in a band across the middle. The page colour alone gives (11 × 240 + 16 ×
    // 240 + 5 × 200) / 32 = 233, so 255 needs white on top of it.
    const auto whitest = [&](uint32_t at) {
        clock.ticks = 5000 + at;
        QPainter dc(&screen);
        doc.ComposeFrame(dc, doc.m_rcWall, doc.m_anims, paused);
        dc.end();
        int best = 0;
        for (int y = 200; y < 280; ++y)
            for (int x = 20; x < 620; ++x)
                best = std::max(best, qGray(screen.pixel(x, y)));
        return best;
    };
    const int early = whitest(400);
    const int middle = whitest(2500);
    const int late = whitest(4000);
    EXPECT_LT(early, middle);
    EXPECT_LT(late, middle);
    EXPECT_EQ(middle, 255);
    EXPECT_NE(doc.m_dwBannerStart, 0u);
    // Composing a frame past the end is what resets the start time; the check before this call
    // still finds it set.
    whitest(5001);
    EXPECT_EQ(doc.m_dwBannerStart, 0u) << "gone after five seconds";
    app->m_session.SetMode(SessionMode::Idle);
}

// 2 x 2 blocks of device pixels whose four pixels are not all alike: a page drawn at ratio 1 and
// blown up has none; one drawn at the device's own ratio has them along every slanted edge and
// every letter.
int FineBlocks(const QImage& image) {
    int n = 0;
    // Blocks start at even coordinates, so each one covers exactly one pixel of an image enlarged
    // twofold. An odd last row or column is skipped.
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb a = image.pixel(x, y);
            if (image.pixel(x + 1, y) != a || image.pixel(x, y + 1) != a || image.pixel(x + 1, y + 1) != a)
                ++n;
        }
    return n;
}

TEST_F(PageDrawing, AtDevicePixelRatioTwoThePageHasTwiceThePixelsAndSharpEdges) {
    CZephkoraDoc doc(hosts);
    Fill(doc);
    auto ellipse = std::make_unique<CSketchEllipse>(doc.m_pWall->m_sketch.get(), 420.0f, 420.0f);
    // The opposite corner goes to (700, 560), which puts the centre at (560, 490), one of the flat
    // points sampled below. The ellipse lies under the tiles, which end at y = 300, and adds
    // curved edges for the block count.
    ellipse->Resize(700, 560);
    ellipse->SetFillColour(0x0000FF);
    ellipse->RecalcBounds();
    doc.m_pWall->m_sketch->AddObject(std::move(ellipse));
    const CRect view(0, 0, 800, 600);

    QImage single(800, 600, QImage::Format_ARGB32_Premultiplied);
    single.fill(Qt::black);
    {
        QPainter p(&single);
        doc.DrawPage(p, view, CWallDrawContext::Plain());
    }
    QImage twice(1600, 1200, QImage::Format_ARGB32_Premultiplied);
    // With this ratio a painter sees the image as 800 × 600 logical pixels, so the same view
    // rectangle serves both drawings.
    twice.setDevicePixelRatio(2);
    twice.fill(Qt::black);
    {
        QPainter p(&twice);
        doc.DrawPage(p, view, CWallDrawContext::Plain());
    }
    // The page is laid out in the same logical pixels, its buffers hold the device's pixels.
    EXPECT_EQ(doc.m_rcWall, view);
    EXPECT_EQ(doc.m_pWall->m_wallBuffer.size(), QSize(1600, 1200));
    EXPECT_EQ(doc.m_pWall->GetTile(0)->m_rect, CRect(100, 100, 300, 300));

    // Flat areas show the same colours: the page, a tile's face below its text, the ellipse.
    const QPoint flat[] = {{5, 5}, {790, 590}, {200, 280}, {560, 490}};
    for (const QPoint& at : flat) {
        const QColor a = single.pixelColor(at), b = twice.pixelColor(at * 2);
        EXPECT_LE(
            std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 6)
            << at.x() << "," << at.y() << " " << a.name().toStdString() << " " << b.name().toStdString();
    }
    // A tile's vertical edge lies between the same two device pixels as the logical edge.
    EXPECT_EQ(twice.pixelColor(2 * 100 - 1, 2 * 280), single.pixelColor(99, 280));
    // Edges and letters are drawn at the device's resolution, not blown up.
    EXPECT_EQ(FineBlocks(single.scaled(1600, 1200)), 0);
    EXPECT_GT(FineBlocks(twice), 300);

    // Back on a plain screen the page is drawn at ratio 1 again.
    {
        QPainter p(&single);
        doc.DrawPage(p, view, CWallDrawContext::Plain());
    }
    EXPECT_EQ(doc.m_pWall->m_wallBuffer.size(), QSize(800, 600));
}

// A tile picture whose file went missing, and one whose file does not decode, keep their
// references through a save and an open, and the page shows those tiles as tiles without a picture.
TEST_F(PageDrawing, PicturesThatCannotBeLoadedAreSavedAgainAndPaintAsNone) {
    const QString media = Folder("media");
    const QString gone = WritePicture(media + "/gone.png", 60, 40, false, "PNG");
    const QString damaged = media + "/damaged.png";
    ASSERT_TRUE(QFile::copy(FixturePath("wall/damaged.png"), damaged));

    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(doc->OnNewDocument());
    CWall* wall = doc->m_pWall;
    wall->m_columns = 4;
    wall->m_rows = 2;
    tile* plain = wall->AddTile(0, 0, 1, 1);
    tile* missing = wall->AddTile(1, 0, 1, 1);
    tile* broken = wall->AddTile(2, 0, 1, 1);
    // The three tiles get the same shape, fill and text, so a picture is the one thing that could
    // make them look different.
    for (tile* t : {plain, missing, broken}) {
        t->m_shape = 3;
        t->m_faceFill.SetRGB(40, 160, 90);
        t->m_faceText = QStringLiteral("Hi");
        t->UpdateShades();
    }
    ASSERT_TRUE(missing->m_facePicture.LoadFile(gone));
    // The file has to exist for the load and is deleted afterwards; unloading first leaves the
    // tile with its reference and no loaded picture.
    missing->m_facePicture.Unload();
    ASSERT_TRUE(QFile::remove(gone));
    // The result is not checked because the file does not decode. HasImage is still true, so it
    // tells of a reference and not of usable pixels.
    broken->m_facePicture.LoadFile(damaged);
    ASSERT_TRUE(broken->m_facePicture.HasImage());

    chosenPath = Folder("out") + "/Lost.zkf";
    doc->OnFileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(chosenPath)) << messages.join('|').toStdString();
    // The first document is destroyed before the second opens, so what is checked next comes from
    // the saved file.
    doc.reset();

    auto back = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(back->OnOpenDocument(chosenPath));
    CWall* page = back->m_pWall;
    ASSERT_EQ(page->GetTileCount(), 3);
    for (int i : {1, 2}) {
        const CwImage& picture = page->GetTile(i)->m_facePicture;
        EXPECT_TRUE(picture.HasImage()) << i;
        EXPECT_FALSE(picture.GetFileName().isEmpty()) << i;
    }
    QImage screen(400, 200, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::black);
    {
        QPainter p(&screen);
        back->DrawPage(p, CRect(0, 0, 400, 200), CWallDrawContext::Plain());
    }
    // Each of the two looks exactly like the tile without a picture beside it.
    for (int i : {1, 2}) {
        // On a 4 × 2 grid in 400 × 200 pixels each tile is 100 × 100, so the copied areas have
        // equal sizes and can be compared pixel by pixel.
        const CRect r = page->GetTile(i)->m_rect;
        const CRect model = page->GetTile(0)->m_rect;
        EXPECT_TRUE(screen.copy(r.ToQRect()) == screen.copy(model.ToQRect())) << i;
    }
}

} // namespace
