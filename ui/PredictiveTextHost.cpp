// The main window's answer to the activity document's predictive-text options command: the
// options dialog of the handset games, run modally over the main window.

#include "ui/MainFrame.h"
#include "ui/MainFrameHosts.h"
#include "ui/games/DictDlg.h"

bool CFrameDocumentHost::EditPredictiveTextOptions() {
    return RunPredictiveTextOptions(m_frame);
}
