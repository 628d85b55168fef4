// The main window fixture and sample page the window tests share, compiled once for them all.

#include "ui/ViewTestSupport.h"

#include "services/Registry.h"

InputDoc::~InputDoc() = default;

ViewFixture::ViewFixture(bool realTemplate, const char* language) {
    if (language)
        CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, QStringLiteral("Language"), language);
    app.WriteLog(QStringLiteral("test"), LogStart::NewLog);
    app.LoadLanguage();
    app.ReadSettings();
    // The panes wait as tabs: the page keeps the frame's width the tests measure with.
    app.m_windowSettings.hideHelp = true;
    app.RegisterCommands();
    app.SetActivityTemplate(
        app.AddDocTemplate(realTemplate ? app.MakeActivityTemplate()
                                        : CMultiDocTemplate::Make<InputDoc, CChildFrame, CZephkoraView>(
                                              187, QStringLiteral("\n\n\n\n.zkf"))));
    frame = new CMainFrame();
    EXPECT_TRUE(frame->LoadFrame());
    AfxSetMainWnd(frame);
    frame->InitWelcomePanes();
    frame->resize(1100, 800);
    frame->show();
    QCoreApplication::processEvents();
}
ViewFixture::~ViewFixture() {
    SetMessageBoxHandler({});
    app.CloseAllDocuments(false);
    delete frame;
    FlushDeletes();
    CDocumentHost::SetInstance(nullptr);
}

void FillSamplePage(CWall& wall) {
    wall.m_columns = 8;
    wall.m_rows = 6;
    wall.m_colour.SetRGB(240, 240, 200);
    for (int i = 0; i < 3; ++i) {
        tile* t = wall.AddTile(1 + 2 * i, 1, 2, 2);
        t->m_faceFill.SetRGB(200, 40 + 80 * i, 40);
        t->m_markedFill.SetRGB(30, 30, 200);
        t->m_faceText = QStringLiteral("T%1").arg(i);
        t->m_shape = 3; // a filled rounded tile whatever style the wall gave it
        t->UpdateShades();
    }
    wall.UpdateAllShades();
}
