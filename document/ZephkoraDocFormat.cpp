// The format tab's commands on the current page: the selected tiles' shape, border, styles,
// colours, bold, italic, alignment, font and picture placement, and the wall's colour, shading and
// colour scheme. Each reads its value from the main window (CDocFormatHost), records the page's
// formatting first (picture placement excepted), changes the tiles and refreshes the page. The
// other way round, the selection's formatting is gathered here for the main window to show.

#include "document/DocFormatHost.h"
#include "document/DocHost.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/CommandUI.h"
#include "wall/Scheme.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallSelection.h"

namespace {

// A colour button that shows no colour hands out -1: there is nothing to paint with.
bool HasColour(COLORREF colour) {
    return colour != COLORREF(-1);
}

} // namespace

void CZephkoraDoc::RegisterFormatCommands() {
    const auto selected = [this] { return m_pWall && !m_pWall->m_selectedTiles.isEmpty(); };
    const CDocFormatHost& format = Hosts().format;
    const auto shapeSet = [&format, selected] { return selected() && format.GetTileStyleSelection() > 0; };
    const auto shapeAbove2 = [&format, selected] { return selected() && format.GetTileStyleSelection() > 2; };

    // Gallery choices on every selected tile.
    const struct {
        UINT id;
        int (CDocFormatHost::*read)() const;
        int (CWallSelectionOps::*set)(int);
        bool needsShape;
    } galleries[] = {
        {ID_FORMAT_SHAPE, &CDocFormatHost::GetTileStyleSelection, &CWallSelectionOps::SetSelectionShape,
         false},
        {ID_FORMAT_BORDER, &CDocFormatHost::GetBorderSelection, &CWallSelectionOps::SetSelectionBorder, true},
        {ID_FORMAT_STYLE, &CDocFormatHost::GetStyleSelection, &CWallSelectionOps::SetSelectionEdge, true},
        {ID_FORMAT_OTHER_STYLE, &CDocFormatHost::GetOtherStyleSelection,
         &CWallSelectionOps::SetSelectionOtherEdge, false},
    };
    for (const auto& g : galleries) {
        OnCommand(g.id, [this, &format, g] {
            const int item = (format.*g.read)();
            // A gallery without a chosen item has nothing to give the tiles.
            if (item < 0)
                return;
            FormatSelection([&](CWall& wall) { (CWallSelectionOps(wall).*g.set)(item); });
        });
        OnUpdate(g.id, [=](CCmdUI* ui) { ui->Enable(g.needsShape ? shapeSet() : selected()); });
    }

    // Colour buttons: fill and outline of the shown or the other side, and the text colour.
    const struct {
        UINT id;
        int (CWallSelectionOps::*set)(COLORREF);
        int needs; // 0 a selection, 1 a shape chosen, 2 a shape above 2
    } colours[] = {
        {ID_FORMAT_FILL, &CWallSelectionOps::SetSelectionFillColour, 1},
        {ID_FORMAT_OTHER_FILL, &CWallSelectionOps::SetSelectionOtherFillColour, 0},
        {ID_FORMAT_OUTLINE, &CWallSelectionOps::SetSelectionOutlineColour, 2},
        {ID_FORMAT_OTHER_OUTLINE, &CWallSelectionOps::SetSelectionOtherOutlineColour, 2},
        {ID_FORMAT_TEXT_COLOUR, &CWallSelectionOps::SetSelectionTextColour, 0},
        {ID_FORMAT_OTHER_TEXT_COLOUR, &CWallSelectionOps::SetSelectionOtherTextColour, 0},
    };
    for (const auto& c : colours) {
        OnCommand(c.id, [this, c] {
            const COLORREF colour = Hosts().format.GetColourButton(c.id);
            if (!HasColour(colour))
                return;
            FormatSelection([&](CWall& wall) { (CWallSelectionOps(wall).*c.set)(colour); });
        });
        OnUpdate(c.id, [=](CCmdUI* ui) {
            ui->Enable(c.needs == 2 ? shapeAbove2() : c.needs == 1 ? shapeSet() : selected());
        });
    }

    // Bold and italic: every selected tile takes the opposite of the first one's flag.
    OnCommand(ID_FORMAT_BOLD,
              [this] { FormatSelection([](CWall& w) { CWallSelectionOps(w).ToggleSelectionBold(); }); });
    OnUpdate(ID_FORMAT_BOLD, [this, selected](CCmdUI* ui) {
        ui->Enable(selected());
        ui->SetCheck(m_pWall && CWallSelectionOps(*m_pWall).GetSelectionBold() ? 1 : 0);
    });
    OnCommand(ID_FORMAT_ITALIC,
              [this] { FormatSelection([](CWall& w) { CWallSelectionOps(w).ToggleSelectionItalic(); }); });
    OnUpdate(ID_FORMAT_ITALIC, [this, selected](CCmdUI* ui) {
        ui->Enable(selected());
        ui->SetCheck(m_pWall && CWallSelectionOps(*m_pWall).GetSelectionItalic() ? 1 : 0);
    });

    const struct {
        UINT id;
        int align;
    } alignments[] = {{ID_FORMAT_ALIGN_1, 1}, {ID_FORMAT_ALIGN_2, 2}, {ID_FORMAT_ALIGN_3, 3}};
    for (const auto& a : alignments) {
        OnCommand(a.id, [this, align = a.align] {
            FormatSelection([align](CWall& w) { CWallSelectionOps(w).SetSelectionAlign(align); });
        });
        OnUpdate(a.id, [this, selected, align = a.align](CCmdUI* ui) {
            ui->Enable(selected());
            ui->SetCheck(m_pWall && CWallSelectionOps(*m_pWall).GetSelectionAlign() == align ? 1 : 0);
        });
    }

    // The font boxes, the wall colour, the shading and the schemes work with or without a selection.
    OnCommand(ID_FORMAT_FONT_NAME, [this] {
        const QString name = Hosts().format.GetFontName();
        FormatSelection([&](CWall& w) { CWallSelectionOps(w).SetSelectionFontName(name); });
    });
    OnUpdate(ID_FORMAT_FONT_NAME, [](CCmdUI* ui) { ui->Enable(true); });
    OnCommand(ID_FORMAT_FONT_SIZE, [this] {
        const int size = Hosts().format.GetFontSizeBox();
        if (size < 0)
            return;
        FormatSelection([&](CWall& w) { CWallSelectionOps(w).SetSelectionFontSize(size); });
    });
    OnUpdate(ID_FORMAT_FONT_SIZE, [](CCmdUI* ui) { ui->Enable(true); });

    OnCommand(ID_FORMAT_WALL_COLOUR, [this] {
        const COLORREF colour = Hosts().format.GetWallColourButton();
        if (!HasColour(colour))
            return;
        FormatSelection([colour](CWall& w) { w.m_colour.SetColorRef(colour); });
    });
    OnUpdate(ID_FORMAT_WALL_COLOUR, [](CCmdUI* ui) { ui->Enable(true); });
    OnCommand(ID_FORMAT_SHADING, [this] {
        const int item = Hosts().format.GetShadingSelection();
        if (item < 0)
            return;
        FormatSelection([item](CWall& w) { w.m_gradient = BYTE(item); });
    });
    OnUpdate(ID_FORMAT_SHADING, [](CCmdUI* ui) { ui->Enable(true); });
    OnCommand(ID_FORMAT_SCHEME, [this] { OnFormatScheme(); });
    OnUpdate(ID_FORMAT_SCHEME, [](CCmdUI* ui) { ui->Enable(true); });

    OnCommand(ID_FORMAT_PICTURE_PLACEMENT, [this] { OnFormatPicturePlacement(); });
    OnUpdate(ID_FORMAT_PICTURE_PLACEMENT, [selected](CCmdUI* ui) { ui->Enable(selected()); });
}

void CZephkoraDoc::FormatSelection(const std::function<void(CWall&)>& change) {
    if (!m_pWall)
        return;
    // Recorded even when the change turns out to change nothing: one Undo per command.
    PushWallPropUndo();
    change(*m_pWall);
    m_pWall->UpdateAllShades();
    // Fonts and styles change the fitted text sizes as well as the renders.
    for (tile* t : m_pWall->Tiles())
        t->m_fitValid = 0;
    m_pWall->InvalidateTiles();
    UpdateStatus();
    SetModifiedFlag();
}

void CZephkoraDoc::OnFormatScheme() {
    const CScheme* scheme = Hosts().format.GetSelectedScheme();
    if (!m_pWall || !scheme)
        return;
    FormatSelection([scheme](CWall& w) { w.ApplyScheme(scheme); });
    Hosts().document.SelectTextStyle(scheme->m_shape);
}

void CZephkoraDoc::OnFormatPicturePlacement() {
    if (!m_pWall || m_pWall->m_selectedTiles.isEmpty())
        return;
    const int item = Hosts().format.GetPicturePlacement();
    if (item < 0)
        return;
    // No undo record: placing the picture is not an editing step that can be taken back.
    CWallSelectionOps(*m_pWall).SetSelectionTextBand(item);
    m_pWall->LayoutTiles(m_rcWall);
    m_pWall->InvalidateTiles();
    UpdateStatus();
    SetModifiedFlag();
}

CSelectionFormat CZephkoraDoc::SelectionFormat() const {
    CSelectionFormat f;
    if (!m_pWall)
        return f;
    const CWallSelectionOps s(*m_pWall);
    f.border = s.GetSelectionBorder();
    f.style = s.GetSelectionEdge();
    f.otherStyle = s.GetSelectionOtherEdge();
    f.shape = s.GetSelectionShape();
    f.wallColour = m_pWall->m_colour.GetColorRef();
    f.fill = s.GetSelectionFillColour();
    f.otherFill = s.GetSelectionOtherFillColour();
    f.outline = s.GetSelectionOutlineColour();
    f.otherOutline = s.GetSelectionOtherOutlineColour();
    f.text = s.GetSelectionTextColour();
    f.otherText = s.GetSelectionOtherTextColour();
    f.shading = m_pWall->m_gradient;
    s.GetSelectionFontName(f.fontName);
    f.fontSize = s.GetSelectionFontSize();
    return f;
}
