// Recording undo records before an edit, and Undo and Redo.

#include "document/Undo.h"
#include "document/ZephkoraDoc.h"
#include "wall/Wall.h"

void CZephkoraDoc::Push(std::unique_ptr<CUndo> record) {
    m_undo.push_back(std::move(record));
    TrimUndo();
    ClearRedo();
}

void CZephkoraDoc::PushTextUndo(tile* t) {
    if (!t || !m_pWall)
        return;
    // A run of keystrokes into one tile keeps the texts from before the run in one record.
    if (!m_undo.empty() && m_undo.back()->IsTextOf(t))
        return;
    Push(std::make_unique<CTextUndo>(m_pWall, t));
}

void CZephkoraDoc::PushTileUndo(tile* t) {
    if (t && m_pWall)
        Push(std::make_unique<CTileUndo>(m_pWall, t));
}

void CZephkoraDoc::PushWallUndo() {
    if (m_pWall)
        Push(std::make_unique<CWallUndo>(m_pWall));
}

void CZephkoraDoc::PushWallPropUndo() {
    if (m_pWall)
        Push(std::make_unique<CWallPropUndo>(m_pWall));
}

void CZephkoraDoc::PushSelectUndo() {
    if (m_pWall)
        Push(std::make_unique<CSelectUndo>(m_pWall));
}

void CZephkoraDoc::PushTileListUndo() {
    if (m_pWall)
        Push(std::make_unique<CTileListUndo>(m_pWall));
}

void CZephkoraDoc::PushSketchListUndo(CSketchArea* layer) {
    if (layer && m_pWall)
        Push(std::make_unique<CSketchListUndo>(m_pWall, layer));
}

void CZephkoraDoc::PushSketchUndo(CSketchArea* layer) {
    if (layer && m_pWall)
        Push(std::make_unique<CSketchUndo>(m_pWall, layer));
}

void CZephkoraDoc::PushSketchListsUndo() {
    if (m_pWall)
        Push(std::make_unique<CSketchListsUndo>(m_pWall));
}

void CZephkoraDoc::PushSketchObjectsUndo() {
    if (!m_pWall)
        return;
    const std::vector<CSketchObject*> selection(m_pWall->m_selectedObjects.begin(),
                                                m_pWall->m_selectedObjects.end());
    Push(std::make_unique<CSketchObjectsUndo>(m_pWall, selection));
}

void CZephkoraDoc::TrimUndo() {
    while (int(m_undo.size()) > kMaxUndo)
        m_undo.erase(m_undo.begin());
}

void CZephkoraDoc::ClearRedo() {
    m_redo.clear();
}

void CZephkoraDoc::DropNewestUndo() {
    if (!m_undo.empty())
        m_undo.pop_back();
}

void CZephkoraDoc::ApplyUndo(std::vector<std::unique_ptr<CUndo>>& from,
                             std::vector<std::unique_ptr<CUndo>>& to) {
    if (from.empty())
        return;
    std::unique_ptr<CUndo> record = std::move(from.back());
    from.pop_back();
    if (record->IsTargetAlive(m_pages)) {
        // The opposite captures the state the record is about to overwrite.
        if (std::unique_ptr<CUndo> opposite = record->MakeOpposite())
            to.push_back(std::move(opposite));
        record->Apply(m_pages);
        record.reset();
    } else {
        // The page is gone: the record restores nothing and, having nothing to read, stands
        // for its own opposite on the other stack.
        to.push_back(std::move(record));
    }
    // A stroke the undo took away is no longer offered for conversion.
    ForgetDepartedContexts();
    if (m_pWall)
        m_pWall->InvalidateTiles();
    UpdateStatus();
}

void CZephkoraDoc::OnEditUndo() {
    ApplyUndo(m_undo, m_redo);
}

void CZephkoraDoc::OnEditRedo() {
    ApplyUndo(m_redo, m_undo);
}
