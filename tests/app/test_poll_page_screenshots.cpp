// A public poll running on an opened activity, as the main window shows it: the answer totals on
// the tiles with the answered chips beside the wall, then the chips standing on the tiles they
// chose. The view paints the page through the document's page drawing; the pictures are kept as
// PNG files under the build folder's "screenshots".

#include "SessionTestSupport.h"
#include "ViewTestSupport.h"

#include "platform/framework/FileDialog.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "wall/Tile.h"

#include <QCoreApplication>
#include <QDir>

namespace {

constexpr int kPupils = 30;

// Five answers on a 3 x 2 poll wall, one cell left free.
void FillPollPage(CWall& wall) {
    wall.m_type = WizardKind::WordGrid;
    wall.m_columns = 3;
    wall.m_rows = 2;
    wall.m_colour.SetRGB(225, 235, 250);
    const char* answers[] = {"Paris", "Rome", "Madrid", "Berlin", "Vienna"};
    for (int i = 0; i < 5; ++i) {
        tile* t = wall.AddTile(i % 3, i / 3, 1, 1);
        t->m_shape = 3;
        t->m_faceFill.SetRGB(BYTE(60 + 35 * i), 140, BYTE(220 - 30 * i));
        t->m_faceTextColour.SetRGB(255, 255, 255);
        t->m_faceText = QString::fromLatin1(answers[i]);
        t->UpdateShades();
    }
    wall.UpdateAllShades();
}

QString ShotFolder() {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder;
}

struct PollWindow {
    ViewFixture f{true};
    CZephkoraDoc* doc = nullptr;
    CZephkoraView* view = nullptr;
    CWall* wall = nullptr;

    PollWindow() {
        f.frame->AttachSession(&f.app.m_session);
        const QString path = f.sandbox.Path() + QStringLiteral("/poll.zkf");
        {
            CZephkoraDoc made(f.Hosts());
            FillPollPage(*made.m_pWall);
            CFileDialog::SetHandler([path](CFileDialog& dialog) {
                dialog.SetChosenPath(path);
                return true;
            });
            made.OnFileSaveAs();
            CFileDialog::SetHandler({});
        }
        doc = dynamic_cast<CZephkoraDoc*>(f.app.OpenActivity(path));
        if (!doc)
            return;
        view = f.ViewOf(doc);
        wall = doc->GetWall();
    }
    ~PollWindow() {
        CInteractive& session = f.app.m_session;
        session.SetMode(SessionMode::Idle);
        session.SetCurrentGame(nullptr);
        session.ClearGameDocument();
        session.RemoveAllChips();
        f.frame->AttachSession(nullptr);
    }

    // The chips at the end of their way, and the view painted.
    QImage Shoot(const QString& name) {
        CInteractive& session = f.app.m_session;
        PlaceChipsAtTheirTargets(session);
        // The badges fade in over 20 drawings; the last shows them at rest.
        for (int i = 0; i < 22; ++i)
            view->repaint();
        const QImage shot = f.frame->grab().toImage();
        EXPECT_TRUE(shot.save(ShotFolder() + QLatin1Char('/') + name));
        return shot;
    }
    QColor At(const QImage& shot, int x, int y) const {
        return shot.pixelColor(view->mapTo(f.frame, QPoint(x, y)));
    }
};

TEST(PollPageScreenshots, TheTotalsOnTheTilesAndThenTheChipsOnTheirAnswers) {
    PollWindow w;
    ASSERT_NE(w.doc, nullptr);
    ASSERT_NE(w.view, nullptr);
    CInteractive& session = w.f.app.m_session;
    for (int id = 1; id <= kPupils; ++id)
        ASSERT_NE(session.ConnectHandset(id, -1, false, 0), nullptr);
    session.SetCurrentGame(session.GetGameOfType(GameType::PublicPoll));
    session.SetGameDocument(w.doc);
    // As the document's start does: the wall area inside the chips' margins.
    CRect area = w.view->GetClientRect();
    area.DeflateRect(CInteractive::GetChipHeight(), 2);
    session.SetWallArea(area);
    session.StartGame(w.wall);
    ASSERT_TRUE(session.IsMode(SessionMode::Running));
    ASSERT_EQ(session.GetGameMode(), GameDisplay::Totals) << "the public poll shows its totals";
    ASSERT_TRUE(w.doc->IsVoting());
    // 11, 7, 5, 3 and 2 pupils for the five answers; two have not answered.
    const int answers[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1,
                           1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4};
    for (int i = 0; i < 28; ++i)
        session.GetChip(i)->SetChoice(answers[i]);
    // Answered chips wait beside the wall in the totals view.
    session.SetGameMode(GameDisplay::Chips, w.wall);
    session.SetGameMode(GameDisplay::Totals, w.wall);

    const QImage counts = w.Shoot(QStringLiteral("poll_counts.png"));
    const int totals[] = {11, 7, 5, 3, 2};
    for (int i = 0; i < 5; ++i) {
        const tile* t = w.wall->GetTile(i);
        EXPECT_EQ(t->m_badgeValue, totals[i]);
        const CRect badge = t->GetBadgeRect();
        // The badge's pale yellow over the tile's colour.
        const QColor fill = w.At(counts, badge.left + 3, badge.top + 3);
        EXPECT_GT(fill.red(), 200) << "tile " << i;
        EXPECT_GT(fill.green(), 200) << "tile " << i;
    }
    // A stacked chip right of the wall, a waiting one left of it.
    const CChip* stacked = session.GetChip(0);
    ASSERT_TRUE(stacked->IsStacked());
    EXPECT_GE(stacked->m_x, w.doc->m_rcWall.right);
    EXPECT_NE(w.At(counts, stacked->m_x + 3, stacked->m_y + 3), QColor(225, 235, 250));
    const CChip* waiting = session.GetChip(29);
    ASSERT_TRUE(waiting->IsWaiting());
    EXPECT_LT(waiting->m_x, w.doc->m_rcWall.left);

    session.SetGameMode(GameDisplay::Chips, w.wall);
    const QImage chips = w.Shoot(QStringLiteral("poll_chips.png"));
    for (int i = 0; i < 5; ++i) {
        const tile* t = w.wall->GetTile(i);
        EXPECT_EQ(int(t->m_chips.size()), totals[i]);
    }
    // The first chip stands inside its tile, drawn in its team's red over the tile's blue.
    const CChip* first = session.GetChip(0);
    const CRect tileRect = w.wall->GetTile(0)->m_rect;
    EXPECT_GE(first->m_x, tileRect.left);
    EXPECT_LT(first->m_x + first->m_size, tileRect.right);
    // Only the totals view draws the totals: where the tile's badge stood, its first chip shows its
    // team's red, not the badge's pale yellow.
    const CRect badge = w.wall->GetTile(0)->GetBadgeRect();
    const QPoint corner(first->m_x + 4, first->m_y + first->m_size - 4);
    ASSERT_LT(corner.x(), badge.right);
    ASSERT_LT(corner.y(), badge.bottom);
    const QColor underBadge = w.At(chips, corner.x(), corner.y());
    EXPECT_GT(underBadge.red(), 200);
    EXPECT_LT(underBadge.blue(), 150) << "the badge is drawn over the chip";
    EXPECT_EQ(w.wall->GetTile(0)->m_badgeValue, totals[0]) << "the totals view's count is kept";
    // Every chip of the tile shows its team's red, the first one sampled outside the badge's place
    // too.
    bool sampled = false;
    for (int i = 0; i < session.GetChipCount() && !sampled; ++i) {
        const CChip* c = session.GetChip(i);
        if (c->GetChoice() != answers[0] || c->m_size < 8)
            continue;
        for (const int dx : {4, c->m_size - 4}) {
            for (const int dy : {c->m_size - 4, 4}) {
                const int x = c->m_x + dx, y = c->m_y + dy;
                if (sampled || (x >= badge.left && x < badge.right && y >= badge.top && y < badge.bottom))
                    continue;
                const QColor chip = w.At(chips, x, y);
                EXPECT_GT(chip.red(), 200) << "chip " << i;
                EXPECT_LT(chip.blue(), 150) << "chip " << i;
                sampled = true;
            }
        }
    }
    EXPECT_TRUE(sampled) << "the badge covers the whole chip";
}

} // namespace
