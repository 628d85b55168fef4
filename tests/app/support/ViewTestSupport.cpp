// The main window fixture and sample page the window tests share, compiled once for them all.

#include "app/ViewTestSupport.h"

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
    // The window first: the template makes its documents with the window's hosts.
    frame = new CMainFrame();
    CDocTemplate::DocumentFactory documents;
    if (realTemplate)
        documents = [this] { return new CZephkoraDoc(Hosts()); };
    else
        documents = [this] { return new InputDoc(Hosts()); };
    app.SetActivityTemplate(app.AddDocTemplate(std::make_unique<CMultiDocTemplate>(
        187, QStringLiteral("\n\n\n\n.zkf"), documents, [] { return new CChildFrame; },
        [] { return new CZephkoraView; })));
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
}

CDocHosts ViewFixture::Hosts() {
    const CDocHosts window = app.DocumentHostsFor(*frame);
    return {documentHost ? *documentHost : window.document,
            window.format,
            inputHost ? *inputHost : window.input,
            window.object,
            window.numbering,
            window.tileClipboard,
            window.liveDocuments,
            window.session,
            window.keptAlive};
}

void ViewFixture::CloseDocuments() {
    app.CloseAllDocuments(false);
    FlushDeletes();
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
