#pragma once
// The format tab as the activity document sees it: the main window answers the document's reads
// of its galleries, colour buttons and font boxes, shows the selection's formatting on them, and
// opens the special-character picker for the Insert key.

#include "document/DocFormatHost.h"

#include <QPointer>

class CMainFrame;
class CZephkoraDoc;

class CFrameFormatHost : public CDocFormatHost {
public:
    // The window shares it with its documents, with its other hosts (CFrameDocHosts).
    explicit CFrameFormatHost(CMainFrame* frame);
    ~CFrameFormatHost() override;
    // The window is going: the documents are answered as without a window from now on.
    void FrameGone() { m_frame = nullptr; }

    int GetTileStyleSelection() const override;
    int GetBorderSelection() const override;
    int GetStyleSelection() const override;
    int GetOtherStyleSelection() const override;
    int GetPicturePlacement() const override;
    int GetShadingSelection() const override;
    COLORREF GetColourButton(UINT id) const override;
    COLORREF GetWallColourButton() const override;
    QString GetFontName() const override;
    int GetFontSizeBox() const override;
    const CScheme* GetSelectedScheme() const override;

private:
    QPointer<CMainFrame> m_frame;
};

// Shows the formatting of the document's selection on the format tab; nothing is sent back.
void ShowSelectionFormat(CMainFrame& frame, const CZephkoraDoc& document);
// The picker for the document's one selected tile, in the tile's font; on OK the character is
// typed into the tile. True when a character was typed.
bool PickSpecialChar(CMainFrame* frame, CZephkoraDoc& document);
