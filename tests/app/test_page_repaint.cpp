// A page drawn again after an edit: the view keeps what it drew of tiles that did not change, and
// every edit made through the ribbon shows at the next drawing exactly as on a page drawn afresh.

#include "ActivityCommandSupport.h"

#include "services/CommandIds.h"
#include "wall/WallDialogs.h"

#include <QClipboard>
#include <QTimer>
#include <functional>

namespace {

struct PageRepaint : ActivityCommands {
    QClipboard* clipboard = QGuiApplication::clipboard();

    void SetUp() override {
        ActivityCommands::SetUp();
        clipboard->clear();
    }
    void TearDown() override {
        clipboard->clear();
        ActivityCommands::TearDown();
    }
    // The page as the view shows it after drawing it now.
    QImage Drawn() {
        view->repaint();
        return view->Surface().copy();
    }
    // The page drawn from nothing: buffers, tile renders and fitted sizes made again.
    QImage DrawnAfresh() {
        wall->ReleaseBuffers();
        return Drawn();
    }
};

// Accepts the picture aspect question of the step that follows.
void AcceptAspect() {
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<CImageAspectDlg*>(QApplication::activeModalWidget()))
            dialog->ExecuteCommand(IDOK);
    });
}

TEST_F(PageRepaint, EveryEditOfATileShowsAtTheNextDrawingAsOnAPageDrawnAfresh) {
    CMainFrame& frame = *f.frame;
    const struct {
        const char* what;
        std::function<void()> edit;
    } cases[] = {
        {"its text", [&] { Trigger(ID_TEXT_LOWER); }},
        {"its text's style", [&] { Trigger(ID_FORMAT_BOLD); }},
        {"its shape",
         [&] {
             ChooseGalleryItem(ID_FORMAT_SHAPE, 5);
             Trigger(ID_FORMAT_SHAPE);
         }},
        {"its fill",
         [&] {
             ChooseGalleryItem(ID_FORMAT_SHAPE, 3); // a shape that takes a fill
             frame.SetColourButton8071(RGB(20, 160, 220));
             Trigger(ID_FORMAT_FILL);
         }},
        {"its text's colour",
         [&] {
             frame.SetColourButton8075(RGB(250, 250, 250));
             Trigger(ID_FORMAT_TEXT_COLOUR);
         }},
        {"its picture",
         [&] {
             QImage picture(40, 30, QImage::Format_RGB32);
             picture.fill(QColor(255, 0, 255));
             clipboard->setImage(picture);
             AcceptAspect();
             Trigger(ID_PASTE_TILE_PICTURE);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Select({1});
        // Drawn twice: the second drawing finds every tile's render and the page already made.
        Drawn();
        const QImage before = Drawn();
        const QRect place = Tile(1)->m_rect.ToQRect();
        c.edit();
        const QImage after = Drawn();
        ASSERT_NE(after.copy(place), before.copy(place)) << "the edited tile looks as before";
        EXPECT_EQ(after, DrawnAfresh());
    }
}

// A pen stroke's newest points are drawn on the screen alone while it goes on; the page's own
// drawing then takes the tile with its ink.
TEST_F(PageRepaint, APenStrokeOnATileShowsAtTheNextDrawingAsOnAPageDrawnAfresh) {
    Drawn();
    const QImage before = Drawn();
    Trigger(ID_MODE_PEN);
    ASSERT_EQ(doc->m_mode, DrawMode::Pen);
    const QRect place = Tile(1)->m_rect.ToQRect();
    const QPoint from = place.topLeft() + QPoint(8, 8);
    SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 20; ++i)
        SendMouse(view, QEvent::MouseMove, from + QPoint(i * (place.width() - 16) / 20, i * 2), Qt::NoButton,
                  Qt::LeftButton);
    const QImage after = Drawn();
    EXPECT_NE(after.copy(place), before.copy(place)) << "the stroke does not show";
    EXPECT_EQ(after, DrawnAfresh());
    SendMouse(view, QEvent::MouseButtonRelease, from + QPoint(place.width() - 16, 40), Qt::LeftButton,
              Qt::NoButton);
}

// Ink on the page's own drawing layer lies in the page's background, under the tiles: tiles whose
// shapes leave their corners to the page show it there at the next drawing, as on a page drawn
// afresh, though only the background was drawn again.
TEST_F(PageRepaint, APenStrokeOnThePageShowsInTheCornersOfTheTilesAsOnAPageDrawnAfresh) {
    // Ellipses, diamonds and rounded tiles: their renders hold the background behind them.
    const int shapes[] = {6, 5, 4};
    for (int i = 0; i < 3; ++i) {
        Select({i});
        ChooseGalleryItem(ID_FORMAT_SHAPE, shapes[i]);
        Trigger(ID_FORMAT_SHAPE);
        ASSERT_EQ(Tile(i)->m_shape, shapes[i]);
    }
    Select({});
    Drawn();
    const QImage before = Drawn();
    // A highlighter stroke along the tiles' top edges, in the page's own layer above them: its ink
    // reaches into their corners.
    Trigger(ID_MODE_HIGHLIGHTER);
    ASSERT_EQ(doc->m_mode, DrawMode::Highlighter);
    const QRect first = Tile(0)->m_rect.ToQRect();
    const QRect last = Tile(2)->m_rect.ToQRect();
    const int y = first.top() - 4;
    SendMouse(view, QEvent::MouseButtonPress, QPoint(first.left() - 20, y), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 20; ++i)
        SendMouse(view, QEvent::MouseMove,
                  QPoint(first.left() - 20 + i * (last.right() - first.left() + 40) / 20, y), Qt::NoButton,
                  Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, QPoint(last.right() + 20, y), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(Tile(0)->m_rect.ToQRect(), first) << "the page was laid out again";
    const QImage after = Drawn();
    const QImage fresh = DrawnAfresh();
    const QRect corners = first.adjusted(0, 0, 0, -first.height() / 2);
    ASSERT_NE(fresh.copy(corners), before.copy(corners))
        << "the ink does not reach into the first tile's corners";
    EXPECT_EQ(after.copy(corners), fresh.copy(corners));
    EXPECT_EQ(after, fresh);
}

// A tile hidden with a click turns over on the screen; its covered side is rendered before the
// page is next drawn, and that drawing, which finds every tile's render made, shows the new side.
TEST_F(PageRepaint, ATileHiddenWithAClickShowsItsCoverAtTheNextDrawingAsOnAPageDrawnAfresh) {
    Trigger(ID_MODE_HIDE);
    ASSERT_EQ(doc->m_mode, DrawMode::Hide);
    Drawn();
    const QImage before = Drawn();
    tile* t = Tile(1);
    ASSERT_TRUE(t->m_shown);
    const QRect place = t->m_rect.ToQRect();
    SendMouse(view, QEvent::MouseButtonPress, place.center(), Qt::LeftButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, place.center(), Qt::LeftButton, Qt::NoButton);
    ASSERT_FALSE(t->m_shown);
    ASSERT_FALSE(doc->m_anims.empty());
    // The animation's timer, tick by tick; its last tick draws the page.
    for (int tick = 0; tick < 100 && !doc->m_anims.empty(); ++tick)
        view->OnTimer(CZephkoraView::TIMER_ANIMATIONS);
    ASSERT_TRUE(doc->m_anims.empty()) << "the animation did not end";
    const QImage after = view->Surface().copy();
    ASSERT_NE(after.copy(place), before.copy(place)) << "the hidden tile looks as before";
    EXPECT_EQ(after, DrawnAfresh());
}

TEST_F(PageRepaint, APageDrawnAgainUnchangedShowsWhatItShowed) {
    const QImage first = Drawn();
    EXPECT_EQ(Drawn(), first);
    EXPECT_EQ(DrawnAfresh(), first);
}

} // namespace
