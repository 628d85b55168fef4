// The running game on the wall: the chips, the answer totals on the tiles, and the session's part
// of drawing a page while a game is shown.

#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The name label drawn beside a highlighted chip.
constexpr int kLabelWidth = 250;
// Below this width the chips on the tiles and cells are laid out small.
constexpr int kCompactWidth = 500;

bool HasMainWindow(const CInteractive* session) {
    return CSessionHost::Of(session).HasMainWindow();
}

} // namespace

bool CGame::ShowsChip(const CChip& chip, const CWall* wall) const {
    return !chip.m_wall || chip.m_wall == wall;
}

void CGame::DrawChips(QPainter& dc, const CRect& rect, CWall* wall, const CWallDrawContext& context) {
    CInteractive* session = m_session;
    if (!HasMainWindow(session))
        return;
    const bool handsetMode = session->GetShownMode() == SessionMode::Paused;
    if (wall)
        wall->LayoutAllChips(rect, rect.Width() < kCompactWidth, context);
    // Over the desktop the chips are drawn plain: no frames or marks of the game.
    const bool inGame = wall && !context.desktopOverlay;

    const int count = session->GetChipCount();
    for (int i = 0; i < count; ++i) {
        CChip* chip = session->GetChip(i);
        if (!ShowsChip(*chip, wall))
            continue;
        if (chip->m_highlight > 0 && --chip->m_highlight == 0)
            chip->Touch();
        if (chip->m_highlight != 0)
            continue;
        if (chip->m_flagA) {
            // Its pixels from the last frame are still in place.
            chip->m_flagA = 0;
            if (chip->GetLabelCountdown() == 0 && !chip->m_labelRect.isEmpty())
                chip->m_labelRect = QRect();
            continue;
        }
        if (handsetMode) {
            const BYTE kept = chip->m_fade;
            chip->m_fade = chip->IsOnWall() ? 1 : 0;
            chip->Draw(dc, chip->m_x, chip->m_y, chip->m_size, inGame);
            chip->m_fade = kept;
        } else {
            chip->Draw(dc, chip->m_x, chip->m_y, chip->m_size, inGame);
        }
    }

    // Highlighted chips, of any wall, on top with their names.
    for (int i = 0; i < count; ++i) {
        CChip* chip = session->GetChip(i);
        if (chip->m_highlight == 0)
            continue;
        chip->m_flagA = 0;
        chip->Draw(dc, chip->m_x, chip->m_y, chip->m_size, inGame);
        chip->DrawLabel(dc, chip->m_x, chip->m_y, chip->m_size, kLabelWidth, inGame);
    }
}

void CGame::DrawTileCounts(QPainter& dc, const CRect& rect, CWall* wall) {
    Q_UNUSED(rect);
    if (!wall || !m_session)
        return;
    const int tiles = int(wall->Tiles().size());
    std::vector<int> counts(size_t(std::max(0, tiles)), 0);
    const int chips = m_session->GetChipCount();
    for (int i = 0; i < chips; ++i) {
        const int choice = m_session->GetChip(i)->GetChoice();
        if (choice >= 0 && choice < tiles)
            ++counts[size_t(choice)];
    }
    DrawCountBadges(dc, *wall, counts);
}

void CGame::DrawCountBadges(QPainter& dc, CWall& wall, const std::vector<int>& counts, int format) {
    const int tiles = int(std::min<size_t>(size_t(wall.Tiles().size()), counts.size()));
    // A badge keeps a copy of its pixels, read back from the image the painter draws on. Another
    // device gets the badges through an image of its size laid over it.
    if (QImage* image = dynamic_cast<QImage*>(dc.device())) {
        for (int i = 0; i < tiles; ++i)
            wall.Tiles()[size_t(i)]->DrawGameView(dc, *image, counts[size_t(i)], format);
        return;
    }
    const QPaintDevice* device = dc.device();
    if (!device)
        return;
    const qreal ratio = device->devicePixelRatioF();
    QImage layer(int(std::ceil(device->width() * ratio)), int(std::ceil(device->height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter g(&layer);
        g.setWorldTransform(dc.worldTransform());
        for (int i = 0; i < tiles; ++i)
            wall.Tiles()[size_t(i)]->DrawGameView(g, layer, counts[size_t(i)], format);
    }
    dc.save();
    dc.resetTransform();
    dc.drawImage(QPoint(0, 0), layer);
    dc.restore();
}

void CGame::Draw(QPainter& dc, const CRect& rect, CWall* wall, const CWallDrawContext& context) {
    if (m_session && m_session->GetGameMode() == GameDisplay::Totals)
        DrawTileCounts(dc, rect, wall);
    DrawChips(dc, rect, wall, context);
}

void CInteractive::DrawGame(QPainter& dc, const CRect& rect, CWall* wall, const CWallDrawContext& context) {
    if (!ShowsGame())
        return;
    // The area and the side-stack column follow the rectangle; the stack keeps its own rows.
    m_wallArea = rect;
    m_chipColumnX = rect.right + 2;
    if (m_currentGame)
        m_currentGame->Draw(dc, rect, wall, context);
}
