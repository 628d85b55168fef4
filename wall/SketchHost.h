#pragma once
// What the drawing layers need of the main window and of the wall: the current pen and
// highlighter styles that new objects copy, the shape gallery's selection, the mini toolbars and
// the wall's selection of drawing objects. The main window installs its own host; until it does,
// a plain host answers the plain styles, shows nothing and keeps nothing. The host answering also
// keeps the pen's last stroke, which handwriting joins.

#include "platform/InstalledSlot.h"
#include "wall/PenStyle.h"

#include <cstdint>

class CSketchObject;

// The pen stroke filed last (or the group it joined) and when. The teacher has one pen for every
// layer: a stroke on another layer ends the run of joins, so this is kept beside the pen's style
// rather than by each layer.
struct CLastPenStroke {
    CSketchObject* stroke = nullptr; // not owned; a drawing object forgets itself here as it goes
    uint32_t finishedAt = 0;         // GetTickCount() when it was filed
};

class CSketchHost {
public:
    virtual ~CSketchHost() = default;

    // The plain host's answers: the plain styles, nothing selected in the gallery.
    virtual CPenStyle PenStyle() const { return {}; }
    virtual CPenStyle HighlightStyle() const { return {}; }
    // The index last selected in the ribbon's shape gallery; -1 when nothing is selected.
    virtual int GetShapeGalleryIndex() const { return -1; }
    virtual void AddRecentPenColour() {}
    virtual void ShowObjectMiniToolBar(CSketchObject* obj) {}
    virtual void ShowColourMiniToolBar(CSketchObject* obj) {}
    // Drops the main window's references to the current drawing object and its layer.
    virtual void ClearSketchContext() {}
    // The pen's last stroke as this host keeps it; null where none is kept (the plain host keeps
    // nothing, so handwriting is not joined without a window).
    virtual CLastPenStroke* LastPenStroke() { return nullptr; }

    // The host installed (InstalledSlot<CSketchHost>); the plain one while none is.
    static CSketchHost& Instance();
    // A host that no longer answers forgets the pen's last stroke, so that only the host answering
    // ever points at one (the stroke forgets itself there as it goes).
    static void StopsAnswering(CSketchHost& host) {
        if (CLastPenStroke* last = host.LastPenStroke())
            *last = {};
    }
};

// The wall's list of selected drawing objects, as ungrouping updates it.
class CSketchSelection {
public:
    virtual ~CSketchSelection() = default;
    virtual void ClearSketchSelection() = 0;
    virtual void AddToSketchSelection(CSketchObject* obj) = 0;
};
