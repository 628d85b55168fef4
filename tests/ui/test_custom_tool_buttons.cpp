// The toolbar buttons that show the current drawing style, in a real toolbar of a real frame: the
// pen's preview width, the flash that shows only the curve, the highlighter's band and the shape.

#include "ViewTestSupport.h"

#include "services/CommandIds.h"
#include "ui/CustomToolButtons.h"
#include "ui/framework/RibbonControls.h"

#include <QDir>
#include <QToolBar>

namespace {

// The limits take solid red and leave out blends: red half covering white gives green and blue
// near 128, above 90, so a faint smoothed edge is not counted.
bool IsRed(QRgb p) {
    return qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90;
}
bool IsGreen(QRgb p) {
    return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60;
}
// Each pixel adds the test's bool as 0 or 1. A plain function pointer is enough, as IsRed and
// IsGreen keep no state.
int Count(const QImage& img, bool (*test)(QRgb)) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += test(img.pixel(x, y));
    return n;
}

QIcon GreenIcon() {
    QPixmap pm(32, 32);
    pm.fill(QColor(0, 255, 0));
    // Green also while the command is greyed out (no activity is open here).
    QIcon icon;
    icon.addPixmap(pm, QIcon::Normal);
    // Without its own pixmap for this mode, QIcon would derive a greyed one from the normal
    // pixmap, and IsGreen would reject its pixels.
    icon.addPixmap(pm, QIcon::Disabled);
    return icon;
}

struct ToolButtons : ::testing::Test {
    ViewFixture f;
    CMainFrame* frame = nullptr;
    QToolBar* bar = nullptr;
    CMFCToolBarPenButton* pen = nullptr;
    CMFCToolBarHighlightButton* highlighter = nullptr;
    CMFCToolBarShapeButton* shape = nullptr;

    void SetUp() override {
        frame = f.frame;
        // Pure red lets IsRed find what is drawn in the pen's colour, and it has to be set before
        // a test takes its first shot.
        frame->m_penStyle.m_lineColour = int32_t(RGB(255, 0, 0));
        Make(16, Qt::Horizontal, QIcon());
    }
    // Replaces the toolbar and its three buttons. The buttons are children of the bar and go with
    // it, so pointers or menus taken before a call must not be used after it. On the first call
    // bar is null and the delete does nothing.
    void Make(int icons, Qt::Orientation orientation, const QIcon& icon) {
        delete bar;
        bar = new QToolBar;
        bar->setOrientation(orientation);
        bar->setIconSize(QSize(icons, icons));
        pen = new CMFCToolBarPenButton(ID_MODE_PEN, icon, QStringLiteral("Pen"), frame, bar);
        highlighter = new CMFCToolBarHighlightButton(ID_MODE_HIGHLIGHTER, icon, QStringLiteral("Highlighter"),
                                                     frame, bar);
        shape = new CMFCToolBarShapeButton(ID_MODE_SHAPE, icon, QStringLiteral("Shape"), frame, bar);
        for (QToolButton* b : {static_cast<QToolButton*>(pen), static_cast<QToolButton*>(highlighter),
                               static_cast<QToolButton*>(shape)}) {
            b->setIconSize(QSize(icons, icons));
            bar->addWidget(b);
        }
        bar->show();
        // Lets the pending show and layout events run, so that rect() and ImagePart() give the
        // final sizes to the tests.
        QCoreApplication::processEvents();
    }
    // Runs before the fixture member f is destroyed, so the buttons are gone before the frame they
    // were given.
    void TearDown() override { delete bar; }
    // RGB32 has no alpha channel, so the colour tests read plain opaque values.
    static QImage Shot(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Rows of the pen's line in the column halfway along it.
    int PenRows(bool large) {
        const QImage img = Shot(pen);
        // A large button is read at the fixed column 18, a small one 8 pixels right of its image
        // part. The flag must match the button's real size, which is why the callers check IsLarge
        // first.
        const int x = large ? 6 + 12 : pen->ImagePart().x() + 2 + 6;
        int rows = 0;
        for (int y = 0; y < img.height(); ++y)
            rows += IsRed(img.pixel(x, y));
        return rows;
    }
};

TEST_F(ToolButtons, ThePensPreviewWidthFollowsItsThreeBands) {
    // The widths sit close to the band edges: 2.4 gives 1 row and 2.5 gives 2, 6 still gives 2 and
    // 6.5 gives 3. A large button draws one row more in each band.
    const struct {
        float width;
        int small, large;
    } cases[] = {{1, 1, 2}, {2.4f, 1, 2}, {2.5f, 2, 3}, {4, 2, 3}, {6, 2, 3}, {6.5f, 3, 4}, {10, 3, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(CustomToolButtons::PenPreviewWidth(c.width, false), c.small) << c.width;
        EXPECT_EQ(CustomToolButtons::PenPreviewWidth(c.width, true), c.large) << c.width;
    }
    ASSERT_FALSE(CustomToolButtons::IsLarge(pen->rect()));
    for (const auto& c : cases) {
        // No new toolbar is needed for a new width, as grab() paints the button again from the
        // frame's current style.
        frame->m_penStyle.m_width = c.width;
        EXPECT_EQ(PenRows(false), c.small) << c.width;
    }
    QDir().mkpath(QStringLiteral("test-output"));
    Shot(bar).save(QStringLiteral("test-output/custom_tool_buttons_small.png"));
    Make(32, Qt::Horizontal, QIcon());
    ASSERT_TRUE(CustomToolButtons::IsLarge(pen->rect()));
    for (const auto& c : cases) {
        frame->m_penStyle.m_width = c.width;
        EXPECT_EQ(PenRows(true), c.large) << c.width;
    }
    Shot(bar).save(QStringLiteral("test-output/custom_tool_buttons_large.png"));
}

TEST_F(ToolButtons, AFlashShowsOnlyTheCurveForASecond) {
    Make(16, Qt::Horizontal, GreenIcon());
    frame->m_highlighterStyle.m_lineColour = int32_t(RGB(255, 0, 0));
    // Full opacity keeps the highlighter's curve within IsRed; at about half opacity on white,
    // green and blue would be too high.
    frame->m_highlighterStyle.m_alpha = 255;
    for (QToolButton* button : {static_cast<QToolButton*>(pen), static_cast<QToolButton*>(highlighter)}) {
        EXPECT_GT(Count(Shot(button), IsGreen), 20) << "the icon shows";
    }
    frame->FlashPen();
    frame->FlashHighlighter();
    for (QToolButton* button : {static_cast<QToolButton*>(pen), static_cast<QToolButton*>(highlighter)}) {
        const QImage img = Shot(button);
        EXPECT_EQ(Count(img, IsGreen), 0) << "no icon during the flash";
        EXPECT_GT(Count(img, IsRed), 10) << "the curve";
    }
    // Pumps events until both flags have dropped; a shot taken earlier could still show the flash.
    ASSERT_TRUE(PumpUntil([&] { return !frame->m_flashPen && !frame->m_flashHighlighter; }));
    EXPECT_GT(Count(Shot(pen), IsGreen), 20) << "the icon is back";
}

TEST_F(ToolButtons, TheHighlighterBandAndTheShape) {
    frame->m_highlighterStyle.m_lineColour = int32_t(RGB(255, 0, 0));
    frame->m_highlighterStyle.m_width = 25;
    QImage img = Shot(highlighter);
    // The points run down a diagonal. At width 25 red reaches from (5,15) to (9,19), and at width
    // 10 only from (6,16) to (8,18), around the same middle (7,17).
    EXPECT_TRUE(IsRed(img.pixel(5, 15)));
    EXPECT_TRUE(IsRed(img.pixel(9, 19)));
    EXPECT_FALSE(IsRed(img.pixel(10, 20)));
    frame->m_highlighterStyle.m_width = 10;
    img = Shot(highlighter);
    EXPECT_FALSE(IsRed(img.pixel(5, 15)));
    EXPECT_TRUE(IsRed(img.pixel(6, 16)));
    EXPECT_TRUE(IsRed(img.pixel(8, 18)));

    // The current shape, in the pen's colour, within the button's square less 6 pixels a side.
    frame->m_currentShape = 4; // a rectangle
    img = Shot(shape);
    // The shorter side gives the square, so red in the longer side's extra strip counts as
    // outside. With a side of 22, columns and rows 5 to 17 are inside.
    const int side = qMin(img.width(), img.height());
    int inside = 0, outside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (IsRed(img.pixel(x, y)))
                (x >= 5 && y >= 5 && x <= side - 5 && y <= side - 5 ? inside : outside)++;
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
    frame->m_currentShape = 0; // a line
    // img still holds the rectangle, so the comparison shows that the line is drawn differently.
    EXPECT_NE(Shot(shape), img);

    // The pen's drop-down is the colour palette.
    ASSERT_NE(pen->menu(), nullptr);
    EXPECT_EQ(pen->ColourButton()->PaletteColours().size(), 60);
}

TEST_F(ToolButtons, AVerticalToolbarKeepsTheArrowBelow) {
    Make(16, Qt::Vertical, QIcon());
    EXPECT_TRUE(pen->IsVertical());
    EXPECT_GT(pen->height(), pen->width());
    // More than 8 pixels must stay free under the image part for the arrow.
    EXPECT_LT(pen->ImagePart().bottom(), pen->rect().bottom() - 8);
    frame->m_penStyle.m_width = 4;
    const QImage img = Shot(pen);
    EXPECT_GT(Count(img, IsRed), 10);
}

} // namespace
