// The word games' text commands on the selected tiles of the current page (mask, initials,
// scramble, no vowels, reverse, the three case changes, restore and empty), and the special
// character typed into the one selected tile with the Insert key.
//
// The transforms keep no undo record: the puzzle ones keep the word on the tile itself, and Restore
// brings it back. Every one of them changes the activity, so each marks the document modified.

#include "document/DocInputHost.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/CommandUI.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallSelection.h"
#include "wall/WallTransforms.h"

namespace {

// The font when neither the tile nor the selection names one.
const QString kDefaultPickerFont = QStringLiteral("Tahoma");

} // namespace

void CZephkoraDoc::RegisterTextCommands() {
    const struct {
        UINT id;
        int (*transform)(CWall&);
    } transforms[] = {
        {ID_TEXT_MASK, [](CWall& w) { return CWallTextOps(w).MaskSelectedTexts(); }},
        {ID_TEXT_INITIALS, [](CWall& w) { return CWallTextOps(w).InitialsOfSelectedTexts(); }},
        {ID_TEXT_SCRAMBLE, [](CWall& w) { return CWallTextOps(w).ShuffleSelectedTexts(); }},
        {ID_TEXT_NO_VOWELS, [](CWall& w) { return CWallTextOps(w).RemoveSelectedVowels(); }},
        {ID_TEXT_REVERSE, [](CWall& w) { return CWallTextOps(w).ReverseSelectedTexts(); }},
        {ID_TEXT_UPPER, [](CWall& w) { return CWallTextOps(w).UpperCaseSelectedTexts(); }},
        {ID_TEXT_LOWER, [](CWall& w) { return CWallTextOps(w).LowerCaseSelectedTexts(); }},
        {ID_TEXT_TITLE, [](CWall& w) { return CWallTextOps(w).TitleCaseSelectedTexts(); }},
        {ID_TEXT_EMPTY, [](CWall& w) { return CWallTextOps(w).ClearSelectedTexts(); }},
    };
    for (const auto& entry : transforms) {
        OnCommand(entry.id, [this, transform = entry.transform] { TransformSelection(transform); });
        OnUpdate(entry.id,
                 [this](CCmdUI* ui) { ui->Enable(m_pWall && !m_pWall->m_selectedTiles.isEmpty()); });
    }

    OnCommand(ID_TEXT_RESTORE, [this] {
        if (!m_pWall || m_pWall->m_selectedTiles.isEmpty())
            return;
        CWallTextOps(*m_pWall).RestoreSelectedTexts();
        // The word is drawn at once, in the size that fits it rather than its puzzle's.
        for (tile* t : m_pWall->m_selectedTiles)
            t->m_fitValid = 0;
        if (!m_rcWall.IsRectEmpty())
            m_pWall->ScaleTileFonts(m_rcWall);
        SetModifiedFlag();
        RedrawNow();
    });
    OnUpdate(ID_TEXT_RESTORE, [this](CCmdUI* ui) {
        const tile* single = m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr;
        ui->Enable(single && single->m_textSaved);
    });
}

void CZephkoraDoc::TransformSelection(int (*transform)(CWall&)) {
    if (!m_pWall || m_pWall->m_selectedTiles.isEmpty())
        return;
    transform(*m_pWall);
    // New words need their font size fitted again, and new renders.
    for (tile* t : m_pWall->m_selectedTiles) {
        t->m_fitValid = 0;
        t->Invalidate();
    }
    UpdateStatus();
    SetModifiedFlag();
}

// --- the special character ---

QString CZephkoraDoc::SpecialCharFont() const {
    if (!m_pWall)
        return kDefaultPickerFont;
    if (const tile* single = m_pWall->GetSingleSelectedTile(); single && !single->m_fontName.isEmpty())
        return single->m_fontName;
    QString shared;
    CWallSelectionOps(*m_pWall).GetSelectionFontName(shared);
    return shared.isEmpty() ? kDefaultPickerFont : shared;
}

bool CZephkoraDoc::InsertSpecialChar() {
    if (!m_pWall)
        return false;
    const tile* single = m_pWall->GetSingleSelectedTile();
    if (!single || !single->m_shown)
        return false;
    // Only a typed character changes the activity; a closed picker leaves it as it was.
    if (!Hosts().input.InsertSpecialChar(*this))
        return false;
    SetModifiedFlag();
    return true;
}

bool CZephkoraDoc::AppendSpecialChar(uint character) {
    tile* t = m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr;
    if (!t || !t->m_shown || character == 0)
        return false;
    const char32_t code = char32_t(character);
    (t->m_marked ? t->m_markedText : t->m_faceText) += QString::fromUcs4(&code, 1);
    t->m_fitValid = 0;
    t->Invalidate();
    UpdateStatus();
    RedrawNow();
    return true;
}
