// The main window's answer to the activity document's request for the creation wizard: the
// wizard's dialog, run modally over the main window on the document's settings and a new page.

#include "document/DocHost.h"
#include "document/DocHosts.h"
#include "document/ZephkoraDoc.h"
#include "ui/MainFrame.h"
#include "ui/MainFrameHosts.h"
#include "wall/Wall.h"
#include "wizard/CreateDlg.h"

bool CFrameDocumentHost::RunCreationWizard(CZephkoraDoc& document, CWall& wall, WizardKind firstKind,
                                           WizardOpenMode mode,
                                           std::vector<std::unique_ptr<CWall>>& generated) {
    // Reopening needs a page that one of the kinds made: the dialog opens on that kind.
    if (mode == WizardOpenMode::Reopen && !IsWizardKind(wall.GetType()))
        return false;
    CCreateDlg dialog(m_frame, m_frame->GetWizardSources());
    dialog.m_openMode = mode;
    dialog.m_preselectedKind = firstKind;
    dialog.m_documentSettings = &document.m_wizard;
    dialog.m_newWall = &wall;
    // The pictures the wizard keeps in the activity's folder are named on the host's count.
    dialog.m_lastMediaNumber = &document.Hosts().numbering.lastWizardPicture;
    dialog.m_page = m_frame->PictureDrawContext();
    if (dialog.DoModal() != IDOK)
        return false;
    if (dialog.HasQuizWalls())
        for (std::unique_ptr<CWall>& page : dialog.GetQuizWalls())
            generated.push_back(std::move(page));
    return true;
}
