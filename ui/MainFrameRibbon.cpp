// The main window's ribbon: what it asks of the application, where it sits, which tabs follow the
// active document, and the hosts through which the wall model reaches the window.

#include "document/DocHost.h"
#include "document/DocInputHost.h"
#include "document/VoteDoc.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "services/CommandIds.h"
#include "session/Interactive.h"
#include "ui/CustomToolButtons.h"
#include "ui/FrameApp.h"
#include "ui/MainFrame.h"
#include "ui/MainFrameHosts.h"
#include "ui/ZephkoraStatusBar.h"
#include "wall/SketchObject.h"
#include "wall/Wall.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The shading gallery's two groups: the background styles 0..11 and 12..19, each drawn on a small
// wall, 48 x 32 pixels a picture.
constexpr int kShadingWidth = 48;
constexpr int kShadingHeight = 32;

QList<CRibbonPictureGroup> ShadingPictures() {
    CWall wall;
    wall.m_columns = 6;
    wall.m_rows = 4;
    wall.m_colour.SetRGB(80, 130, 200);
    auto group = [&wall](int title, int bitmap, int first, int count) {
        CRibbonPictureGroup g;
        g.title = T(title);
        g.bitmap = bitmap;
        g.cellWidth = kShadingWidth;
        for (int style = first; style < first + count; ++style) {
            QImage picture(kShadingWidth, kShadingHeight, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::white);
            wall.SetGradient(BYTE(style));
            wall.UpdateBackgroundShades();
            QPainter painter(&picture);
            // The previews never take the desktop overlay's grey, and their wall shows no grid.
            wall.DrawBackground(painter, CRect(0, 0, kShadingWidth, kShadingHeight),
                                CWallDrawContext::Plain());
            painter.end();
            g.pictures << picture;
        }
        return g;
    };
    return {group(905, 199, 0, 12), group(906, 200, 12, 8)};
}

} // namespace

CZephkoraRibbon::Services CMainFrame::MakeRibbonServices() {
    CZephkoraRibbon::Services services;
    // The session engine does not count teams or report receivers yet: the ribbon's defaults
    // (no teams, no receiver driver) stand until it does.
    services.showHelpPage = [this](const QString& page) { ShowHelpPage(page); };
    services.buildColourSchemes = [] { CFrameApp::Instance().BuildSchemes(); };
    services.schemePictures = [] { return CFrameApp::Instance().GetSchemePictures(); };
    services.shadingPictures = [] { return ShadingPictures(); };
    services.getScheme = [](int index) -> const void* { return CFrameApp::Instance().GetScheme(index); };
    return services;
}

void CMainFrame::CreateRibbon(QVBoxLayout* top) {
    CZephkoraRibbonBar* bar = m_ribbon.CreateRibbon(top->parentWidget());
    m_ribbonArea = bar;
    top->addWidget(bar);
    m_ribbon.RegisterFrameHandlers(this);
}

RibbonDocKind CMainFrame::DocumentKind(const CDocument* document) {
    if (const auto* vote = dynamic_cast<const CVoteDoc*>(document)) {
        if (vote->IsActivityDoc())
            return RibbonDocKind::Activity;
        if (vote->IsAnalysisDoc())
            return RibbonDocKind::Analysis;
        if (vote->IsRegistrationDoc())
            return RibbonDocKind::Register;
    }
    // Other documents are told apart by the template that made them.
    if (!document || !document->GetDocTemplate())
        return RibbonDocKind::None;
    const CFrameApp& app = CFrameApp::Instance();
    const CDocTemplate* made = document->GetDocTemplate();
    if (made == app.GetActivityTemplate())
        return RibbonDocKind::Activity;
    if (made == app.GetAnalysisTemplate())
        return RibbonDocKind::Analysis;
    if (made == app.GetRegisterTemplate())
        return RibbonDocKind::Register;
    return RibbonDocKind::None;
}

void CMainFrame::ForgetActiveDocument(const CDocument* document) {
    // A closing activity takes its stroke's offer with it: the offer points into its page.
    if (document && document == m_strokeOfferDocument)
        ClearSketchContext();
    if (document && document == m_activeDocument) {
        m_activeDocument = nullptr;
        m_activeKind = RibbonDocKind::None;
    }
}

void CMainFrame::ShowNoDocument() {
    UpdateFloatBarButtons(RibbonDocKind::None, false, CFrameApp::Instance().IsReceiverConnected());
    if (m_statusBar) {
        m_statusBar->m_pStatusViewGroup->hide();
        m_statusBar->m_pStatusPageGroup->hide();
    }
    ShowHelpPage(QStringLiteral("index.html"));
}

void CMainFrame::OnViewActivated() {
    SetProgress(QString(), -1, 100);
    CDocument* doc = GetActiveChildDocument();
    const RibbonDocKind kind = DocumentKind(doc);
    // The progress belongs to the document in front: the page of a running game shows the game's
    // own again (the answers so far), as it did before another tab came in front of it.
    if (auto* activity = dynamic_cast<CZephkoraDoc*>(doc);
        activity && m_session && m_session->GetGameDocument() == activity)
        activity->Hosts().document.ShowGameStatus(activity->GetWall());
    // The overlay needs an activity; the hook follows the view now active.
    if (m_windowMode == WindowMode::DesktopOverlay && kind != RibbonDocKind::Activity)
        OnWindowNormal();
    UpdateMouseHook();
    switch (kind) {
    case RibbonDocKind::Analysis:
    case RibbonDocKind::Register:
        UpdateFloatBarButtons(kind, true, true);
        break;
    case RibbonDocKind::Activity: {
        const auto* activity = dynamic_cast<CZephkoraDoc*>(doc);
        UpdateFloatBarButtons(kind,
                              activity && activity->GetWall() && activity->GetWall()->GetTileCount() > 0,
                              CFrameApp::Instance().IsReceiverConnected());
        break;
    }
    case RibbonDocKind::None:
        // The last document closed: nothing of its toolbar, page count or help page stays.
        if (!doc)
            ShowNoDocument();
        break;
    }
    // The kind is compared too: a document made where a closed one lived is another document.
    if (doc == m_activeDocument && kind == m_activeKind)
        return;
    // The menus and the tile and object buttons of the page in front until now belong to that
    // page: they go with it.
    GetInputHost().ClosePopupMenu();
    CZephkoraRibbonBar* bar = m_ribbon.Bar();
    if (!doc) {
        m_ribbon.ShowCategoriesFor(RibbonDocKind::None);
        m_activeDocument = nullptr;
        m_activeKind = RibbonDocKind::None;
        return;
    }
    m_activeDocument = doc;
    m_activeKind = kind;
    // The connected receiver shows the handsets what belongs to the document now in front.
    if (m_session)
        m_session->IsReadyFor(dynamic_cast<CVoteDoc*>(doc));

    // The tab the teacher had open before this document's tabs replace the others.
    const int active = bar ? bar->GetActiveCategory() : -1;
    const QString cat = active >= 0 ? m_ribbon.Model().categories[active].key : QString();
    m_ribbon.ShowCategoriesFor(kind);
    if (!bar)
        return;

    const bool analysisTab = cat == QLatin1String("an_view") || cat == QLatin1String("an_handsets");
    const bool registerTab = cat.startsWith(QLatin1String("cr_"));
    bool minimise = false;
    switch (kind) {
    case RibbonDocKind::Activity:
        minimise = analysisTab || registerTab;
        if (m_statusBar) {
            m_statusBar->m_pStatusViewGroup->show();
            m_statusBar->m_pStatusPageGroup->show();
        }
        break;
    case RibbonDocKind::Analysis:
        minimise = !analysisTab;
        if (m_statusBar) {
            m_statusBar->m_pStatusViewGroup->hide();
            m_statusBar->m_pStatusPageGroup->show();
        }
        break;
    case RibbonDocKind::Register:
        minimise = !registerTab;
        if (m_statusBar) {
            m_statusBar->m_pStatusViewGroup->hide();
            m_statusBar->m_pStatusPageGroup->hide();
        }
        break;
    case RibbonDocKind::None:
        break;
    }
    if (minimise && bar->GetActiveCategory() >= 0)
        bar->SetMinimised(true);
    bar->updateGeometry();
    bar->update();
}

namespace {} // namespace

int CMainFrame::GetTextStyleSelection() const {
    // Before a style was ever picked the text tool draws in the gallery's first.
    return qMax(0, m_ribbon.GalleryChoices().LastChosen(ID_MODE_TEXT));
}

void CMainFrame::SelectTextStyle(int n) {
    if (CZephkoraRibbonBar* bar = m_ribbon.Bar())
        if (auto* gallery = bar->Find<CRibbonGallery>(ID_MODE_TEXT))
            gallery->SelectItem(n & 0xFF);
}

const CScheme* CMainFrame::GetSelectedScheme() const {
    return static_cast<const CScheme*>(m_ribbon.GetSelectedScheme());
}

CRibbonMiniToolBar* CMainFrame::ShowObjectMiniToolBar(CSketchObject* object) {
    if (!object)
        return nullptr;
    std::vector<int> ids;
    object->GetCandidateCommands(ids);
    QList<UINT> candidates;
    for (int id : ids)
        candidates << UINT(id);
    CRibbonMiniToolBar* bar =
        m_ribbon.ShowObjectMiniToolBar(object, object->GetArea(), candidates, QCursor::pos());
    RememberStrokeOffer(bar);
    return bar;
}

CRibbonMiniToolBar* CMainFrame::ShowColourMiniToolBar(CSketchObject* object) {
    CRibbonMiniToolBar* bar =
        m_ribbon.ShowColourMiniToolBar(object, int(m_recentPenColours.size()), QCursor::pos());
    // Each entry shows the object in the entry's colours.
    CustomToolButtons::PaintColourMiniToolBar(*this, bar);
    RememberStrokeOffer(bar);
    return bar;
}

void CMainFrame::RememberStrokeOffer(CRibbonMiniToolBar* bar) {
    if (!bar)
        return;
    const auto* activity = dynamic_cast<const CZephkoraDoc*>(GetActiveChildDocument());
    m_strokeOffer = bar;
    m_strokeOfferDocument = activity;
    m_strokeOfferMode = activity ? activity->m_mode : DrawMode::None;
}

void CMainFrame::DropStaleStrokeOffer() {
    if (!m_strokeOffer)
        return;
    const auto* activity = dynamic_cast<const CZephkoraDoc*>(GetActiveChildDocument());
    if (activity == m_strokeOfferDocument && (!activity || activity->m_mode == m_strokeOfferMode))
        return;
    ClearSketchContext();
}

void CMainFrame::GetRecentColourEntry(int n, CRecentColourStyle& out) const {
    const CSketchObject* context = m_ribbon.m_pColourContext;
    CZephkoraRibbon::GetRecentColourEntry(n, m_recentPenColours, m_recentPenIndex,
                                          context ? context->GetTypeCode() : 0, out);
}

void CMainFrame::ClearSketchContext() {
    m_ribbon.ClearSketchContext();
    m_strokeOffer = nullptr;
    m_strokeOfferDocument = nullptr;
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (CZephkoraRibbonBar* bar = m_ribbon.Bar())
        for (CRibbonMiniToolBar* strokeBar :
             bar->findChildren<CRibbonMiniToolBar*>(QStringLiteral("strokeMiniToolBar")))
            strokeBar->close();
}

COLORREF CMainFrame::GetBackgroundColour() const {
    const int item = m_ribbon.GalleryChoices().LastChosen(ID_BACKGROUND_COLOUR);
    if (item < 0 || item >= m_backgroundColours.size())
        return RGB(255, 255, 255);
    return m_backgroundColours[item];
}
