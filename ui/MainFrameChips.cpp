// The handset chips in the frame composition of a page while a game runs on it.

#include "ui/MainFrameHosts.h"

#include "games/Interactive.h"
#include "ui/MainFrame.h"

void CFrameDocumentHost::StepChips(CWall* wall, const CRect& wallRect, QList<CRect>& present,
                                   QList<CRect>& restore) {}

void CFrameDocumentHost::TouchChips(const QList<CRect>& present, bool full) {}

void CFrameDocumentHost::DrawGame(QPainter& frame, const CRect& wallRect, CWall* wall) {
    if (CInteractive* session = FrameSession())
        session->DrawGame(frame, wallRect, wall);
}
