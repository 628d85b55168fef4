#pragma once
// What the drawing-object commands of the activity document read from and write to the main
// window: the drawing controls of the format tab (line and fill colour, line width, line style,
// transparency), the stroke whose candidate shapes the mini toolbar offers with its layer, the
// object the recent-colour toolbar colours, and the style a recent-colour entry gives. The main
// window installs its own host; until it does, a plain host keeps the values it is given, so the
// controls read back what was last put into them.

#include "platform/InstalledSlot.h"
#include "platform/Types.h"
#include "wall/PenStyle.h"

class CSketchArea;
class CSketchObject;

class CDocObjectHost {
public:
    virtual ~CDocObjectHost() = default;

    // --- the drawing controls ---
    virtual COLORREF GetLineColour() const { return m_lineColour; }
    virtual COLORREF GetFillColour() const { return m_fillColour; }
    virtual float GetLineWidth() const { return m_lineWidth; }
    // The item of the line-style gallery, which is the dash style (0 solid).
    virtual int GetLineStyleSelection() const { return m_lineStyle; }
    // 0 (opaque) .. 255.
    virtual int GetTransparency() const { return m_transparency; }
    virtual void SetLineColour(COLORREF colour) { m_lineColour = colour; }
    // -1 shows "no fill".
    virtual void SetFillColour(COLORREF colour) { m_fillColour = colour; }
    virtual void SelectLineWidth(float width) { m_lineWidth = width; }
    virtual void SelectLineStyle(BYTE item) { m_lineStyle = item; }
    virtual void SetTransparency(BYTE value) { m_transparency = value; }

    // --- the mini toolbars after a stroke ---
    // The stroke the candidate toolbar was opened for, and its layer; null when none is.
    virtual CSketchObject* GetSketchContext() const { return m_context; }
    virtual CSketchArea* GetSketchContextLayer() const { return m_contextLayer; }
    // The object the recent-colour toolbar was opened for; null when none was.
    virtual CSketchObject* GetColourContext() const { return m_colourContext; }
    // Forgets the object of the recent-colour toolbar (it left its page).
    virtual void ClearColourContext() { m_colourContext = nullptr; }
    // Writes recent-colour entry n into a style record; the fields the entry does not set keep
    // the values they came with. The plain host leaves the record as it is.
    virtual void GetRecentColourEntry(int n, CPenStyle& style) const {}

    // What the plain host answers for the contexts (tests without a main window).
    void SetContexts(CSketchObject* context, CSketchArea* layer, CSketchObject* colour) {
        m_context = context;
        m_contextLayer = layer;
        m_colourContext = colour;
    }

    // The host installed (InstalledSlot<CDocObjectHost>); the plain one while none is.
    static CDocObjectHost& Instance();

private:
    COLORREF m_lineColour = 0;
    COLORREF m_fillColour = COLORREF(kNoColour);
    float m_lineWidth = 1.0f;
    int m_lineStyle = 0;
    int m_transparency = 0;
    CSketchObject* m_context = nullptr;
    CSketchArea* m_contextLayer = nullptr;
    CSketchObject* m_colourContext = nullptr;
};
