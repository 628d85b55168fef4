/*
 * Answers a document's questions about drawing style and the objects the ribbon is working on from
 * the main window, and passes style changes back to it. With no frame, the getters fall back to
 * the base host, except the recent-colour lookup, which then leaves its argument as it was.
 * Setters run the base version first, frame or not, and then tell the frame if there is one. The
 * last function belongs to the input host and hands the style update to the document itself.
 */
#include "ui/MainFrameObjects.h"

#include "document/ZephkoraDoc.h"
#include "ui/MainFrame.h"
#include "ui/MainFrameInput.h"

CFrameObjectHost::CFrameObjectHost(CMainFrame* frame) : m_frame(frame) {}

CFrameObjectHost::~CFrameObjectHost() = default;

COLORREF CFrameObjectHost::GetLineColour() const {
    return m_frame ? m_frame->GetLineColour() : CDocObjectHost::GetLineColour();
}

COLORREF CFrameObjectHost::GetFillColour() const {
    return m_frame ? m_frame->GetFillColour() : CDocObjectHost::GetFillColour();
}

float CFrameObjectHost::GetLineWidth() const {
    return m_frame ? m_frame->GetLineWidth() : CDocObjectHost::GetLineWidth();
}

// Only the frame's answer is clamped: -1 becomes 0, while 2 stays 2.
int CFrameObjectHost::GetLineStyleSelection() const {
    // A gallery without a chosen item shows solid lines.
    return m_frame ? qMax(0, m_frame->GetLineStyleSelection()) : CDocObjectHost::GetLineStyleSelection();
}

int CFrameObjectHost::GetTransparency() const {
    return m_frame ? m_frame->GetTransparency() : CDocObjectHost::GetTransparency();
}

void CFrameObjectHost::SetLineColour(COLORREF colour) {
    CDocObjectHost::SetLineColour(colour);
    if (m_frame)
        m_frame->SetLineColour(colour);
}

void CFrameObjectHost::SetFillColour(COLORREF colour) {
    CDocObjectHost::SetFillColour(colour);
    if (m_frame)
        m_frame->SetFillColour(colour);
}

void CFrameObjectHost::SelectLineWidth(float width) {
    CDocObjectHost::SelectLineWidth(width);
    if (m_frame)
        m_frame->SelectLineWidth(width);
}

void CFrameObjectHost::SelectLineStyle(BYTE item) {
    CDocObjectHost::SelectLineStyle(item);
    if (m_frame)
        m_frame->SelectLineStyle(item);
}

void CFrameObjectHost::SetTransparency(BYTE value) {
    CDocObjectHost::SetTransparency(value);
    if (m_frame)
        m_frame->SetTransparency(value);
}

// The pointer is the ribbon's own current value, read afresh at each call, so it can be null even
// while the frame exists.
CSketchObject* CFrameObjectHost::GetSketchContext() const {
    return m_frame ? m_frame->GetRibbon().m_pSketchContext : CDocObjectHost::GetSketchContext();
}

CSketchArea* CFrameObjectHost::GetSketchContextLayer() const {
    return m_frame ? m_frame->GetRibbon().m_pSketchContextLayer : CDocObjectHost::GetSketchContextLayer();
}

CSketchObject* CFrameObjectHost::GetColourContext() const {
    return m_frame ? m_frame->GetRibbon().m_pColourContext : CDocObjectHost::GetColourContext();
}

// Both places are cleared because GetColourContext reads the ribbon while there is a frame and the
// base host otherwise.
void CFrameObjectHost::ClearColourContext() {
    CDocObjectHost::ClearColourContext();
    if (m_frame)
        m_frame->GetRibbon().m_pColourContext = nullptr;
}

void CFrameObjectHost::GetRecentColourEntry(int n, CPenStyle& style) const {
    if (!m_frame)
        return;
    // The entry starts with the caller's values, so a field the frame's lookup leaves alone comes
    // back unchanged.
    CRecentColourStyle entry;
    entry.lineColour = COLORREF(style.m_lineColour);
    entry.fillColour = COLORREF(style.m_fillColour);
    entry.width = style.m_width;
    entry.startArrow = style.m_arrowStart;
    entry.endArrow = style.m_arrowEnd;
    entry.dashStyle = style.m_dashStyle;
    entry.alpha = style.m_alpha;
    m_frame->GetRecentColourEntry(n, entry);
    // The casts change only the signedness: 0xFFFFFFFF is stored as -1.
    style.m_lineColour = int32_t(entry.lineColour);
    style.m_fillColour = int32_t(entry.fillColour);
    style.m_width = entry.width;
    style.m_arrowStart = entry.startArrow;
    style.m_arrowEnd = entry.endArrow;
    style.m_dashStyle = entry.dashStyle;
    style.m_alpha = entry.alpha;
}

// The main window answers the document's request after a click changed the drawing selection.
void CFrameDocInputHost::SyncStyleFromSelection(CZephkoraDoc& document) {
    // Needs no frame, so it still works after FrameGone. The document's method must not call this
    // one back, or the two would recurse endlessly.
    document.SyncStyleFromSelection();
}
