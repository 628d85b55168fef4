#include "platform/framework/ModalFocus.h"

#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

#include <QApplication>

void AfxGiveFocusBackToView() {
    // A dialog opened from another dialog gives the focus back to that one (Qt's own doing).
    if (QApplication::activeModalWidget())
        return;
    CMDIFrameWnd* frame = AfxGetMainWnd();
    if (!frame || !frame->isVisible() || frame->isMinimized())
        return;
    QWidget* target = frame->GetActiveView();
    if (!target || !target->isVisible())
        target = frame;
    frame->activateWindow();
    target->setFocus(Qt::ActiveWindowFocusReason);
}
