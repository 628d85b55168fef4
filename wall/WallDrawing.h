#pragma once
// The wall's selection of drawing objects across its own layer and the layers of its tiles:
// choosing, rubber-band selection, deleting, aligning, distributing, grouping, the style values
// the ribbon shows, the forwarding of handle tests and mouse edits, the selection frames, and the
// camera tool that turns a rectangle of the screen into a picture on the wall.
//
// The selection never owns objects; an object removed from its layer stays alive there.

#include "platform/Geometry.h"
#include "platform/Types.h"
#include "wall/SketchHost.h"

#include <QImage>
#include <functional>

class CSketchArea;
class CSketchImage;
class CSketchObject;
class CWall;
class QPainter;

// Copies the screen pixels under a rectangle (screen coordinates); a null image when it cannot.
using ScreenGrabber = std::function<QImage(const CRect& screenRect)>;

class CWallDrawingOps : public CSketchSelection {
public:
    explicit CWallDrawingOps(CWall& wall) : m_wall(wall) {}

    // --- selection ---
    void SelectSketchObject(CSketchObject* obj, bool toggle);
    int IsSketchObjectSelected(const CSketchObject* obj) const;
    int IsOneSketchSelected() const;
    int SelectedSketchesShareLayer() const;
    int CanGroupSelectedSketches() const;
    int IsSelectionGroupable() const;
    void GroupSelectedSketches();
    void DeleteSelectedSketchObjects();
    // A released rubber band (view coordinates): whole tiles first, else drawing objects.
    void SelectInRect(const CRect& rect);

    // Ungrouping puts the members into the selection through these.
    void ClearSketchSelection() override;
    void AddToSketchSelection(CSketchObject* obj) override;

    // --- aligning and distributing ---
    void AlignSketchTops();
    void AlignSketchBottoms();
    void AlignSketchLefts();
    void AlignSketchRights();
    void DistributeSketchesVertically();
    void DistributeSketchesHorizontally();

    // --- style values for the ribbon ---
    float GetSketchLineWidth() const;
    int GetSketchDashStyle() const;
    int GetSketchLineColour() const;
    int GetSketchFillColour() const;
    int GetSketchTransparency() const;

    // --- editing ---
    BYTE HitTestSelectionHandles(int x, int y) const;
    int MouseEditSelection(BYTE code, int x, int y);
    int DrawSketchSelectionFrames(QPainter* g, CSketchArea* layer) const;

    // --- camera ---
    // Rectangles in screen coordinates. The new picture object on the wall's own layer, or null
    // when the rectangle is too small or the picture could not be taken or written. Where the
    // screen cannot be copied (an empty or all-black copy, as some desktop sessions give), the
    // picture is taken by windowGrabber (the program's own window) when one is given.
    CSketchImage* CaptureCameraPicture(const CRect& selection, const CRect& wallRect,
                                       const ScreenGrabber& windowGrabber = {});

    // The screen copy the camera uses; tests install their own. Null restores the real screen.
    static void SetScreenGrabber(ScreenGrabber grabber);
    // The number of the last camera picture of this run (0 before the first).
    static int CameraCounter();

private:
    // Invalidates every tile one of whose face, marked-face or shown layers is `layer`.
    void InvalidateTilesShowing(const CSketchArea* layer);

    CWall& m_wall;
};
