// The page overview shown by the main window over an opened activity, driven with real mouse
// events: thumbnail layout, choosing, opening and moving pages, game activities, and a
// screenshot of the overview of a five-page activity.

#include "ActivityCommandSupport.h"
#include "app/WordTilePages.h"

#include "services/CommandIds.h"
#include "ui/ThumbsView.h"
#include "ui/ZephkoraStatusBar.h"
#include "wall/SketchArea.h"

#include "wall/Image.h"
#include "wall/RenderThreads.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

const QColor kBack(196, 202, 217);

struct Overview : ActivityCommands {
    CThumbsView* ov = nullptr;
    QList<CWall*> pages;

    // Five pages in five background colours; the sample page with its tiles first, page 1 shown.
    void MakeFivePages() {
        const QColor colours[4] = {QColor(230, 90, 90), QColor(90, 200, 90), QColor(90, 110, 230),
                                   QColor(240, 200, 60)};
        for (const QColor& c : colours) {
            Trigger(ID_PAGE_ADD);
            doc->GetWall()->m_colour.SetRGB(BYTE(c.red()), BYTE(c.green()), BYTE(c.blue()));
            doc->GetWall()->UpdateAllShades();
            tile* t = doc->GetWall()->AddTile(2 + doc->m_nPage, 2, 6, 4);
            t->m_faceText = QStringLiteral("P%1").arg(doc->m_nPage + 1);
            t->m_shape = 3;
            t->UpdateShades();
        }
        Trigger(ID_PAGE_FIRST);
        pages = Pages();
        ASSERT_EQ(pages.size(), 5);
        doc->SetModifiedFlag(false);
    }
    QList<CWall*> Pages() const {
        QList<CWall*> list;
        for (int i = 0; i < doc->GetPageCount(); ++i)
            list << doc->GetPage(i);
        return list;
    }
    // The overview shown, every thumbnail arrived on it.
    void Show() {
        ShowAtOnce();
        ASSERT_TRUE(PumpUntil([&] { return EveryThumbnailShown(); }))
            << "not every page's thumbnail arrived on the overview";
    }
    // The overview's first paint, before any thumbnail drawn elsewhere arrived.
    void ShowAtOnce() {
        ov = f.frame->EnterOverview();
        ASSERT_NE(ov, nullptr);
        ASSERT_EQ(f.frame->GetWindowMode(), WindowMode::Overview);
        ov->repaint();
        ASSERT_EQ(doc->m_thumbRects.size(), doc->GetPageCount());
    }
    bool EveryThumbnailShown() const {
        if (!doc->ThumbnailsArrived())
            return false;
        const QImage& surface = ov->Surface();
        for (int j = 0; j < doc->GetPageCount(); ++j) {
            const CRect r = doc->m_thumbRects[j];
            const QImage thumb = doc->GetPage(j)->GetThumbnailBitmap();
            if (thumb.size() != QSize(r.Width(), r.Height()) ||
                surface.copy(r.ToQRect()).convertToFormat(thumb.format()) != thumb)
                return false;
        }
        return true;
    }
    QPoint Centre(int j) const {
        const CRect r = doc->m_thumbRects[j];
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void Press(QPoint at) { SendMouse(ov, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void Release(QPoint at) { SendMouse(ov, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void Move(QPoint at, bool held = true) {
        SendMouse(ov, QEvent::MouseMove, at, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton);
    }
    void Drag(QPoint from, QPoint to) {
        Press(from);
        for (int i = 1; i <= 6; ++i)
            Move(from + (to - from) * i / 6);
        Release(to);
    }
    void Click(QPoint at) {
        Press(at);
        Release(at);
    }
    // The overview shows each page's own thumbnail at its place.
    void ExpectThumbnailsShown() {
        const QImage& surface = ov->Surface();
        for (int j = 0; j < doc->GetPageCount(); ++j) {
            const CRect r = doc->m_thumbRects[j];
            const QImage thumb = doc->GetPage(j)->GetThumbnailBitmap();
            ASSERT_EQ(thumb.size(), QSize(r.Width(), r.Height())) << j;
            const QImage shown = surface.copy(r.ToQRect()).convertToFormat(thumb.format());
            EXPECT_EQ(shown, thumb) << "page " << j + 1;
        }
    }
};

TEST_F(Overview, OnePageIsA200By150ThumbnailWithABorderOf10AndTheRedFrame) {
    Show();
    EXPECT_EQ(doc->m_thumbRects[0], CRect(18, 18, 198, 148));
    // 200 x 150 less the border of 10 on every side.
    EXPECT_TRUE(wall->IsThumbnailSize(180, 130));
    EXPECT_EQ(wall->GetThumbnailNumber(), 1);
    const QImage& s = ov->Surface();
    EXPECT_EQ(s.pixelColor(5, 5), kBack);
    EXPECT_EQ(s.pixelColor(300, 300), kBack);
    // The thumbnail's black frame, the current page's red frame around it, the page inside.
    EXPECT_EQ(s.pixelColor(18, 80), QColor(0, 0, 0));
    EXPECT_EQ(s.pixelColor(197, 80), QColor(0, 0, 0));
    EXPECT_TRUE(Near(s.pixelColor(16, 80), QColor(255, 0, 0), 40))
        << s.pixelColor(16, 80).name().toStdString();
    EXPECT_TRUE(Near(s.pixelColor(190, 140), QColor(240, 240, 200), 8));
    ExpectThumbnailsShown();

    // The way back.
    f.frame->LeaveOverview();
    EXPECT_EQ(f.frame->GetWindowMode(), WindowMode::Normal);
    EXPECT_EQ(f.frame->GetOverview(), nullptr);
    FlushDeletes();
    EXPECT_EQ(doc->GetViews().size(), 1);
}

TEST_F(Overview, AWindowTooSmallForAnyThumbnailDrawsNothingNew) {
    MakeFivePages();
    Show();
    const QList<CRect> rects = doc->m_thumbRects;
    const CRect r0 = rects[0];
    ov->resize(30, 30);
    ov->repaint();
    EXPECT_EQ(doc->m_thumbRects, rects);
    for (CWall* page : pages)
        EXPECT_TRUE(page->IsThumbnailSize(r0.Width(), r0.Height()));
    const QImage& s = ov->Surface();
    for (int y = 0; y < 30; y += 3)
        for (int x = 0; x < 30; x += 3)
            ASSERT_EQ(s.pixelColor(x, y), kBack) << x << "," << y;
}

TEST_F(Overview, DraggingAThumbnailMovesItsPageAndRendersTheMovedRangeAgain) {
    struct Case {
        const char* what;
        int from, onto;
        QList<int> order;
        int current;
    };
    const Case cases[] = {
        {"page 1 onto 4", 0, 3, {1, 2, 3, 0, 4}, 3},
        {"page 5 onto 2", 4, 1, {0, 4, 1, 2, 3}, 1},
    };
    MakeFivePages();
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the first order, page 1 shown.
        for (auto& page : doc->m_pages)
            (void)page.release();
        for (int i = 0; i < 5; ++i)
            doc->m_pages[size_t(i)].reset(pages[i]);
        doc->m_nPage = 0;
        doc->m_pWall = pages[0];
        ov->repaint();
        doc->SetModifiedFlag(false);

        Drag(Centre(c.from), Centre(c.onto));
        QList<CWall*> expected;
        for (int i : c.order)
            expected << pages[i];
        EXPECT_EQ(Pages(), expected);
        EXPECT_EQ(doc->m_nPage, c.current);
        EXPECT_EQ(doc->GetWall(), pages[c.from]);
        EXPECT_EQ(doc->m_nThumbDrag, -1);
        EXPECT_TRUE(doc->IsModified());
        // No stale numbers: each thumbnail shows its page's place, at once.
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(doc->GetPage(j)->GetThumbnailNumber(), j + 1) << j;
        ExpectThumbnailsShown();
    }
}

TEST_F(Overview, AFarDropAShortDragOrAPressBesideEveryThumbnailMovesNothing) {
    MakeFivePages();
    Show();
    const QPoint from = Centre(0);
    const CRect client = ov->GetClientRect();
    struct Case {
        const char* what;
        QPoint press, release;
    };
    const Case cases[] = {
        {"far from every thumbnail", from, QPoint(client.Width() - 30, client.Height() - 30)},
        {"9 pixels", from, from + QPoint(5, 4)},
        {"press beside the thumbnails", QPoint(client.Width() - 20, client.Height() - 20), Centre(2)},
    };
    for (const Case& c : cases) {
        Drag(c.press, c.release);
        EXPECT_EQ(Pages(), pages) << c.what;
        EXPECT_FALSE(doc->IsModified()) << c.what;
        EXPECT_EQ(doc->m_nThumbDrag, -1) << c.what;
        ExpectThumbnailsShown();
    }
}

TEST_F(Overview, AClickChoosesAPageAndADoubleClickOpensIt) {
    MakeFivePages();
    Show();
    Click(Centre(3));
    EXPECT_EQ(doc->m_nPage, 3);
    EXPECT_EQ(doc->GetWall(), pages[3]);
    EXPECT_FALSE(doc->IsModified());
    const CRect r = doc->m_thumbRects[3];
    EXPECT_TRUE(Near(ov->Surface().pixelColor(r.left - 2, r.CenterPoint().y), QColor(255, 0, 0), 40));
    EXPECT_EQ(ov->Surface().pixelColor(doc->m_thumbRects[0].left - 2, Centre(0).y()), kBack);
    // The status bar shows the chosen page.
    ASSERT_TRUE(PumpUntil([&] {
        return f.frame->GetStatusBar()->m_pPageButton->text().contains(QStringLiteral("4 of 5"));
    })) << f.frame->GetStatusBar()->m_pPageButton->text().toStdString();

    // The cursor: the hand over a thumbnail, the arrow beside them.
    Move(Centre(1), false);
    EXPECT_EQ(ov->cursor().shape(), Qt::PointingHandCursor);
    Move(QPoint(ov->width() - 5, ov->height() - 5), false);
    EXPECT_EQ(ov->cursor().shape(), Qt::ArrowCursor);

    SendMouse(ov, QEvent::MouseButtonDblClick, Centre(1), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(doc->m_nPage, 1);
    EXPECT_EQ(f.frame->GetWindowMode(), WindowMode::Normal);
    EXPECT_EQ(f.frame->GetOverview(), nullptr);
    FlushDeletes();
    EXPECT_EQ(doc->GetViews().size(), 1);
}

TEST_F(Overview, TheSnapCursorShowsWhileADraggedThumbnailIsOverAnotherPlace) {
    MakeFivePages();
    Show();
    const QPoint from = Centre(0);
    Press(from);
    Move(from + QPoint(30, 30));
    EXPECT_EQ(ov->cursor().shape(), Qt::PointingHandCursor);
    Move(Centre(1));
    EXPECT_EQ(ov->cursor().shape(), Qt::SizeAllCursor);
    Release(Centre(1));
    EXPECT_EQ(doc->GetWall(), pages[0]);
    EXPECT_EQ(doc->m_nPage, 1);
}

TEST_F(Overview, TheDraggedThumbnailFollowsThePointerAndGoesWithTheDrop) {
    MakeFivePages();
    Show();
    const QPoint from = Centre(0);
    const QPoint offset(250, 150);
    const CRect r0 = doc->m_thumbRects[0];
    const QRect moved = r0.ToQRect().translated(offset);
    Press(from);
    for (int i = 1; i <= 5; ++i)
        Move(from + offset * i / 5);
    const QImage thumb = pages[0]->GetThumbnailBitmap();
    EXPECT_EQ(ov->Surface().copy(moved).convertToFormat(thumb.format()), thumb);
    // Released where no other page lies: nothing moves, and the overview is drawn again whole.
    Release(from + offset);
    EXPECT_EQ(Pages(), pages);
    EXPECT_EQ(ov->Surface().pixelColor(moved.center()), kBack);
    ExpectThumbnailsShown();
}

TEST_F(Overview, EnteringTheOverviewRendersEveryThumbnailAgain) {
    MakeFivePages();
    Show();
    f.frame->LeaveOverview();
    FlushDeletes();
    // A page changed while the overview was away shows as it is now.
    pages[2]->m_colour.SetRGB(20, 20, 20);
    pages[2]->UpdateAllShades();
    Show();
    const CRect r = doc->m_thumbRects[2];
    EXPECT_TRUE(Near(ov->Surface().pixelColor(r.right - 6, r.bottom - 6), QColor(20, 20, 20), 12));
}

TEST_F(Overview, AGameActivityTakesOnlyDoubleClicks) {
    MakeFivePages();
    for (CWall* page : pages)
        page->m_type = WizardKind::Quiz;
    Show();
    Click(Centre(2));
    EXPECT_EQ(doc->m_nPage, 0);
    Drag(Centre(0), Centre(3));
    EXPECT_EQ(Pages(), pages);
    EXPECT_EQ(doc->m_nPage, 0);
    EXPECT_FALSE(doc->IsModified());

    SendMouse(ov, QEvent::MouseButtonDblClick, Centre(2), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(doc->m_nPage, 2);
    EXPECT_EQ(doc->GetWall(), pages[2]);
    EXPECT_EQ(f.frame->GetOverview(), nullptr);
    FlushDeletes();
}

TEST_F(Overview, PageCommandsInTheOverviewShowTheNewOrderAtOnce) {
    MakeFivePages();
    Show();
    Click(Centre(1));
    Trigger(ID_PAGE_REMOVE);
    ASSERT_EQ(doc->GetPageCount(), 4);
    EXPECT_EQ(doc->m_thumbRects.size(), 4);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(doc->GetPage(j)->GetThumbnailNumber(), j + 1) << j;
    ExpectThumbnailsShown();
}

TEST_F(Overview, ThePageShownComesAtOnceAndTheOthersEachWhenReady) {
    MakeFivePages();
    ShowAtOnce();
    // The first paint: the page shown drawn, the others white, framed and numbered, since
    // nothing drawn on the other threads can have arrived before this thread took it.
    const QImage& s = ov->Surface();
    const QImage first = pages[0]->GetThumbnailBitmap();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(s.copy(doc->m_thumbRects[0].ToQRect()).convertToFormat(first.format()), first);
    for (int j = 1; j < 5; ++j) {
        const CRect r = doc->m_thumbRects[j];
        EXPECT_EQ(s.pixelColor(r.right - 6, r.bottom - 6), QColor(Qt::white)) << j;
        EXPECT_EQ(s.pixelColor(r.left, r.CenterPoint().y), QColor(Qt::black)) << j;
    }
    // Then each arrives by itself, without another paint asked for.
    ASSERT_TRUE(PumpUntil([&] { return EveryThumbnailShown(); }))
        << "not every page's thumbnail arrived on the overview";
    const QColor colours[4] = {QColor(230, 90, 90), QColor(90, 200, 90), QColor(90, 110, 230),
                               QColor(240, 200, 60)};
    for (int j = 1; j < 5; ++j) {
        const CRect r = doc->m_thumbRects[j];
        EXPECT_TRUE(Near(ov->Surface().pixelColor(r.right - 6, r.bottom - 6), colours[j - 1], 12)) << j;
    }
}

TEST_F(Overview, EachPageKeepsOnlyItsThumbnailOnceShown) {
    MakeFivePages();
    // A picture on a tile of page 3, read from its file.
    const QString picture = QDir(f.app.GetTempFolder()).filePath(QStringLiteral("overview-photo.png"));
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(255, 0, 255));
    ASSERT_TRUE(photo.save(picture));
    tile* pictured = pages[2]->GetTile(0);
    ASSERT_NE(pictured, nullptr);
    ASSERT_TRUE(pictured->GetUnmarkedImage()->Load(picture, CwImage::AspectFit));
    Show();
    const QImage shown =
        ov->Surface().copy(doc->m_thumbRects[2].ToQRect()).convertToFormat(QImage::Format_RGB32);
    bool showsPicture = false;
    for (int y = 0; y < shown.height() && !showsPicture; ++y)
        for (int x = 0; x < shown.width() && !showsPicture; ++x)
            showsPicture = Near(shown.pixelColor(x, y), QColor(255, 0, 255), 30);
    EXPECT_TRUE(showsPicture) << "page 3's thumbnail does not show its picture";
    // The page shown keeps what its view draws it with; every other page only its thumbnail.
    for (int j = 1; j < 5; ++j) {
        const CWall* page = doc->GetPage(j);
        SCOPED_TRACE(j);
        EXPECT_TRUE(page->m_thumbnailWork.isNull()) << j;
        EXPECT_TRUE(page->m_wallBuffer.isNull()) << j;
        EXPECT_TRUE(page->m_backgroundBuffer.isNull()) << j;
        for (const tile* t : page->Tiles())
            EXPECT_TRUE(t->m_faceCache.isNull() && t->m_markedCache.isNull() && t->m_coverCache.isNull())
                << j;
    }
    EXPECT_FALSE(pictured->GetUnmarkedImage()->IsLoaded());
}

TEST_F(Overview, ACommandWhileThumbnailsAreOnTheirWayTakesThePagesBackFirst) {
    MakeFivePages();
    ShowAtOnce();
    // At once, while the other pages may still be drawn elsewhere: the page shown goes.
    Trigger(ID_PAGE_REMOVE);
    ASSERT_EQ(doc->GetPageCount(), 4);
    ASSERT_TRUE(PumpUntil([&] { return EveryThumbnailShown(); }))
        << "not every page's thumbnail arrived on the overview";
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(doc->GetPage(j)->GetThumbnailNumber(), j + 1) << j;
}

// Thirty pages of word tiles behind the sample page, so that going back finds thumbnails on
// their way; what each page keeps as its thumbnail, to see that none arrives later.
struct PendingThumbnails : Overview {
    void MakeLongActivity() {
        AddWordTilePages(*doc, 30, 2, [] { Trigger(ID_PAGE_ADD); });
        Trigger(ID_PAGE_FIRST);
        pages = Pages();
        doc->SetModifiedFlag(false);
    }
    QList<qint64> Kept() const {
        QList<qint64> keys;
        for (const CWall* page : pages)
            keys << page->GetThumbnailBitmap().cacheKey();
        return keys;
    }
};

TEST_F(PendingThumbnails, GoingBackToThePageStopsThemAndViewCommandsAndTimersStartNoneAgain) {
    MakeLongActivity();
    ShowAtOnce();
    // Back at once, with the normal view's command, while the others are on their way.
    Trigger(ID_VIEW_NORMAL);
    ASSERT_EQ(f.frame->GetWindowMode(), WindowMode::Normal);
    EXPECT_TRUE(doc->ThumbnailsArrived()) << "thumbnails are still waiting to be drawn";
    const QList<qint64> kept = Kept();
    // What only changes the view, and the page view's own timers.
    Trigger(ID_VIEW_STATUS_BAR);
    Trigger(ID_VIEW_STATUS_BAR);
    Trigger(ID_VIEW_FLOATING_TOOLBAR);
    Trigger(ID_VIEW_FLOATING_TOOLBAR);
    f.frame->GetStatusBar()->m_pZoomSlider->setValue(2);
    for (int tick = 0; tick < 5; ++tick) {
        view->OnTimer(CZephkoraView::TIMER_SEQUENCES);
        view->OnTimer(CZephkoraView::TIMER_ANIMATIONS);
        QApplication::processEvents();
    }
    FlushDeletes();
    EXPECT_TRUE(doc->ThumbnailsArrived()) << "a page is still waiting for its thumbnail";
    EXPECT_EQ(Kept(), kept) << "a thumbnail was drawn after going back";
}

TEST_F(PendingThumbnails, TheWindowsOwnTogglesInTheOverviewLeaveThemAtWork) {
    MakeLongActivity();
    ShowAtOnce();
    // Nothing arrives on this thread between the first paint and the toggles: a thumbnail that
    // arrives during them was waited for.
    const QList<qint64> kept = Kept();
    Trigger(ID_VIEW_STATUS_BAR);
    Trigger(ID_VIEW_STATUS_BAR);
    Trigger(ID_VIEW_FLOATING_TOOLBAR);
    Trigger(ID_VIEW_FLOATING_TOOLBAR);
    EXPECT_EQ(Kept(), kept) << "the toggles waited for the thumbnails on their way";
    EXPECT_EQ(f.frame->GetWindowMode(), WindowMode::Overview);
    ASSERT_TRUE(PumpUntil([&] { return EveryThumbnailShown(); }))
        << "not every page's thumbnail arrived on the overview";
}

// Pages whose pictures are read from pipes that give nothing until the test lets them: each of
// their thumbnails holds the thread drawing it for as long as the test wishes.
struct HeldThumbnails : Overview {
    QTemporaryDir pipes;
    QStringList held;

    void TearDown() override {
        StopWatching();
        Release();
        if (doc)
            PumpUntil([&] { return doc->ThumbnailsArrived(); });
        RenderThreads::SetCount(0);
        Overview::TearDown();
    }
    void MakeHeldPages(int count) {
        ASSERT_TRUE(pipes.isValid()) << "cannot make a folder for the pipes";
        for (int p = 0; p < count; ++p) {
            Trigger(ID_PAGE_ADD);
            const QString pipe = pipes.filePath(QStringLiteral("held%1.png").arg(p));
            ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0) << pipe.toStdString();
            held << pipe;
            tile* t = doc->GetWall()->AddTile(1, 1, 4, 3);
            t->m_facePicture.SetFile(pipe);
            t->m_facePicture.SetAspectMode(CwImage::AspectStretch);
        }
        Trigger(ID_PAGE_FIRST);
        pages = Pages();
        doc->SetModifiedFlag(false);
    }
    // Every held picture's reader goes on: a reader waiting for its pipe finds a writer, reads a
    // few bytes that are no picture and the pipe's end; a later reader finds a plain file there.
    void Release() {
        std::lock_guard lock(m_releasing);
        for (const QString& pipe : std::as_const(held)) {
            const QByteArray name = QFile::encodeName(pipe);
            const int writer = ::open(name.constData(), O_RDWR | O_NONBLOCK);
            const QByteArray plain = name + ".plain";
            WriteFileBytes(QFile::decodeName(plain), "no picture");
            ::rename(plain.constData(), name.constData());
            if (writer >= 0) {
                [[maybe_unused]] const ssize_t written = ::write(writer, "no picture", 10);
                ::close(writer);
            }
        }
        held.clear();
    }

    // From now until StopWatching, the window's drawings may take the tests' hang limit at most:
    // then the pictures are let go, so that a window waiting for the thumbnails ends its wait.
    void WatchTheWindow() {
        m_watching = std::thread([this] {
            std::unique_lock lock(m_watch);
            if (!m_watchEnded.wait_for(lock, kHangLimit, [this] { return m_watched; })) {
                m_waited = true;
                Release();
            }
        });
    }
    // Whether the window had to be let go.
    bool StopWatching() {
        if (!m_watching.joinable())
            return m_waited;
        {
            std::lock_guard lock(m_watch);
            m_watched = true;
        }
        m_watchEnded.notify_all();
        m_watching.join();
        return m_waited;
    }

private:
    std::mutex m_releasing;
    std::mutex m_watch;
    std::condition_variable m_watchEnded;
    bool m_watched = false;
    std::atomic<bool> m_waited{false};
    std::thread m_watching;
};

// Thumbnails are drawn on the walls' threads but never on all of them: the page shown is drawn
// again here whenever the window needs it (a new thumbnail size), on the thread they leave, while
// every other page's thumbnail is held. Were they to take every thread, the window would wait for
// them; after ten seconds the pictures are let go so that the test ends, and it fails.
TEST_F(HeldThumbnails, ThePageShownIsDrawnAtOnceWhileTheOthersAreHeld) {
    RenderThreads::SetCount(3);
    MakeHeldPages(4);
    WatchTheWindow();
    ShowAtOnce();
    const CRect before = doc->m_thumbRects[0];
    // A smaller window: smaller thumbnails, the page shown drawn at once at the new size.
    for (int step = 0; step < 12 && doc->m_thumbRects[0].Width() == before.Width(); ++step) {
        ov->resize(ov->width() * 9 / 10, ov->height() * 9 / 10);
        ov->repaint();
    }
    EXPECT_FALSE(StopWatching()) << "the window waited for the thumbnails on every drawing thread";
    const CRect after = doc->m_thumbRects[0];
    ASSERT_LT(after.Width(), before.Width()) << "the thumbnails kept their size";
    EXPECT_TRUE(wall->IsThumbnailSize(after.Width(), after.Height()));
    Release();
    EXPECT_TRUE(PumpUntil([&] { return doc->ThumbnailsArrived(); })) << "the held thumbnails never came";
}

// A picture of the overview for the eye; written to the build's test-output folder.
TEST_F(Overview, ScreenshotOfAFivePageActivity) {
    MakeFivePages();
    Show();
    Click(Centre(2));
    const QImage shot = f.frame->grab().toImage();
    const QString outDir = QDir::current().filePath("test-output");
    QDir().mkpath(outDir);
    ASSERT_TRUE(shot.save(outDir + "/overview.png"));
    const auto at = [&](QPoint p) { return shot.pixelColor(ov->mapTo(f.frame, p)); };
    const QColor colours[4] = {QColor(230, 90, 90), QColor(90, 200, 90), QColor(90, 110, 230),
                               QColor(240, 200, 60)};
    for (int j = 1; j < 5; ++j) {
        const CRect r = doc->m_thumbRects[j];
        EXPECT_TRUE(Near(at(QPoint(r.right - 6, r.bottom - 6)), colours[j - 1], 12)) << j;
    }
}

} // namespace

// A highlighter stroke on a tile is drawn as wide after the overview as before it: the thumbnails
// draw the tile's layer small, and the page view draws it at its own size again.
TEST_F(Overview, AHighlighterStrokeOnATileIsAsWideAfterTheOverviewAsBefore) {
    tile* t = Tile(0);
    Trigger(ID_MODE_HIGHLIGHTER);
    ASSERT_EQ(doc->m_mode, DrawMode::Highlighter);
    const QRect r = t->m_rect.ToQRect();
    const QPoint from(r.left() + 10, r.center().y()), to(r.right() - 10, r.center().y() + 4);
    SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 12; ++i)
        SendMouse(view, QEvent::MouseMove, from + (to - from) * i / 12, Qt::NoButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(t->GetCurrentLayer()->GetHighlightCount(), 1) << "no stroke on the tile";

    const auto tilePixels = [&] {
        view->RedrawNow();
        return view->Surface().copy(t->m_rect.ToQRect()).convertToFormat(QImage::Format_RGB32);
    };
    const QImage before = tilePixels();
    for (int trip = 0; trip < 2; ++trip) {
        SCOPED_TRACE(trip);
        Trigger(ID_VIEW_PAGE_OVERVIEW);
        ov = f.frame->GetOverview();
        ASSERT_NE(ov, nullptr);
        ov->repaint();
        ASSERT_TRUE(PumpUntil([&] { return EveryThumbnailShown(); }));
        Trigger(ID_VIEW_NORMAL);
        ASSERT_EQ(f.frame->GetWindowMode(), WindowMode::Normal);
        FlushDeletes();
        ASSERT_TRUE(PumpUntil([&] { return doc->m_bRelaid == 0 && !doc->m_rcWall.IsRectEmpty(); }));
        ASSERT_EQ(t->m_rect.ToQRect(), r) << "the tile was laid out elsewhere";
        const QImage after = tilePixels();
        int changed = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                changed += after.pixel(x, y) != before.pixel(x, y);
        EXPECT_EQ(changed, 0) << "pixels of the tile drawn otherwise than before the overview";
    }
}
