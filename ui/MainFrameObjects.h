#pragma once
// The drawing controls of the format tab and the mini toolbars of a finished stroke as the
// activity document's drawing-object commands see them, answered by the main window.

#include "document/DocObjectHost.h"

#include <QPointer>

class CMainFrame;

class CFrameObjectHost : public CDocObjectHost {
public:
    // The window shares it with its documents, with its other hosts (CFrameDocHosts).
    explicit CFrameObjectHost(CMainFrame* frame);
    ~CFrameObjectHost() override;
    // The window is going: the documents are answered as without a window from now on.
    void FrameGone() { m_frame = nullptr; }

    COLORREF GetLineColour() const override;
    COLORREF GetFillColour() const override;
    float GetLineWidth() const override;
    int GetLineStyleSelection() const override;
    int GetTransparency() const override;
    void SetLineColour(COLORREF colour) override;
    void SetFillColour(COLORREF colour) override;
    void SelectLineWidth(float width) override;
    void SelectLineStyle(BYTE item) override;
    void SetTransparency(BYTE value) override;
    CSketchObject* GetSketchContext() const override;
    CSketchArea* GetSketchContextLayer() const override;
    CSketchObject* GetColourContext() const override;
    void ClearColourContext() override;
    void GetRecentColourEntry(int n, CPenStyle& style) const override;

private:
    QPointer<CMainFrame> m_frame;
};
