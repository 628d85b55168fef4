/*
 * Connects the format tab with the activity document in both directions. The host answers the
 * document's reads from the window's controls and falls back when the window is gone, while
 * ShowSelectionFormat writes the selection's formatting onto those controls. PickSpecialChar runs
 * a modal picker and passes the chosen character to the document.
 */
#include "ui/MainFrameFormat.h"

#include "document/ZephkoraDoc.h"
#include "services/CommandIds.h"
#include "ui/CharacterPickerDlg.h"
#include "ui/MainFrame.h"

CFrameFormatHost::CFrameFormatHost(CMainFrame* frame) : m_frame(frame) {}

CFrameFormatHost::~CFrameFormatHost() = default;

int CFrameFormatHost::GetTileStyleSelection() const {
    return m_frame ? m_frame->GetTileStyleSelection() : CDocFormatHost::GetTileStyleSelection();
}
// The window names these galleries by number: 8077 holds the border, 8078 the style and 8076 the
// other style. ShowSelectionFormat writes them by the same pairing, so both places must change
// together.
int CFrameFormatHost::GetBorderSelection() const {
    return m_frame ? m_frame->GetGallerySelection8077() : CDocFormatHost::GetBorderSelection();
}
int CFrameFormatHost::GetStyleSelection() const {
    return m_frame ? m_frame->GetGallerySelection8078() : CDocFormatHost::GetStyleSelection();
}
int CFrameFormatHost::GetOtherStyleSelection() const {
    return m_frame ? m_frame->GetGallerySelection8076() : CDocFormatHost::GetOtherStyleSelection();
}
int CFrameFormatHost::GetPicturePlacement() const {
    return m_frame ? m_frame->GetGallerySelection8323() : CDocFormatHost::GetPicturePlacement();
}
int CFrameFormatHost::GetShadingSelection() const {
    return m_frame ? m_frame->GetShadingSelection() : CDocFormatHost::GetShadingSelection();
}

// Six ids have a button of their own; another id gets the plain host's answer even while there is
// a window.
COLORREF CFrameFormatHost::GetColourButton(UINT id) const {
    if (!m_frame)
        return CDocFormatHost::GetColourButton(id);
    switch (id) {
    case ID_FORMAT_OTHER_FILL:
        return m_frame->GetColourButton8070();
    case ID_FORMAT_FILL:
        return m_frame->GetColourButton8071();
    case ID_FORMAT_OTHER_OUTLINE:
        return m_frame->GetColourButton8072();
    case ID_FORMAT_OUTLINE:
        return m_frame->GetColourButton8073();
    case ID_FORMAT_OTHER_TEXT_COLOUR:
        return m_frame->GetColourButton8074();
    case ID_FORMAT_TEXT_COLOUR:
        return m_frame->GetColourButton8075();
    default:
        return CDocFormatHost::GetColourButton(id);
    }
}

COLORREF CFrameFormatHost::GetWallColourButton() const {
    return m_frame ? m_frame->GetWallColourButton() : CDocFormatHost::GetWallColourButton();
}

// Without a window the name stays empty; the plain host is not asked here.
QString CFrameFormatHost::GetFontName() const {
    QString name;
    if (m_frame)
        m_frame->GetFontName(name);
    return name;
}

int CFrameFormatHost::GetFontSizeBox() const {
    return m_frame ? m_frame->GetFontSizeBox() : CDocFormatHost::GetFontSizeBox();
}

const CScheme* CFrameFormatHost::GetSelectedScheme() const {
    return m_frame ? m_frame->GetSelectedScheme() : nullptr;
}

// The BYTE casts keep the low eight bits, so a value of -1 would reach a gallery as 255.
void ShowSelectionFormat(CMainFrame& frame, const CZephkoraDoc& document) {
    const CSelectionFormat f = document.SelectionFormat();
    frame.SelectGallery8077(BYTE(f.border));
    frame.SelectGallery8078(BYTE(f.style));
    frame.SelectGallery8076(BYTE(f.otherStyle));
    frame.SelectTileStyle(BYTE(f.shape));
    frame.SetWallColourButton(f.wallColour);
    frame.SetColourButton8070(COLORREF(f.otherFill));
    frame.SetColourButton8071(COLORREF(f.fill));
    frame.SetColourButton8072(COLORREF(f.otherOutline));
    frame.SetColourButton8073(COLORREF(f.outline));
    frame.SetColourButton8074(COLORREF(f.otherText));
    frame.SetColourButton8075(COLORREF(f.text));
    frame.SelectShading(BYTE(f.shading));
    frame.SetFontName(f.fontName);
    frame.SetFontSizeBox(f.fontSize);
}

bool PickSpecialChar(CMainFrame* frame, CZephkoraDoc& document) {
    CSpecialCharDlg picker(frame);
    picker.m_strFontName = document.SpecialCharFont();
    // Cancel, and OK with no character chosen, both leave the document untouched. Otherwise the
    // result is the document's own answer, which can still be false.
    if (picker.DoModal() != IDOK || picker.m_chosen == 0)
        return false;
    return document.AppendSpecialChar(picker.m_chosen);
}
