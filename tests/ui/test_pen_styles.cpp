// The pen, highlighter and shape styles of the main frame, chosen through the ribbon's real
// galleries and colour button, stepped by pressing a tool again, and remembered from real pen
// strokes on the page; the pictures of the galleries and of the colour mini toolbar.

#include "ViewTestSupport.h"

#include "document/DocInputHost.h"
#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "support/FakeClock.h"
#include "ui/CustomToolButtons.h"
#include "ui/FloatToolBar.h"
#include "ui/MainFrameInput.h"
#include "ui/PenStyles.h"
#include "ui/framework/RibbonBar.h"
#include "ui/framework/RibbonControls.h"
#include "wall/SketchArea.h"
#include "wall/SketchHost.h"
#include "wall/SketchObject.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QToolButton>
#include <functional>

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Pixels of an image more than half opaque.
int OpaquePixels(const QImage& image) {
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 128;
    return n;
}

// The rows in column x that are more than half opaque.
int OpaqueRowsAt(const QImage& image, int x) {
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        n += qAlpha(img.pixel(x, y)) > 128;
    return n;
}

QImage Strip(const QList<QImage>& items) {
    if (items.isEmpty())
        return QImage();
    QImage strip(items.first().width() * int(items.size()), items.first().height(), QImage::Format_ARGB32);
    strip.fill(Qt::white);
    QPainter g(&strip);
    for (int i = 0; i < items.size(); ++i)
        g.drawImage(i * items.first().width(), 0, items[i]);
    return strip;
}

struct FramePenStyles : ::testing::Test {
    FakeClock clock;
    ViewFixture f{true};
    CZephkoraDoc* doc = nullptr;
    CZephkoraView* view = nullptr;
    CWall* wall = nullptr;
    CMainFrame* frame = nullptr;

    void SetUp() override {
        f.app.OnFileNew();
        frame = f.frame;
        doc = dynamic_cast<CZephkoraDoc*>(frame->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        view = f.ViewOf(doc);
        ASSERT_NE(view, nullptr);
        wall = doc->m_pWall;
        wall->m_columns = 10;
        wall->m_rows = 6;
        clock.ticks += 2000; // past the input guard of a new document
        wall->UpdateAllShades();
        doc->UpdateStatus();
        view->RedrawNow();
        ASSERT_TRUE(PumpUntil([&] { return !doc->m_rcWall.IsRectEmpty() && doc->m_bRelaid == 0; }));
        // A new activity starts with the pen: begin without a tool.
        CCommandRouter::Instance().Execute(ID_MODE_SELECT);
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        FlushDeletes();
    }

    CRibbonGallery* Gallery(UINT id) const { return frame->GetRibbonBar()->Find<CRibbonGallery>(id); }
    // The window's galleries as before anything was picked from any of them: fresh choices.
    void NothingChosenYet() { frame->GetRibbon().GalleryChoices() = CGalleryChoices(); }
    CRibbonColourButton* PenButton() const {
        return frame->GetRibbonBar()->Find<CRibbonColourButton>(ID_PEN_GALLERY);
    }
    // Lets the commands the frame posted to itself run.
    void RunPosted() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    QPoint Page(int x, int y) const { return QPoint(doc->m_rcWall.left + x, doc->m_rcWall.top + y); }
    void DragTo(QPoint from, QPoint to) {
        Mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 10; ++i)
            Mouse(view, QEvent::MouseMove, from + (to - from) * i / 10, Qt::NoButton, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // A choice in the ribbon, with the commands' states as the idle refresh leaves them.
    void Choose(UINT gallery, int item) {
        CCommandRouter::Instance().UpdateAll();
        Gallery(gallery)->ChooseItem(item);
    }
    void ChooseColour(COLORREF colour) {
        CCommandRouter::Instance().UpdateAll();
        PenButton()->ChooseColour(colour);
    }
    COLORREF Pen() const { return COLORREF(frame->m_penStyle.m_lineColour); }
    // A click with the mouse on the part of a tool's button that runs its command (left of a
    // drop-down arrow), with the buttons' states as the idle refresh leaves them.
    void ClickTool(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        CCommandRouter::Instance().UpdateAll();
        ASSERT_TRUE(button->isEnabled()) << qPrintable(button->objectName());
        const QPoint at(button->width() / 4, button->height() / 2);
        Mouse(button, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Mouse(button, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        RunPosted();
    }
    // The tool's button on the ribbon's Tools tab, which the teacher sees.
    QAbstractButton* RibbonTool(UINT id) const {
        CZephkoraRibbonBar* bar = frame->GetRibbonBar();
        if (!bar->SetActiveCategory(bar->GetCategoryIndex(QStringLiteral("tools"))))
            return nullptr;
        for (QAbstractButton* button : bar->findChildren<QAbstractButton*>(QStringLiteral("cmd_%1").arg(id)))
            if (button->isVisible())
                return button;
        return nullptr;
    }
};

TEST_F(FramePenStyles, StartUpStyles) {
    EXPECT_EQ(frame->m_recentPenColours,
              QList<COLORREF>({RGB(0, 0, 0), RGB(240, 20, 20), RGB(20, 20, 240), RGB(20, 240, 20)}));
    EXPECT_EQ(frame->m_recentPenIndex, 0);
    EXPECT_EQ(Pen(), RGB(0, 0, 0));
    EXPECT_EQ(frame->m_penStyle.m_width, 2.0f);
    EXPECT_EQ(COLORREF(frame->m_highlighterStyle.m_lineColour), RGB(240, 10, 10));
    EXPECT_EQ(frame->m_highlighterStyle.m_width, 25.0f);
    EXPECT_EQ(frame->m_highlighterStyle.m_alpha, 125);
    EXPECT_EQ(frame->m_currentShape, 0);
    EXPECT_EQ(CSketchHost::Instance().GetShapeGalleryIndex(), 0) << "the shape tool draws the frame's shape";
    EXPECT_EQ(Gallery(ID_PEN_WIDTH_GALLERY)->GetSelectedItem(), 1);
    EXPECT_EQ(Gallery(ID_PEN_LINE_STYLE_GALLERY)->GetSelectedItem(), 1);
}

TEST_F(FramePenStyles, FiveStrokesInNewColoursKeepFiveRecentColours) {
    const COLORREF news[] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12), RGB(13, 14, 15)};
    int y = 40;
    for (COLORREF c : news) {
        ChooseColour(c);
        RunPosted();
        ASSERT_EQ(doc->m_mode, DrawMode::Pen) << "the posted pen command chose the pen";
        ASSERT_EQ(Pen(), c) << "the chosen colour is not stepped by the posted command";
        DragTo(Page(40, y), Page(200, y + 10));
        y += 30;
    }
    EXPECT_EQ(frame->m_recentPenColours,
              QList<COLORREF>({news[3], news[4], RGB(240, 20, 20), RGB(20, 20, 240), RGB(20, 240, 20)}));
    EXPECT_EQ(frame->m_recentPenIndex, 1);
    // A stroke in a colour of the list only makes it current.
    ChooseColour(RGB(20, 20, 240));
    RunPosted();
    DragTo(Page(40, y), Page(200, y + 10));
    EXPECT_EQ(frame->m_recentPenColours.size(), 5);
    EXPECT_EQ(frame->m_recentPenIndex, 3);
}

TEST_F(FramePenStyles, ARibbonPenColourSurvivesThePostedPenCommandAndASecondPressSteps) {
    CCommandRouter& router = CCommandRouter::Instance();
    router.Execute(ID_MODE_PEN);
    ASSERT_EQ(doc->m_mode, DrawMode::Pen);
    ChooseColour(RGB(90, 60, 30));
    EXPECT_EQ(frame->m_flashPen, 1);
    RunPosted();
    EXPECT_EQ(Pen(), RGB(90, 60, 30));
    EXPECT_EQ(CSketchHost::Instance().PenStyle().m_lineColour, int32_t(RGB(90, 60, 30)));
    router.Execute(ID_MODE_PEN);
    EXPECT_EQ(Pen(), RGB(240, 20, 20)) << "the next recent colour";
    EXPECT_EQ(PenButton()->GetColor(), RGB(240, 20, 20));
    // The same colour chosen again is no change: the posted command steps on.
    ChooseColour(RGB(240, 20, 20));
    RunPosted();
    EXPECT_EQ(Pen(), RGB(20, 20, 240));
}

TEST_F(FramePenStyles, WidthAndLineStyleGalleriesSetThePen) {
    Choose(ID_PEN_WIDTH_GALLERY, 3);
    RunPosted();
    EXPECT_EQ(frame->m_penStyle.m_width, 5.0f);
    EXPECT_EQ(doc->m_mode, DrawMode::Pen);
    Choose(ID_PEN_LINE_STYLE_GALLERY, 5); // dash, both arrows
    RunPosted();
    EXPECT_EQ(frame->m_penStyle.m_dashStyle, 1);
    EXPECT_EQ(frame->m_penStyle.m_arrowEnd, 1);
    EXPECT_EQ(frame->m_penStyle.m_arrowStart, 1);
    Choose(ID_PEN_LINE_STYLE_GALLERY, 7); // dot, end arrow
    RunPosted();
    EXPECT_EQ(frame->m_penStyle.m_dashStyle, 2);
    EXPECT_EQ(frame->m_penStyle.m_arrowEnd, 1);
    EXPECT_EQ(frame->m_penStyle.m_arrowStart, 0);
    // A width or line-style command without a chosen item changes nothing.
    const CPenStyle before = frame->m_penStyle;
    for (UINT id : {8063u, 8064u}) {
        Gallery(id)->SelectItem(-1);
        CCommandRouter::Instance().UpdateAll();
        CCommandRouter::Instance().Action(id)->trigger();
        RunPosted();
    }
    EXPECT_EQ(frame->m_penStyle, before);
    EXPECT_EQ(frame->m_currentShape, 0);
    EXPECT_EQ(COLORREF(frame->m_highlighterStyle.m_lineColour), RGB(240, 10, 10));
}

TEST_F(FramePenStyles, HighlighterItemsAndSteps) {
    CCommandRouter& router = CCommandRouter::Instance();
    router.Execute(ID_MODE_HIGHLIGHTER);
    ASSERT_EQ(doc->m_mode, DrawMode::Highlighter);
    // The item of the current colour and width: no change, so the posted command steps on.
    Choose(ID_HIGHLIGHTER_GALLERY, 1);
    RunPosted();
    EXPECT_EQ(COLORREF(frame->m_highlighterStyle.m_lineColour), RGB(240, 240, 10));
    EXPECT_EQ(Gallery(ID_HIGHLIGHTER_GALLERY)->GetSelectedItem(), 3);
    EXPECT_EQ(frame->m_flashHighlighter, 1);
    // A new item is kept.
    Choose(ID_HIGHLIGHTER_GALLERY, 8); // blue, narrow
    RunPosted();
    EXPECT_EQ(COLORREF(frame->m_highlighterStyle.m_lineColour), RGB(10, 10, 240));
    EXPECT_EQ(frame->m_highlighterStyle.m_width, 10.0f);
    EXPECT_EQ(CSketchHost::Instance().HighlightStyle().m_width, 10.0f);
    // Steps: the next colour, the last wraps to the first.
    router.Execute(ID_MODE_HIGHLIGHTER);
    EXPECT_EQ(COLORREF(frame->m_highlighterStyle.m_lineColour), RGB(240, 10, 240));
    EXPECT_EQ(Gallery(ID_HIGHLIGHTER_GALLERY)->GetSelectedItem(), 10);
    router.Execute(ID_MODE_HIGHLIGHTER);
    EXPECT_EQ(COLORREF(frame->m_highlighterStyle.m_lineColour), RGB(240, 10, 10));
    EXPECT_EQ(Gallery(ID_HIGHLIGHTER_GALLERY)->GetSelectedItem(), 0);
    // The width toggles and the gallery follows; the colour index stays.
    frame->ToggleHighlighterWidth();
    EXPECT_EQ(frame->m_highlighterStyle.m_width, 25.0f);
    EXPECT_EQ(Gallery(ID_HIGHLIGHTER_GALLERY)->GetSelectedItem(), 1);
    frame->ToggleHighlighterWidth();
    EXPECT_EQ(frame->m_highlighterStyle.m_width, 10.0f);
    EXPECT_EQ(Gallery(ID_HIGHLIGHTER_GALLERY)->GetSelectedItem(), 0);
    // A colour not in the list selects nothing.
    frame->m_highlighterStyle.m_lineColour = int32_t(RGB(1, 1, 1));
    frame->ToggleHighlighterWidth();
    EXPECT_EQ(frame->m_highlighterStyle.m_width, 25.0f);
    EXPECT_EQ(Gallery(ID_HIGHLIGHTER_GALLERY)->GetSelectedItem(), -1);
    EXPECT_EQ(frame->m_highlighterIndex, 0);
}

TEST_F(FramePenStyles, ShapesChosenAndStepped) {
    CCommandRouter& router = CCommandRouter::Instance();
    Choose(ID_SHAPE_GALLERY, 5);
    RunPosted();
    EXPECT_EQ(doc->m_mode, DrawMode::Shape);
    EXPECT_EQ(frame->m_currentShape, 5);
    EXPECT_EQ(CSketchHost::Instance().GetShapeGalleryIndex(), 5);
    // The posted command chose the tool without a step, so the choice is kept once more.
    router.Execute(ID_MODE_SHAPE);
    EXPECT_EQ(frame->m_currentShape, 5);
    router.Execute(ID_MODE_SHAPE);
    EXPECT_EQ(frame->m_currentShape, 6);
    EXPECT_EQ(Gallery(ID_SHAPE_GALLERY)->GetSelectedItem(), 6);
    frame->m_currentShape = 19;
    router.Execute(ID_MODE_SHAPE);
    EXPECT_EQ(frame->m_currentShape, 0);
    frame->CycleShape(false);
    EXPECT_EQ(frame->m_currentShape, 19);
    EXPECT_EQ(CSketchHost::Instance().GetShapeGalleryIndex(), 19);
    frame->CycleShape(false);
    EXPECT_EQ(frame->m_currentShape, 18);
    ASSERT_NE(frame->CreateCurrentShape(), nullptr);
}

TEST_F(FramePenStyles, EachToolTakesItsFirstStyleWhenNothingWasChosenInItsGallery) {
    // A fresh start: each tool pressed before anything was picked from its drop-down.
    const struct {
        const char* what;
        std::function<QAbstractButton*()> button;
        DrawMode mode;
    } cases[] = {
        {"the ribbon's pen", [&] { return RibbonTool(ID_PEN_GALLERY); }, DrawMode::Pen},
        {"the ribbon's highlighter", [&] { return RibbonTool(ID_HIGHLIGHTER_GALLERY); },
         DrawMode::Highlighter},
        {"the drawing toolbar's highlighter",
         [&] { return frame->GetFloatBar()->ButtonFor(ID_HIGHLIGHTER_GALLERY); }, DrawMode::Highlighter},
        {"the ribbon's shapes", [&] { return RibbonTool(ID_SHAPE_GALLERY); }, DrawMode::Shape},
        {"the drawing toolbar's shapes", [&] { return frame->GetFloatBar()->ButtonFor(ID_SHAPE_GALLERY); },
         DrawMode::Shape},
        {"the ribbon's eraser", [&] { return RibbonTool(ID_MODE_ERASER); }, DrawMode::Eraser},
        {"the ribbon's text", [&] { return RibbonTool(ID_MODE_TEXT); }, DrawMode::Text},
        {"the drawing toolbar's text", [&] { return frame->GetFloatBar()->ButtonFor(ID_MODE_TEXT); },
         DrawMode::Text},
        {"the ribbon's object select", [&] { return RibbonTool(ID_MODE_OBJECT_SELECT); },
         DrawMode::ObjectSelect},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NothingChosenYet();
        CCommandRouter::Instance().Execute(ID_MODE_SELECT);
        ClickTool(c.button());
        EXPECT_EQ(doc->m_mode, c.mode);
    }

    // The highlighter draws at once, in its first style, and the galleries show that style.
    NothingChosenYet();
    CCommandRouter::Instance().Execute(ID_MODE_SELECT);
    ClickTool(RibbonTool(ID_HIGHLIGHTER_GALLERY));
    const int before = wall->m_sketch->GetHighlightCount();
    const int pens = wall->m_sketch->GetObjectCount();
    DragTo(Page(40, 60), Page(240, 70));
    EXPECT_EQ(wall->m_sketch->GetObjectCount(), pens) << "the drag drew with the pen";
    ASSERT_EQ(wall->m_sketch->GetHighlightCount(), before + 1) << "the drag drew no highlighter ink";
    const CSketchObject* stroke = wall->m_sketch->GetHighlightAt(before);
    EXPECT_TRUE(stroke->IsHighlight());
    EXPECT_EQ(COLORREF(stroke->m_style.m_lineColour), RGB(240, 10, 10));
    EXPECT_EQ(stroke->m_style.m_width, 10.0f);
    EXPECT_EQ(Gallery(ID_HIGHLIGHTER_GALLERY)->GetSelectedItem(), 0);
    // Pressed once more it keeps that style; a third press steps to the next colour.
    ClickTool(RibbonTool(ID_HIGHLIGHTER_GALLERY));
    EXPECT_EQ(COLORREF(frame->m_highlighterStyle.m_lineColour), RGB(240, 10, 10));
    ClickTool(RibbonTool(ID_HIGHLIGHTER_GALLERY));
    EXPECT_EQ(COLORREF(frame->m_highlighterStyle.m_lineColour), RGB(240, 240, 10));

    // The shape tool draws the first shape, the text tool's new tile takes the first style.
    NothingChosenYet();
    ClickTool(RibbonTool(ID_SHAPE_GALLERY));
    EXPECT_EQ(frame->m_currentShape, 0);
    NothingChosenYet();
    ClickTool(RibbonTool(ID_MODE_TEXT));
    ASSERT_EQ(doc->m_mode, DrawMode::Text);
    const int tiles = wall->GetTileCount();
    DragTo(Page(10, 10), Page(doc->m_rcWall.Width() / 3, doc->m_rcWall.Height() / 3));
    ASSERT_EQ(wall->GetTileCount(), tiles + 1) << "no tile was drawn out";
    EXPECT_EQ(wall->GetTile(tiles)->m_shape, 0);
}

TEST_F(FramePenStyles, PenWidthSteps) {
    const struct {
        float from, to;
    } cases[] = {{1, 4},  {2, 4},     {2.4f, 4}, {2.5f, 10}, {3, 10},
                 {4, 10}, {5.9f, 10}, {6, 2},    {7, 2},     {10, 2}};
    for (const auto& c : cases) {
        frame->m_penStyle.m_width = c.from;
        frame->CyclePenWidth();
        EXPECT_EQ(frame->m_penStyle.m_width, c.to) << "from " << c.from;
    }
    EXPECT_EQ(frame->m_flashPen, 1);
}

TEST_F(FramePenStyles, TheGalleriesShowTheirStrips) {
    const struct {
        UINT id;
        int count;
    } galleries[] = {{ID_PEN_WIDTH_GALLERY, 6},
                     {ID_PEN_LINE_STYLE_GALLERY, 15},
                     {ID_OBJECT_LINE_WIDTH, 6},
                     {ID_OBJECT_LINE_STYLE, 5},
                     {ID_HIGHLIGHTER_GALLERY, 12}};
    QDir().mkpath(QStringLiteral("test-output"));
    for (const auto& g : galleries) {
        const QList<QImage> pictures = Gallery(g.id)->Pictures();
        ASSERT_EQ(pictures.size(), g.count) << g.id;
        for (const QImage& p : pictures) {
            EXPECT_EQ(p.size(), QSize(90, 30)) << g.id;
            EXPECT_EQ(qAlpha(p.pixel(2, 2)), 0) << "the background is see-through";
            EXPECT_GT(OpaquePixels(p.copy(11, 0, 67, 30)), 60) << g.id << ": the curve";
        }
        Strip(pictures).save(QStringLiteral("test-output/gallery_%1.png").arg(g.id));
    }
    // Widths grow from item to item.
    const QList<QImage> widths = Gallery(ID_PEN_WIDTH_GALLERY)->Pictures();
    for (int i = 1; i < 6; ++i)
        EXPECT_GT(OpaqueRowsAt(widths[i], 44), OpaqueRowsAt(widths[i - 1], 44) - 1) << i;
    EXPECT_GE(OpaqueRowsAt(widths[5], 44), 9);
    EXPECT_LE(OpaqueRowsAt(widths[0], 44), 2);
    // Line styles: dashes leave gaps, arrows add heads.
    const QList<QImage> lines = Gallery(ID_PEN_LINE_STYLE_GALLERY)->Pictures();
    EXPECT_LT(OpaquePixels(lines[3]), OpaquePixels(lines[0]));
    EXPECT_GT(OpaquePixels(lines[1]), OpaquePixels(lines[0]));
    EXPECT_GT(OpaquePixels(lines[2]), OpaquePixels(lines[1]));
    EXPECT_EQ(Gallery(ID_OBJECT_LINE_STYLE)->Pictures()[0], lines[0]);
    // Highlighter: each colour narrow and wide, see-through.
    const QList<QImage> marks = Gallery(ID_HIGHLIGHTER_GALLERY)->Pictures();
    const QList<COLORREF>& colours = frame->GetRibbon().m_arrHighlighterColours;
    for (int i = 0; i < 12; ++i) {
        const QColor c = QColor::fromRgba(marks[i].pixel(44, 14)).toRgb();
        EXPECT_NEAR(c.alpha(), 150, 3) << i;
        const QColor want(GetRValue(colours[i / 2]), GetGValue(colours[i / 2]), GetBValue(colours[i / 2]));
        const QColor unpremultiplied =
            QColor::fromRgba(marks[i].convertToFormat(QImage::Format_ARGB32).pixel(44, 14));
        EXPECT_NEAR(unpremultiplied.red(), want.red(), 4) << i;
        EXPECT_NEAR(unpremultiplied.blue(), want.blue(), 4) << i;
    }
    EXPECT_GT(OpaqueRowsAt(marks[1], 44) + 0, 0);
    const QImage narrow = marks[0].convertToFormat(QImage::Format_ARGB32);
    const QImage wide = marks[1].convertToFormat(QImage::Format_ARGB32);
    int narrowRows = 0, wideRows = 0;
    for (int y = 0; y < 30; ++y) {
        narrowRows += qAlpha(narrow.pixel(44, y)) > 0;
        wideRows += qAlpha(wide.pixel(44, y)) > 0;
    }
    EXPECT_GE(narrowRows, 10);
    EXPECT_LE(narrowRows, 12);
    EXPECT_GE(wideRows, 25);
}

TEST_F(FramePenStyles, AfterAShapeTheColourMiniToolbarShowsTheShapeInEachEntry) {
    Choose(ID_SHAPE_GALLERY, 4); // a rectangle
    RunPosted();
    ASSERT_EQ(doc->m_mode, DrawMode::Shape);
    DragTo(Page(60, 60), Page(260, 180));
    CRibbonMiniToolBar* bar = frame->GetRibbonBar()->findChild<CRibbonMiniToolBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    QList<UINT> want;
    for (UINT id = ID_RECENT_COLOUR_FIRST; id < ID_RECENT_COLOUR_FIRST + 8; ++id)
        want << id;
    EXPECT_EQ(bar->Commands(), want);
    const QList<QToolButton*> buttons = bar->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 8);
    // Entries 0-3: the shape's line in the recent colours; 4-7: filled with them.
    const COLORREF expectColour[] = {RGB(0, 0, 0), RGB(240, 20, 20), RGB(20, 20, 240), RGB(20, 240, 20)};
    QImage all(8 * 24, 24, QImage::Format_ARGB32);
    all.fill(Qt::white);
    QPainter allPainter(&all);
    for (int n = 0; n < 8; ++n) {
        QToolButton* button =
            bar->findChild<QToolButton*>(QStringLiteral("cmd_%1").arg(ID_RECENT_COLOUR_FIRST + n));
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(button->icon().isNull()) << n;
        const QImage img =
            CustomToolButtons::AutoColourImage(*frame, n, 24).convertToFormat(QImage::Format_ARGB32);
        allPainter.drawImage(24 * n, 0, img);
        const COLORREF c = expectColour[n % 4];
        const QColor edge = QColor::fromRgba(img.pixel(3, 12));
        const QColor inside = QColor::fromRgba(img.pixel(12, 12));
        EXPECT_GT(edge.alpha(), 100) << n << ": the outline at the square's inset";
        if (n < 4) {
            EXPECT_EQ(inside.alpha(), 0) << n << ": no fill";
            EXPECT_NEAR(edge.red(), GetRValue(c), 40) << n;
            EXPECT_NEAR(edge.blue(), GetBValue(c), 40) << n;
        } else {
            EXPECT_EQ(inside.rgb() & 0xFFFFFF,
                      QColor(GetRValue(c), GetGValue(c), GetBValue(c)).rgb() & 0xFFFFFF)
                << n << ": filled with the entry's colour";
        }
    }
    allPainter.end();
    all.save(QStringLiteral("test-output/colour_mini_toolbar.png"));
    // Without a colour context the entries stay empty.
    frame->ClearSketchContext();
    EXPECT_TRUE(CustomToolButtons::AutoColourImage(*frame, 0, 24).isNull());
}

} // namespace

namespace {

// The cells of a 20 x 20 picture that are more than half covered.
QVector<bool> Covered(const QImage& picture) {
    const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    QVector<bool> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            out << (qAlpha(img.pixel(x, y)) > 110);
    return out;
}

// How much two masks agree: the shared cells over the cells of either.
double Overlap(const QVector<bool>& a, const QVector<bool>& b) {
    int both = 0, either = 0;
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? double(both) / either : 0.0;
}

} // namespace

TEST_F(FramePenStyles, EachShapePictureShowsTheShapeTheToolDrawsForIt) {
    const QList<QImage> pictures = Gallery(ID_SHAPE_GALLERY)->Pictures();
    ASSERT_EQ(pictures.size(), 20);
    // A pen as wide against the dragged box as a picture's line against its cell (1.5 of 14 pixels,
    // in a margin of 3 of 20), so that the page's shape brought down to a cell matches its picture.
    Choose(ID_PEN_WIDTH_GALLERY, 5);
    RunPosted();
    ASSERT_EQ(frame->m_penStyle.m_width, 10.0f);
    constexpr int kBox = 93, kMargin = 20, kCell = kBox + 2 * kMargin;
    ASSERT_GE(doc->m_rcWall.Width(), 5 * kCell);
    ASSERT_GE(doc->m_rcWall.Height(), 4 * kCell);
    CSketchArea* layer = wall->m_sketch.get();
    ASSERT_NE(layer, nullptr);
    QList<QImage> drawn;
    for (int i = 0; i < 20; ++i) {
        Choose(ID_SHAPE_GALLERY, i);
        RunPosted();
        ASSERT_EQ(doc->m_mode, DrawMode::Shape) << i;
        ASSERT_EQ(frame->m_currentShape, i);
        const int before = layer->GetObjectCount();
        const QPoint at(kMargin + (i % 5) * kCell, kMargin + (i / 5) * kCell);
        DragTo(Page(at.x(), at.y()), Page(at.x() + kBox, at.y() + kBox));
        ASSERT_EQ(layer->GetObjectCount(), before + 1) << i;
        // The shape the tool made, as the page draws it, brought down to a cell.
        QImage page(kCell, kCell, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::transparent);
        {
            QPainter g(&page);
            g.setRenderHint(QPainter::Antialiasing);
            layer->GetObjectAt(before)->Draw(&g, CPoint(kMargin - at.x(), kMargin - at.y()));
        }
        drawn << page.scaled(20, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QDir().mkpath("test-output");
    Strip(pictures).save("test-output/shape_gallery.png");
    Strip(drawn).save("test-output/shape_gallery_drawn.png");
    // Each shape drawn is closer to its own picture than to any other.
    for (int i = 0; i < 20; ++i) {
        const QVector<bool> mine = Covered(drawn[i]);
        int best = -1;
        double bestOverlap = -1;
        for (int j = 0; j < 20; ++j) {
            const double o = Overlap(mine, Covered(pictures[j]));
            if (o > bestOverlap) {
                bestOverlap = o;
                best = j;
            }
        }
        EXPECT_EQ(best, i) << "the shape drawn for entry " << i << " looks like picture " << best;
        EXPECT_GT(Overlap(mine, Covered(pictures[i])), 0.6) << i;
    }
}
