// The main window's answer to the activity document's predictive-text options command: the
// options dialog of the handset games, run modally over the main window.

#include "ui/games/DictDlg.h"
#include "ui/MainFrame.h"
#include "ui/MainFrameHosts.h"

bool CFrameDocumentHost::EditPredictiveTextOptions() {
    return RunPredictiveTextOptions(m_frame);
}
