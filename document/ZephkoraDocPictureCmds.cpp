// The picture commands: pictures from a file or the clipboard for the selected tiles' sides and
// for the page's background, their fit and removal, free pictures on the page's own drawing, a
// picture object turned into the background, the background colour, and the page as a picture
// on the clipboard.

#include "document/DocHost.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/View.h"
#include "platform/framework/WaitCursor.h"
#include "services/AppServices.h"
#include "services/Clipboard.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "wall/Image.h"
#include "wall/SketchArea.h"
#include "wall/SketchImage.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallDialogs.h"
#include "wall/WallDrawing.h"
#include "wall/WallSelection.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

// Free pictures are at most this wide and high, keeping their proportions.
constexpr float kFloatingLimit = 640.0f;

// Each pass divides both sides by one factor, so the proportions hold, and the height is tested
// after the width has already shrunk it. For example 1000 by 2000 becomes 640 by 1280 (factor
// 1.5625), then 320 by 640 (factor 2). Smaller pictures are not enlarged.
void LimitFloatingSize(float& w, float& h) {
    if (w > kFloatingLimit) {
        const float factor = w / kFloatingLimit;
        w /= factor;
        h /= factor;
    }
    if (h > kFloatingLimit) {
        const float factor = h / kFloatingLimit;
        w /= factor;
        h /= factor;
    }
}

} // namespace

// Pairs command handlers with the rules that enable their controls. The rules read m_pWall each
// time they run, so they follow a change of page, and the handlers test the state again instead of
// relying on the rule.
void CZephkoraDoc::RegisterPictureCommands() {
    const auto anyTile = [this] { return m_pWall && !m_pWall->m_selectedTiles.isEmpty(); };
    const auto oneTile = [this] { return m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr; };
    // Holds its own copy of oneTile, because the registered rules run long after this method's
    // local variables are gone.
    const auto shownHasPicture = [oneTile] {
        tile* t = oneTile();
        return t && t->ShownSideHasImage();
    };
    const auto backgroundHasPicture = [this] { return m_pWall && m_pWall->m_background.HasImage(); };
    const auto clipboardPicture = [] { return CClipboardFormats::Instance().HasPicture(); };

    // Pictures for one side of every selected tile, from a file (which 0 face, 1 marked face,
    // 2 cover) and from the clipboard.
    const UINT openIds[3] = {ID_OPEN_FACE_PICTURE, ID_OPEN_MARKED_PICTURE, ID_OPEN_COVER_PICTURE};
    const UINT pasteIds[3] = {ID_PASTE_FACE_PICTURE, ID_PASTE_MARKED_PICTURE, ID_PASTE_COVER_PICTURE};
    // The loop number is captured by value, so each handler keeps its own side; a reference would
    // dangle once the loop ends.
    for (int which = 0; which < 3; ++which) {
        OnCommand(openIds[which], [this, which] { OnSelectionPicture(which, false); });
        OnUpdate(openIds[which], [anyTile](CCmdUI* ui) { ui->Enable(anyTile()); });
        OnCommand(pasteIds[which], [this, which] { OnSelectionPicture(which, true); });
        OnUpdate(pasteIds[which], [anyTile](CCmdUI* ui) { ui->Enable(anyTile()); });
    }

    OnCommand(ID_TILE_OPEN_PICTURE, [this] { OnTileOpenPicture(); });
    OnUpdate(ID_TILE_OPEN_PICTURE, [oneTile](CCmdUI* ui) { ui->Enable(oneTile() != nullptr); });
    // The dialog works directly on the tile's picture, so the tile is redrawn after a cancel too.
    // ChangePictureAspect marks the document modified itself, and only when the fit really
    // changed.
    OnCommand(ID_TILE_PICTURE_ASPECT, [this] {
        if (tile* t = m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr) {
            ChangePictureAspect(t->GetFaceImage());
            t->Invalidate();
            UpdateStatus();
        }
    });
    OnUpdate(ID_TILE_PICTURE_ASPECT, [shownHasPicture](CCmdUI* ui) { ui->Enable(shownHasPicture()); });
    OnCommand(ID_TILE_REMOVE_PICTURE, [this] { OnTileRemovePicture(); });
    OnUpdate(ID_TILE_REMOVE_PICTURE, [shownHasPicture](CCmdUI* ui) { ui->Enable(shownHasPicture()); });

    OnCommand(ID_OPEN_BACKGROUND_PICTURE, [this] { OnBackgroundPicture(false); });
    // An empty rule never disables the command; OnBackgroundPicture returns by itself when there
    // is no page.
    OnUpdate(ID_OPEN_BACKGROUND_PICTURE, [](CCmdUI*) {});
    OnCommand(ID_PASTE_BACKGROUND_PICTURE, [this] { OnBackgroundPicture(true); });
    OnUpdate(ID_PASTE_BACKGROUND_PICTURE, [clipboardPicture](CCmdUI* ui) { ui->Enable(clipboardPicture()); });
    OnCommand(ID_COPY_BACKGROUND_PICTURE, [this] {
        if (m_pWall && m_pWall->m_background.HasImage())
            m_pWall->m_background.CopyToClipboard();
    });
    OnUpdate(ID_COPY_BACKGROUND_PICTURE,
             [backgroundHasPicture](CCmdUI* ui) { ui->Enable(backgroundHasPicture()); });
    // Only the page is tested here, since ChangePictureAspect returns at once for a background
    // without a picture.
    OnCommand(ID_BACKGROUND_PICTURE_ASPECT, [this] {
        if (!m_pWall)
            return;
        ChangePictureAspect(&m_pWall->m_background);
        m_bRenderWall = 1;
        UpdateStatus();
    });
    OnUpdate(ID_BACKGROUND_PICTURE_ASPECT,
             [backgroundHasPicture](CCmdUI* ui) { ui->Enable(backgroundHasPicture()); });
    OnCommand(ID_REMOVE_BACKGROUND_PICTURE, [this] { OnRemoveBackgroundPicture(); });
    OnUpdate(ID_REMOVE_BACKGROUND_PICTURE,
             [backgroundHasPicture](CCmdUI* ui) { ui->Enable(backgroundHasPicture()); });
    // The background colour has no update rule: the gallery is always usable.
    OnCommand(ID_BACKGROUND_COLOUR, [this] { OnBackgroundColour(); });

    OnCommand(ID_SET_AS_BACKGROUND, [this] { OnSetAsBackground(); });
    // The count is tested before front() is called, because front() on an empty list is undefined.
    OnUpdate(ID_SET_AS_BACKGROUND, [this](CCmdUI* ui) {
        ui->Enable(m_pWall && m_pWall->m_selectedObjects.size() == 1 &&
                   m_pWall->m_selectedObjects.front()->IsPicture());
    });
    OnCommand(ID_INSERT_FLOATING_PICTURE, [this] { InsertFloatingPicture(); });
    OnUpdate(ID_INSERT_FLOATING_PICTURE, [](CCmdUI*) {});
    OnCommand(ID_PASTE_FLOATING_PICTURE, [this] { PasteFloatingPicture(); });
    OnUpdate(ID_PASTE_FLOATING_PICTURE, [clipboardPicture](CCmdUI* ui) { ui->Enable(clipboardPicture()); });
    // Two commands without a control: one does nothing while a picture is on the clipboard, the
    // other does nothing at all; and one that never runs.
    OnCommand(ID_PICTURE_NOTHING, [] {});
    OnUpdate(ID_PICTURE_NOTHING, [clipboardPicture](CCmdUI* ui) { ui->Enable(clipboardPicture()); });
    OnCommand(ID_PICTURE_NOTHING_TOO, [] {});
    OnUpdate(ID_PICTURE_NOTHING_TOO, [](CCmdUI*) {});
    OnCommand(ID_PICTURE_NEVER, [] {});
    OnUpdate(ID_PICTURE_NEVER, [](CCmdUI* ui) { ui->Enable(false); });
    OnCommand(ID_EXPORT_PAGE_PICTURE, [this] { OnExportPagePicture(); });
}

// Loads one picture into a local object first and then hands it to the whole selection, so the
// file dialog and the fit question come once, however many tiles are selected. The tiles are
// untouched until the picture is known to be good.
void CZephkoraDoc::OnSelectionPicture(int which, bool fromClipboard) {
    if (!m_pWall || m_pWall->m_selectedTiles.isEmpty())
        return;
    CwImage picture;
    picture.SetFolder(m_strTempFolder);
    const bool taken = fromClipboard ? PastePictureInto(&picture) : OpenPictureFile(&picture);
    // Success alone does not prove there is a picture: both helpers also return true when the fit
    // question was cancelled and the former state came back. For this fresh object the former
    // state is empty, hence the second test.
    if (!taken || !picture.HasImage())
        return;
    CWallSelectionOps selection(*m_pWall);
    if (which == 0)
        selection.SetSelectionFaceImage(picture);
    else if (which == 1)
        selection.SetSelectionMarkedImage(picture);
    else
        selection.SetSelectionCoverImage(picture);
    m_pWall->InvalidateTiles();
    SetModifiedFlag();
    UpdateStatus();
}

// Works on a local picture like OnSelectionPicture, but shrinks it to the tile's size before it
// replaces what the tile shows.
void CZephkoraDoc::OnTileOpenPicture() {
    tile* t = m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr;
    if (!t)
        return;
    CwImage picture;
    picture.SetFolder(m_strTempFolder);
    if (!OpenPictureFile(&picture) || !picture.HasImage())
        return;
    // A tile never shows more pixels than its own rectangle holds.
    picture.ShrinkToFit(CRect(0, 0, t->GetRect()->Width(), t->GetRect()->Height()));
    CopyToShownSide(t, picture);
}

// Expects a valid tile and a current page and tests neither; OnTileOpenPicture has checked both
// before it calls this. The side gets its folder before the picture is copied into it.
void CZephkoraDoc::CopyToShownSide(tile* t, CwImage& picture) {
    CwImage* side = t->GetFaceImage();
    side->SetFolder(m_strTempFolder);
    side->CopyFrom(picture);
    t->Invalidate();
    m_pWall->InvalidateTiles();
    SetModifiedFlag();
    UpdateStatus();
}

// Returns early when the shown side is empty, so that a command without effect does not mark the
// document modified.
void CZephkoraDoc::OnTileRemovePicture() {
    tile* t = m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr;
    if (!t || !t->ShownSideHasImage())
        return;
    t->GetFaceImage()->Clear();
    t->Invalidate();
    SetModifiedFlag();
    UpdateStatus();
}

// Loads straight into the page's background instead of a local object. When a chosen file fails to
// load, OpenPictureFile puts the former picture back, so the early return needs no repair here.
void CZephkoraDoc::OnBackgroundPicture(bool fromClipboard) {
    if (!m_pWall)
        return;
    CwImage& background = m_pWall->m_background;
    if (background.GetFolder().isEmpty())
        background.SetFolder(m_strTempFolder);
    const bool taken = fromClipboard ? PastePictureInto(&background) : OpenPictureFile(&background);
    if (!taken)
        return;
    // No modified flag is set here: KeepFormerFit has already set it if the picture's file name
    // changed. After a cancelled fit question the page is still rendered again, which shows the
    // former picture.
    m_bRenderWall = 1;
    m_pWall->InvalidateTiles();
    UpdateStatus();
}

void CZephkoraDoc::OnRemoveBackgroundPicture() {
    if (!m_pWall || !m_pWall->m_background.HasImage())
        return;
    m_pWall->m_background.Clear();
    m_bRenderWall = 1;
    m_pWall->InvalidateTiles();
    SetModifiedFlag();
    UpdateStatus();
}

void CZephkoraDoc::OnBackgroundColour() {
    if (!m_pWall)
        return;
    // Choosing the colour the page already has ends here, before the background picture is
    // cleared, so that picture stays.
    const COLORREF chosen = Hosts().document.GetBackgroundColour();
    if (chosen == m_pWall->m_colour.GetColorRef())
        return;
    if (m_pWall->m_background.HasImage())
        m_pWall->m_background.Clear();
    // The new colour is stored before the shades are updated and the page is rendered, so that
    // both steps find it in place.
    m_pWall->m_colour.SetColorRef(chosen);
    m_pWall->UpdateAllShades();
    m_bRenderWall = 1;
    m_pWall->InvalidateTiles();
    SetModifiedFlag();
    UpdateStatus();
}

void CZephkoraDoc::OnSetAsBackground() {
    if (!m_pWall || m_pWall->m_selectedObjects.size() != 1 ||
        !m_pWall->m_selectedObjects.front()->IsPicture())
        return;
    // A second guard besides IsPicture(): the cast gives null for an object of another class, and
    // m_image is only reached through the right one.
    auto* object = dynamic_cast<CSketchImage*>(m_pWall->m_selectedObjects.front());
    if (!object)
        return;
    CwImage& source = object->m_image;
    // The object may hold only a file name so far, so its pixels are loaded before the bitmap is
    // taken.
    if (!source.IsLoaded())
        source.LoadPicture();
    // Held by value: QImage shares its pixels by reference count, so they outlive the object that
    // is deleted below.
    const QImage bitmap = source.GetHBITMAP();
    // An object whose picture cannot be read gives no background; it stays where it is.
    if (bitmap.isNull())
        return;
    CwImage& background = m_pWall->m_background;
    background.Clear();
    background.SetBitmap(bitmap);
    background.SetAspectMode(CwImage::AspectStretch);
    // The source is a reference into the selected object, so its file name must be read before the
    // next line deletes that object.
    background.SetFile(source.GetFileName());
    CWallDrawingOps(*m_pWall).DeleteSelectedSketchObjects();
    m_bRenderWall = 1;
    m_pWall->InvalidateTiles();
    SetModifiedFlag();
    UpdateStatus();
}

// Returns the new object, or null when there is no page drawing, the dialog is cancelled, or the
// file cannot be copied or decoded. The picture is loaded from a copy in the temporary folder, not
// from the chosen file.
CSketchObject* CZephkoraDoc::InsertFloatingPicture() {
    if (!m_pWall || !m_pWall->m_sketch)
        return nullptr;
    const QString filter = GetText(155) + QStringLiteral("|*.jpg;*.jpeg;*.bmp;*.gif;*.png||");
    CFileDialog dialog(true, QStringLiteral("*.*"), QString(), 2, filter, GetFirstView());
    if (dialog.DoModal() != IDOK)
        return nullptr;
    const QString chosen = dialog.GetPathName();

    CWaitCursor wait;
    // Counted only after the dialog was confirmed, so a cancel uses up no number. The number
    // serves both the file name and the position.
    const int k = ++Hosts().numbering.lastFloatingPicture;
    // A file of that name already there (an earlier picture of this activity) is kept: the copy
    // goes to the next free name, so no picture loses its file.
    QString copy =
        m_strTempFolder + QStringLiteral("~zkfloatimage") + IntToString(k) + QStringLiteral(".dat");
    // With k at 3 the names tried are ~zkfloatimage3.dat, then ~zkfloatimage3_1.dat,
    // ~zkfloatimage3_2.dat and so on, up to _9999.
    for (int extra = 1; QFileInfo::exists(copy) && extra < 10000; ++extra)
        copy = m_strTempFolder + QStringLiteral("~zkfloatimage") + IntToString(k) + u'_' +
               IntToString(extra) + QStringLiteral(".dat");
    // QFile::copy does not overwrite, so if the last name tried is taken as well, the insert fails
    // and the existing file is kept.
    if (!QFile::copy(chosen, copy))
        return nullptr;
    CSketchArea* layer = m_pWall->m_sketch.get();
    auto object = std::make_unique<CSketchImage>(layer);
    // From here on the copy exists on disk, so a picture that does not load must take its copy
    // with it.
    if (!object->LoadImage(copy) || !object->m_image.IsLoaded()) {
        QFile::remove(copy);
        return nullptr;
    }
    float w = float(object->m_image.GetWidth());
    float h = float(object->m_image.GetHeight());
    LimitFloatingSize(w, h);
    // Each number shifts the place by 6 across and 3 down, so that pictures do not cover each
    // other exactly: k = 1 gives 56, 53 and k = 2 gives 62, 56.
    object->SetPlacement(float(50 + 6 * k), float(50 + 3 * k), w, h);
    // The layer takes ownership here and the unique_ptr is empty afterwards; callers get a plain
    // pointer that they must not delete.
    CSketchObject* added = layer->AddObject(std::move(object));
    m_bRenderWall = 1;
    SetModifiedFlag();
    UpdateStatus();
    return added;
}

CSketchObject* CZephkoraDoc::PasteFloatingPicture() {
    // Raised before the checks, so a paste that fails also uses up a number and the next picture
    // lands one step further.
    const int k = ++Hosts().numbering.lastPastedPicture;
    if (!m_pWall || !m_pWall->m_sketch)
        return nullptr;
    CSketchArea* layer = m_pWall->m_sketch.get();
    auto object = std::make_unique<CSketchImage>(layer);
    object->m_image.SetFolder(m_strTempFolder);
    if (!object->m_image.PasteFromClipboard())
        return nullptr;
    // This limits the stored pixels, while LimitFloatingSize limits the size on the page: a
    // picture of 1024 by 768 after this step is placed at 640 by 480.
    object->m_image.ShrinkToFit(CRect(0, 0, 1024, 768));
    float w = float(object->m_image.GetWidth());
    float h = float(object->m_image.GetHeight());
    LimitFloatingSize(w, h);
    object->SetPlacement(float(100 + 6 * k), float(50 + 3 * k), w, h);
    CSketchObject* added = layer->AddObject(std::move(object));
    m_bRenderWall = 1;
    SetModifiedFlag();
    UpdateStatus();
    return added;
}

void CZephkoraDoc::OnExportPagePicture() {
    AppendToLog(QStringLiteral("Export Image to Clipboard"));
    // While voting the frame bitmap is taken, otherwise the page's own buffer. If that gives
    // nothing, the frame bitmap stands in, and if it is null too the clipboard is left as it was.
    QImage page;
    if (IsVoting())
        page = m_bmpFrame;
    else if (m_pWall)
        page = m_pWall->m_wallBuffer;
    if (page.isNull())
        page = m_bmpFrame;
    if (page.isNull())
        return;
    CwImage picture;
    picture.SetBitmap(page);
    picture.CopyToClipboard();
}
