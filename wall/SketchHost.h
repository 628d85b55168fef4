#pragma once
// What the drawing layers need of the main window and of the wall: the current pen and
// highlighter styles that new objects copy, the shape gallery's selection, the mini toolbars and
// the wall's selection of drawing objects. The main window installs its own host; until it does,
// a plain host keeps the two styles and shows nothing.

#include "wall/PenStyle.h"

class CSketchObject;

class CSketchHost {
public:
    virtual ~CSketchHost() = default;

    virtual CPenStyle PenStyle() const { return m_penStyle; }
    virtual CPenStyle HighlightStyle() const { return m_highlightStyle; }
    // The index last selected in the ribbon's shape gallery; -1 when nothing is selected.
    virtual int GetShapeGalleryIndex() const { return m_galleryIndex; }
    virtual void AddRecentPenColour() {}
    virtual void ShowObjectMiniToolBar(CSketchObject* obj) {}
    virtual void ShowColourMiniToolBar(CSketchObject* obj) {}
    // Drops the main window's references to the current drawing object and its layer.
    virtual void ClearSketchContext() {}

    void SetPenStyle(const CPenStyle& style) { m_penStyle = style; }
    void SetHighlightStyle(const CPenStyle& style) { m_highlightStyle = style; }
    void SetShapeGalleryIndex(int index) { m_galleryIndex = index; }

    static CSketchHost& Instance();
    // Installs a replacement (not owned); null restores the plain host.
    static void SetInstance(CSketchHost* host);

private:
    CPenStyle m_penStyle;
    CPenStyle m_highlightStyle;
    int m_galleryIndex = -1;
};

// The wall's list of selected drawing objects, as ungrouping updates it.
class CSketchSelection {
public:
    virtual ~CSketchSelection() = default;
    virtual void ClearSketchSelection() = 0;
    virtual void AddToSketchSelection(CSketchObject* obj) = 0;
};
