// The running game on the wall: the chips, the answer totals on the tiles, and the session's part
// of drawing a page while a game is shown.

#include "games/Game.h"
#include "games/Interactive.h"

void CGame::DrawChips(QPainter& dc, const CRect& rect, CWall* wall) {}

void CGame::DrawTileCounts(QPainter& dc, const CRect& rect, CWall* wall) {}

void CGame::Draw(QPainter& dc, const CRect& rect, CWall* wall) {}

void CInteractive::DrawGame(QPainter& dc, const CRect& rect, CWall* wall) {}
