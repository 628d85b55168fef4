#pragma once
// What the drawing-object commands of the activity document read from and write to the main
// window: the drawing controls of the format tab (line and fill colour, line width, line style,
// transparency), the stroke whose candidate shapes the mini toolbar offers with its layer, the
// object the recent-colour toolbar colours, and the style a recent-colour entry gives. A document
// is handed the main window's host by the template that makes it; the plain host answers as
// controls with nothing chosen, keeps nothing it is given and knows no stroke or object.

#include "platform/Types.h"
#include "wall/PenStyle.h"

class CSketchArea;
class CSketchObject;

class CDocObjectHost {
public:
    virtual ~CDocObjectHost() = default;

    // --- the drawing controls ---
    // The plain host answers black lines one pixel wide, solid and opaque, without a fill.
    virtual COLORREF GetLineColour() const { return 0; }
    virtual COLORREF GetFillColour() const { return COLORREF(kNoColour); }
    virtual float GetLineWidth() const { return 1.0f; }
    // The item of the line-style gallery, which is the dash style (0 solid).
    virtual int GetLineStyleSelection() const { return 0; }
    // 0 (opaque) .. 255.
    virtual int GetTransparency() const { return 0; }
    virtual void SetLineColour(COLORREF colour) {}
    // -1 shows "no fill".
    virtual void SetFillColour(COLORREF colour) {}
    virtual void SelectLineWidth(float width) {}
    virtual void SelectLineStyle(BYTE item) {}
    virtual void SetTransparency(BYTE value) {}

    // --- the mini toolbars after a stroke ---
    // The stroke the candidate toolbar was opened for, and its layer; null when none is.
    virtual CSketchObject* GetSketchContext() const { return nullptr; }
    virtual CSketchArea* GetSketchContextLayer() const { return nullptr; }
    // The object the recent-colour toolbar was opened for; null when none was.
    virtual CSketchObject* GetColourContext() const { return nullptr; }
    // Forgets the object of the recent-colour toolbar (it left its page).
    virtual void ClearColourContext() {}
    // Writes recent-colour entry n into a style record; the fields the entry does not set keep
    // the values they came with. The plain host leaves the record as it is.
    virtual void GetRecentColourEntry(int n, CPenStyle& style) const {}
};
