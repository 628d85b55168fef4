#pragma once
// What the activity document's formatting commands read from the main window's format tab: the
// chosen shape, border and styles, the colour buttons, the font boxes, the picture placement, the
// wall's colour, shading and colour scheme. A document is handed the main window's host by the
// template that makes it; the plain host answers as a ribbon with nothing chosen would.
//
// The other direction, the selection's formatting shown on those controls, is the record below:
// the document fills it and the main window shows it (CDocumentHost::SyncRibbonToSelection).

#include "platform/Types.h"

#include <QString>

class CScheme;

// The formatting of the current wall's selection as the format tab shows it. Galleries hold the
// most common value among the selected tiles (ties: the lower one; 0 when there is none), colours
// the one value all selected tiles share or -1, the font the shared name or "" and the shared size
// or -1.
struct CSelectionFormat {
    int border = 0;
    int style = 0;
    int otherStyle = 0;
    int shape = 0;
    COLORREF wallColour = 0;
    int fill = -1;
    int otherFill = -1;
    int outline = -1;
    int otherOutline = -1;
    int text = -1;
    int otherText = -1;
    int shading = 0;
    QString fontName;
    int fontSize = -1;
};

class CDocFormatHost {
public:
    virtual ~CDocFormatHost() = default;

    // Gallery items; -1 or 0 where nothing is chosen.
    virtual int GetTileStyleSelection() const { return 0; }
    virtual int GetBorderSelection() const { return 0; }
    virtual int GetStyleSelection() const { return 0; }
    virtual int GetOtherStyleSelection() const { return 0; }
    virtual int GetPicturePlacement() const { return 0; }
    virtual int GetShadingSelection() const { return 0; }
    // The colour buttons by command id (ID_FORMAT_OTHER_FILL .. ID_FORMAT_TEXT_COLOUR), and the wall colour
    // button (ID_FORMAT_WALL_COLOUR); -1 for a button without a colour.
    virtual COLORREF GetColourButton(UINT id) const { return COLORREF(-1); }
    virtual COLORREF GetWallColourButton() const { return COLORREF(-1); }
    virtual QString GetFontName() const { return QString(); }
    virtual int GetFontSizeBox() const { return -1; }
    // The scheme chosen in the scheme gallery; null when none is.
    virtual const CScheme* GetSelectedScheme() const { return nullptr; }
};
