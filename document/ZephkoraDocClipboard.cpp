// Cut, Copy and Paste of one selected tile: its shown text and pictures go to the system
// clipboard for other programs, and a full copy of the tile to the program's tile clipboard for
// Paste Tile; Paste places that tile, or else puts the clipboard's picture or text into the
// selected tile.

#include "document/TileClipboard.h"
#include "document/ZephkoraDoc.h"
#include "services/Clipboard.h"
#include "wall/Image.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallSelection.h"
#include "wall/WordList.h"

#include <QGuiApplication>

namespace {

// Connects each edit command to its handler and to a test that enables it. Copy and Cut fill both
// clipboards from the single selected tile; Cut then deletes it. Paste clears m_pasted and runs
// the three paste methods in turn until one has set it. Handlers that change the page call
// UpdateStatus, which empties the stored wall rectangle so that the next DrawPage lays the page
// out again. The small cursor class shows a wait cursor while its object lives.
class ClipboardWaitCursor {
public:
    ClipboardWaitCursor() {
        // An override cursor needs a GUI application object; with a plain QCoreApplication, or
        // none, the cast gives null and nothing is set.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~ClipboardWaitCursor() {
        // Qt keeps override cursors on a stack, so this takes off the one the constructor pushed
        // and brings back what was there before.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    ClipboardWaitCursor(const ClipboardWaitCursor&) = delete;
    ClipboardWaitCursor& operator=(const ClipboardWaitCursor&) = delete;
};

// The text of the side now shown, as Copy and Cut put it: none while hidden, and none when that
// side's text is empty.
void CopyShownText(const tile& t) {
    if (!t.m_shown)
        return;
    const QString& text = t.m_marked ? t.m_markedText : t.m_faceText;
    if (!text.isEmpty())
        CopyTextToClipboard(text);
}

bool Exists(CwImage& picture) {
    return picture.HasImage() && picture.CanDraw();
}

} // namespace

void CZephkoraDoc::RegisterClipboardCommands() {
    const auto oneTile = [this] { return m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr; };
    const auto stored = [this] { return Hosts().tileClipboard.Get() != nullptr; };
    const auto picture = [] { return CClipboardFormats::Instance().HasPicture(); };
    const auto text = [] { return CClipboardFormats::Instance().HasText(); };

    OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnUpdate(ID_EDIT_COPY, [oneTile](CCmdUI* ui) { ui->Enable(oneTile() != nullptr); });
    OnCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
    OnUpdate(ID_EDIT_CUT, [oneTile](CCmdUI* ui) { ui->Enable(oneTile() != nullptr); });
    OnCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    OnUpdate(ID_EDIT_PASTE, [=](CCmdUI* ui) {
        const tile* t = oneTile();
        // A hidden tile can take a picture but no text, so with only text on the clipboard and no
        // stored tile, Paste stays off for it.
        ui->Enable((t && picture()) || (t && t->m_shown && text()) || stored());
    });
    OnCommand(ID_PASTE_TEXT, [this] { OnPasteText(); });
    OnUpdate(ID_PASTE_TEXT, [=](CCmdUI* ui) {
        const tile* t = oneTile();
        ui->Enable(t && t->m_shown && text());
    });
    OnCommand(ID_PASTE_TILE, [this] { OnPasteTile(); });
    OnUpdate(ID_PASTE_TILE, [stored](CCmdUI* ui) { ui->Enable(stored()); });
    OnCommand(ID_PASTE_TILE_PICTURE, [this] { OnPasteTilePicture(); });
    OnUpdate(ID_PASTE_TILE_PICTURE, [=](CCmdUI* ui) { ui->Enable(oneTile() && picture()); });
}

void CZephkoraDoc::OnEditCopy() {
    tile* t = m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr;
    if (!t)
        return;
    ClipboardWaitCursor wait;
    CopyShownText(*t);
    // The last existing picture in this order goes on the clipboard: the shown side's, or failing
    // that another side's.
    CwImage* order[3];
    // For a hidden tile the cover is tried first, then the marked picture, then the face, because
    // the loop below runs from index 2 down to 0.
    if (!t->m_shown) {
        order[0] = &t->m_facePicture, order[1] = &t->m_markedPicture, order[2] = &t->m_coverPicture;
    } else if (t->m_marked) {
        order[0] = &t->m_facePicture, order[1] = &t->m_coverPicture, order[2] = &t->m_markedPicture;
    } else {
        order[0] = &t->m_coverPicture, order[1] = &t->m_markedPicture, order[2] = &t->m_facePicture;
    }
    for (int i = 2; i >= 0; --i) {
        if (Exists(*order[i])) {
            order[i]->CopyToClipboard();
            break;
        }
    }
    Hosts().tileClipboard.Store(t, *this);
}

// Takes only the picture GetFaceImage returns, where Copy falls back to another side. Both
// clipboards must be filled before the delete, since they are filled from the tile itself.
void CZephkoraDoc::OnEditCut() {
    tile* t = m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr;
    if (!t)
        return;
    CopyShownText(*t);
    if (CwImage* shown = t->GetFaceImage(); Exists(*shown))
        shown->CopyToClipboard();
    Hosts().tileClipboard.Store(t, *this);
    // ComposeFrame reads m_pDragTile, so a pointer to the deleted tile must not stay behind.
    if (m_pDragTile == t)
        m_pDragTile = nullptr;
    if (m_pNewTile == t)
        m_pNewTile = nullptr;
    CWallSelectionOps(*m_pWall).DeleteSelectedTiles();
    m_pWall->InvalidateTiles();
    m_bRenderWall = 1;
    SetModifiedFlag();
    UpdateStatus();
}

void CZephkoraDoc::OnEditPaste() {
    m_pasted = false;
    OnPasteTile();
    if (m_pasted)
        return;
    OnPasteTilePicture();
    if (m_pasted)
        return;
    OnPasteText();
}

void CZephkoraDoc::OnPasteText() {
    tile* t = m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr;
    if (!t || !t->m_shown)
        return;
    QString text;
    if (!GetClipboardText(text) || text.isEmpty())
        return;
    (t->m_marked ? t->m_markedText : t->m_faceText) = text;
    t->Invalidate();
    SetModifiedFlag();
    UpdateStatus();
    m_pasted = true;
}

// Places the stored tile at its own column and row if that block is free, otherwise in the first
// free block, searching row by row from the top left. Returns null, with m_pasted untouched, when
// there is no record, no page or no room; Paste then goes on to the picture.
tile* CZephkoraDoc::OnPasteTile() {
    const tile* stored = Hosts().tileClipboard.Get();
    if (!stored || !m_pWall)
        return nullptr;
    PushTileListUndo();
    const int w = std::max(1, int(stored->m_columnSpan));
    const int h = std::max(1, int(stored->m_rowSpan));
    const auto blockFree = [this, w, h](int c, int r) {
        if (c < 0 || r < 0 || c + w > m_pWall->m_columns || r + h > m_pWall->m_rows)
            return false;
        for (int i = 0; i < w; ++i)
            for (int j = 0; j < h; ++j)
                if (m_pWall->GetTileAt(c + i, r + j))
                    return false;
        return true;
    };
    int column = stored->m_column;
    int row = stored->m_row;
    if (!blockFree(column, row)) {
        // -1 stands for no place found; once column is set, the outer loop's condition ends the
        // search, as the break leaves only the inner loop.
        column = -1;
        for (int y = 0; y <= m_pWall->m_rows - h && column < 0; ++y)
            for (int x = 0; x <= m_pWall->m_columns - w; ++x)
                if (blockFree(x, y)) {
                    column = x;
                    row = y;
                    break;
                }
        if (column < 0)
            return nullptr; // a full page: nothing placed, the record stays
    }
    tile* added = m_pWall->AddTile(column, row, w, h);
    SyncMarginSlider();
    Hosts().tileClipboard.PasteInto(*added, *this);
    // Set after PasteInto so that the place found here stands, whatever position the record
    // carries.
    added->m_column = column;
    added->m_row = row;
    m_pWall->InvalidateTiles();
    m_bRenderWall = 1;
    m_pasted = true;
    SetModifiedFlag();
    UpdateStatus();
    return added;
}

void CZephkoraDoc::OnPasteTilePicture() {
    if (!m_pWall)
        return;
    tile* t = m_pWall->GetSingleSelectedTile();
    if (!t) {
        PasteFloatingPicture();
        return;
    }
    // Read into a temporary first, so a clipboard that yields no picture leaves the tile's own
    // picture as it was.
    CwImage picture;
    picture.SetFolder(m_strTempFolder);
    if (PastePictureInto(&picture) && picture.HasImage()) {
        CwImage* side = t->GetFaceImage();
        side->SetFolder(m_strTempFolder);
        side->CopyFrom(picture);
        t->Invalidate();
        SetModifiedFlag();
        m_pasted = true;
    }
    m_pWall->InvalidateTiles();
    UpdateStatus();
}
