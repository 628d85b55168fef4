#pragma once
// The main frame's rewrite of its popup menus as they open: the page's three context menus get
// their language texts, submenus and gallery menus, and the floating toolbar's customise menu is
// built from the toolbar's configurable entries. The galleries' fills are shared with the ribbon.

#include "platform/Types.h"

#include <QList>
#include <QString>

class CMainFrame;
class CRibbonGallery;
class QMenu;

// An entry of the floating toolbar's configurable list: a button (its command id and text) or a
// separator (id 0).
struct CCustomiseEntry {
    UINT id = 0;
    QString text;
};

namespace PopupMenus {
// The floating toolbar's customise button; a menu holding it becomes the customise menu.
constexpr UINT kCustomiseButton = 10000;
// A toolbar button is shown or hidden by its command id plus this.
constexpr UINT kShowButtonOffset = 10000;

// The frame rewrites the menu each time it is about to show (CMainFrame::OnShowPopupMenu).
void Watch(CMainFrame* frame, QMenu* menu);

// Appends the toolbar's entries to the menu; answers how many were appended.
int BuildCustomiseMenu(QMenu* menu, const QList<CCustomiseEntry>& entries);

// The colour schemes (64 x 48, 6 a row), the background colours (20 x 20 swatches of the grey list
// and the hue rings, 6 a row; the frame keeps the same colours in m_backgroundColours) and the two
// shading groups (4 a row). Each gallery is set to button mode without a default command first.
void FillSchemeGallery(CMainFrame& frame, CRibbonGallery& gallery);
void FillBackgroundGallery(CMainFrame& frame, CRibbonGallery& gallery);
void FillShadingGallery(CMainFrame& frame, CRibbonGallery& gallery);
} // namespace PopupMenus
