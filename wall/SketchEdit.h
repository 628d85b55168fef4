#pragma once
// Mouse editing of drawing objects and of the selected tile's frame: the handle codes, the table
// of a frame's grab handles, and where the editor reports an angle or a size while a handle is
// dragged.

#include "platform/Geometry.h"
#include "platform/InstalledSlot.h"
#include "platform/Types.h"
#include "wall/SketchGeometry.h"

#include <QString>

// Handle codes: returned by the hit tests, handed back to MouseEdit while the button is held.
enum SketchHandle : BYTE {
    HandleNone = 0,
    HandleRotate = 1,
    HandleTopLeft = 2,     // resize, bottom-right corner fixed
    HandleTopRight = 3,    // resize, bottom-left corner fixed
    HandleBottomLeft = 4,  // resize, top-right corner fixed
    HandleBottomRight = 5, // resize, top-left corner fixed
    HandleLeft = 6,        // width, right side fixed
    HandleRight = 7,       // width, left side fixed
    HandleTop = 8,         // height, bottom side fixed
    HandleBottom = 9,      // height, top side fixed
    HandleMove = 10,       // inside the object, or the tile frame's move grip
};

// The grab handles of one frame, laid out as it is drawn. Object frames hold layer coordinates of
// the unrotated object; the tile frame holds view coordinates.
struct HandleTable {
    Gdiplus::RectF corners[4]; // top-left, top-right, bottom-left, bottom-right (codes 2..5)
    Gdiplus::RectF sides[4];   // left, right, top, bottom (codes 6..9)
    Gdiplus::RectF rotation;   // code 1
    Gdiplus::RectF grip;       // the tile frame's move grip (code 10)
};

constexpr float kHandleSize = 16.0f;
constexpr float kHandleOffset = 8.0f;
// The rotation handle of box shapes and groups sits this far above the top edge's middle.
constexpr float kRotationHandleDistance = 32.0f;
constexpr float kGripSize = 24.0f;
// A resize whose scale factor is this or less is refused.
constexpr float kMinScaleFactor = 0.001f;

// Rectangle containment with the left and top edges inside and the right and bottom edges outside.
bool HandleContains(const Gdiplus::RectF& r, float x, float y);

// The handle of the frame of a tile at tileRect (view coordinates) at view point (x, y), whatever
// frame was drawn last: for each of the four sides then corners in turn, then the move grip; 0 when
// none.
BYTE HitTestRectHandle(const CRect& tileRect, int x, int y);

// Where an editing step reports the angle or size it reached (the main window's status bar: the
// text with position -1 and total 100). The plain host shows it nowhere and keeps nothing.
class CSketchEditHost {
public:
    virtual ~CSketchEditHost() = default;
    virtual void SetProgress(const QString& text, int position, int total) {}

    // The host installed (InstalledSlot<CSketchEditHost>); the plain one while none is.
    static CSketchEditHost& Instance();
};
