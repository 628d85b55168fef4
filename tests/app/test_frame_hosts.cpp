// What the lower folders ask of the higher ones through the hosts they own, answered by the main
// window once it is built: the walls follow the application's session engine, and a tile's
// download shows the progress dialog (the plain host downloads without a window).

#include "ViewTestSupport.h"

#include "document/DocInputHost.h"
#include "session/Chip.h"
#include "support/LocalHttpServer.h"
#include "ui/MainFrameHosts.h"
#include "ui/MainFrameInput.h"
#include "ui/ProgressDlg.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <vector>

namespace {

// The wall's background with its grid marks asked for, 40 x 30 cells on 800 x 600 pixels, drawn
// as the program's main window draws its pages.
QImage MarkedBackground(CWall& wall, const CMainFrame& frame) {
    wall.m_columns = 40;
    wall.m_rows = 30;
    wall.m_colour.SetColorRef(RGB(255, 255, 255));
    wall.SetGradient(0);
    wall.UpdateBackgroundShades();
    wall.m_modeGrid = 1;
    const CRect r(0, 0, 800, 600);
    const CWallDrawContext page = frame.PageDrawContext();
    wall.CreateBuffers(r, page);
    wall.RenderToDC(r, page);
    return wall.m_backgroundBuffer;
}

bool ProgressDialogShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<CProgressDlg*>(w) && w->isVisible())
            return true;
    return false;
}

} // namespace

TEST(FrameHosts, WallsFollowTheApplicationsSessionThroughTheMainWindow) {
    ViewFixture f;
    const QColor white(255, 255, 255);
    // The application's session, as the program's start attaches it.
    f.frame->AttachSession(&f.app.m_session);

    // Grid marks show while the session is idle and not while a handset game runs.
    CWall wall;
    EXPECT_NE(MarkedBackground(wall, *f.frame).pixelColor(20, 20), white);
    f.app.m_session.SetMode(SessionMode::Unused);
    EXPECT_EQ(MarkedBackground(wall, *f.frame).pixelColor(20, 20), white);
    f.app.m_session.SetMode(SessionMode::Idle);
    EXPECT_NE(MarkedBackground(wall, *f.frame).pixelColor(20, 20), white);

    // Game type 14 hangs the chips below their tiles, down to the wall's bottom edge.
    CWall board;
    board.m_columns = 4;
    board.m_rows = 2;
    tile* t = board.AddTile(1, 0, 2, 1);
    const CRect r(0, 0, 400, 200);
    board.LayoutTiles(r);
    std::vector<CChip> chips(2);
    for (CChip& chip : chips)
        t->m_chips.append(&chip);
    board.LayoutAllChips(r, false, f.frame->PageDrawContext());
    EXPECT_EQ(chips[0].m_y, 4);
    f.app.m_session.SetCurrentGame(reinterpret_cast<CGame*>(&f.app), GameType::PrivateOpinion);
    board.LayoutAllChips(r, false, f.frame->PageDrawContext());
    EXPECT_EQ(chips[0].m_y, 100 + 4);
    f.app.m_session.SetCurrentGame(nullptr, kIdleGameType);
    board.LayoutAllChips(r, false, f.frame->PageDrawContext());
    EXPECT_EQ(chips[0].m_y, 4);

    // The text of scripts beyond U+0530 takes the wide font only as the application says its
    // system needs: never before its start recorded the system.
    EXPECT_FALSE(f.frame->PageDrawContext().wideScriptFont);
    f.app.m_osMajorVersion = 5;
    EXPECT_TRUE(f.frame->PageDrawContext().wideScriptFont);
    f.app.LogOsVersion();
    EXPECT_FALSE(f.frame->PageDrawContext().wideScriptFont);

    // Without its session the window's pages show no game.
    f.app.m_session.SetMode(SessionMode::Unused);
    f.app.m_session.SetCurrentGame(reinterpret_cast<CGame*>(&f.app), GameType::PrivateOpinion);
    f.frame->AttachSession(nullptr);
    EXPECT_NE(MarkedBackground(wall, *f.frame).pixelColor(20, 20), white);
    board.LayoutAllChips(r, false, f.frame->PageDrawContext());
    EXPECT_EQ(chips[0].m_y, 4);
    f.app.m_session.SetCurrentGame(nullptr, kIdleGameType);
    f.app.m_session.SetMode(SessionMode::Idle);
}

TEST(FrameHosts, DownloadsShowTheProgressDialogOnlyInTheMainWindow) {
    LocalHttpServer server;
    server.Set(QStringLiteral("/lesson.zkf"), {200, QByteArray("activity bytes")});
    const QString url = server.Base() + QStringLiteral("lesson.zkf");

    {
        ViewFixture f;
        CDocInputHost& host = f.frame->GetInputHost();
        bool shown = false;
        QTimer::singleShot(0, [&shown] { shown = ProgressDialogShown(); });
        const QString target = f.sandbox.Path() + QStringLiteral("/framed.zkf");
        EXPECT_TRUE(host.DownloadToFile(url, target));
        EXPECT_TRUE(shown) << "the main window shows the download's progress";
        EXPECT_EQ(ReadFileBytes(target), QByteArray("activity bytes"));
        EXPECT_FALSE(ProgressDialogShown()) << "and closes it afterwards";
    }

    // Without a main window the plain host downloads all the same, showing nothing.
    TestSandbox sandbox;
    CDocInputHost plain;
    bool shown = false;
    QTimer::singleShot(0, [&shown] { shown = ProgressDialogShown(); });
    const QString target = sandbox.Path() + QStringLiteral("/plain.zkf");
    EXPECT_TRUE(plain.DownloadToFile(url, target));
    EXPECT_FALSE(shown);
    EXPECT_EQ(ReadFileBytes(target), QByteArray("activity bytes"));
    EXPECT_FALSE(plain.DownloadToFile(server.Base() + QStringLiteral("missing.zkf"),
                                      sandbox.Path() + QStringLiteral("/missing.zkf")));
}
