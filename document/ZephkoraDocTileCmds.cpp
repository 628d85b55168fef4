// The remaining tile commands: which sound a selected tile plays for a click, a mark or a
// show/hide (a built-in effect or a sound file taken into the activity), the shape of the tile
// just drawn out, sorting tiles into their cells by text or number, a tile's link, Return to
// Wizard and Convert, and the update rules of a few commands whose actions live elsewhere
// (print, and the buttons that only open a menu).

#include "document/DocHost.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/View.h"
#include "services/AppServices.h"
#include "services/TextHelpers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallSelection.h"

#include <array>

namespace {

void Log(const QString& text) {
    if (CAppServices* app = CAppServices::Instance())
        app->WriteLog(text, 1);
}

// The cells of the tiles that a sort would move, to tell whether it moved any.
QList<std::pair<int, int>> Cells(const CWall& wall) {
    QList<std::pair<int, int>> cells;
    for (const tile* t : wall.m_tiles)
        cells.append({t->m_column, t->m_row});
    return cells;
}

// The number at the start of a text: an optional sign and digits, anything else ends it; no
// digits give 0. Large numbers saturate: they only need to fall outside 0..99.
int LeadingNumber(const QString& text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(value * 10 + (text[i].unicode() - u'0'), 1000000);
    return negative ? -value : value;
}

QString TrimSpaces(const QString& text) {
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace

void CZephkoraDoc::RegisterTileCommands() {
    // --- sounds ---
    OnCommandRange(ID_SOUND_DEFAULT, ID_SOUND_DEFAULT + kBuiltInSoundCommands - 1,
                   [this](UINT id) { OnSoundNumber(int(id - ID_SOUND_DEFAULT)); });
    const std::array<std::pair<UINT, int>, 3> events = {
        {{ID_SOUND_ON_CLICK, 0}, {ID_SOUND_ON_MARK, 1}, {ID_SOUND_ON_SHOW, 2}}};
    for (const auto& [id, event] : events) {
        // Which sound the next choice sets; nothing on the page changes.
        OnCommand(id, [this, event = event] { m_nSoundEvent = event; });
        OnUpdate(id, [this, event = event](CCmdUI* ui) { ui->SetCheck(m_nSoundEvent == event ? 1 : 0); });
    }
    OnCommand(ID_SOUND_FILE, [this] { OnSoundFile(); });
    // The button only opens the list of sounds.
    OnCommand(ID_SOUND_MENU, [] {});
    OnUpdate(ID_SOUND_MENU,
             [this](CCmdUI* ui) { ui->Enable(m_pWall && !m_pWall->m_selectedTiles.isEmpty()); });

    // --- the shape of the tile just drawn out ---
    OnCommandRange(ID_NEW_TILE_SHAPE, ID_NEW_TILE_SHAPE + kShapeCommands - 1,
                   [this](UINT id) { OnNewTileShape(int(id - ID_NEW_TILE_SHAPE)); });
    OnUpdateRange(ID_NEW_TILE_SHAPE, ID_NEW_TILE_SHAPE + kShapeCommands - 1, [this](CCmdUI* ui) {
        const bool alive = m_pNewTile && m_pWall && m_pWall->m_tiles.contains(m_pNewTile);
        ui->SetCheck(alive && m_pNewTile->m_shape == int(ui->m_nID - ID_NEW_TILE_SHAPE) ? 1 : 0);
    });

    // --- sorting ---
    const auto sameSpans = [this](CCmdUI* ui) {
        ui->Enable(m_pWall && CWallSelectionOps(*m_pWall).TilesHaveSameSpan() != 0);
    };
    OnCommand(ID_SORT_BY_TEXT, [this] { OnSortTiles(true); });
    OnUpdate(ID_SORT_BY_TEXT, sameSpans);
    OnCommand(ID_SORT_BY_NUMBER, [this] { OnSortTiles(false); });
    OnUpdate(ID_SORT_BY_NUMBER, sameSpans);
    OnCommand(ID_SORT_ROWS, [this] { m_nReorderKey = 1; });
    OnUpdate(ID_SORT_ROWS, [this](CCmdUI* ui) { ui->SetCheck(m_nReorderKey == 1 ? 1 : 0); });
    OnCommand(ID_SORT_COLUMNS, [this] { m_nReorderKey = 2; });
    OnUpdate(ID_SORT_COLUMNS, [this](CCmdUI* ui) { ui->SetCheck(m_nReorderKey == 2 ? 1 : 0); });
    OnCommand(ID_SORT_DESCENDING, [this] { m_bReorderDescending = m_bReorderDescending ? 0 : 1; });
    OnUpdate(ID_SORT_DESCENDING, [this](CCmdUI* ui) { ui->SetCheck(m_bReorderDescending ? 1 : 0); });

    // --- links ---
    OnCommand(ID_LINK_SET, [this] { OnLinkSet(); });
    OnUpdate(ID_LINK_SET, [this](CCmdUI* ui) { ui->Enable(CanSetLink()); });
    OnCommand(ID_LINK_REMOVE, [this] { OnLinkRemove(); });
    OnUpdate(ID_LINK_REMOVE, [this](CCmdUI* ui) {
        const tile* t = m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr;
        ui->Enable(t && t->HasLink());
    });

    // --- the wizard ---
    OnCommand(ID_RETURN_TO_WIZARD, [this] { OnReturnToWizard(); });
    // Only a page the wizard made can go back to it.
    OnUpdate(ID_RETURN_TO_WIZARD, [this](CCmdUI* ui) { ui->Enable(m_pWall && m_pWall->GetType() != -1); });
    OnCommand(ID_CONVERT, [this] { OnConvert(); });

    // --- commands whose actions live elsewhere ---
    OnUpdate(ID_FILE_PRINT, [](CCmdUI* ui) { ui->Enable(true); });
    // The status bar's page and grid buttons only open their menus.
    OnCommand(8457, [] {});
    OnCommand(8458, [] {});
}

// --- sounds ---

void CZephkoraDoc::OnSoundNumber(int number) {
    if (!m_pWall)
        return;
    if (CWallSelectionOps(*m_pWall).SetSelectionSound(m_nSoundEvent, number) > 0)
        SetModifiedFlag();
}

void CZephkoraDoc::OnSoundFile() {
    const QString filter = GetText(156) + QStringLiteral("|*.wav;*.mp3||");
    CFileDialog dialog(true, QStringLiteral("*.*"), QString(), OFN_OVERWRITEPROMPT, filter, GetFirstView());
    if (dialog.DoModal() != IDOK)
        return;
    // A file refused (too big, another kind, not readable) leaves the tiles as they were; the
    // import has told the teacher why.
    const int number = ImportSoundFile(dialog.GetPathName());
    if (number < 0)
        return;
    // The sound is now part of the activity even when no tile was selected.
    SetModifiedFlag();
    if (m_pWall)
        CWallSelectionOps(*m_pWall).SetSelectionSound(m_nSoundEvent, number);
}

// --- shapes ---

void CZephkoraDoc::OnNewTileShape(int shape) {
    // The tile just drawn out, even while another tile is selected; none when it left the page.
    if (!m_pNewTile || !m_pWall || !m_pWall->m_tiles.contains(m_pNewTile))
        return;
    if (m_pNewTile->m_shape != shape)
        SetModifiedFlag();
    m_pNewTile->m_shape = BYTE(shape);
    m_pNewTile->Invalidate();
    UpdateStatus();
}

// --- sorting ---

void CZephkoraDoc::OnSortTiles(bool byText) {
    if (!m_pWall)
        return;
    const QList<std::pair<int, int>> before = Cells(*m_pWall);
    CWallSelectionOps(*m_pWall).ReorderSelectedTiles(m_nReorderKey, m_bReorderDescending != 0, byText);
    if (Cells(*m_pWall) == before)
        return;
    SetModifiedFlag();
    m_bRenderWall = 1;
    UpdateStatus();
}

// --- links ---

bool CZephkoraDoc::CanSetLink() const {
    const tile* t = m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr;
    if (!t || CDocumentHost::Instance().GetLinkText().isEmpty())
        return false;
    // The link is shown in place of the cover text: a tile with its own cover text keeps it.
    return t->HasLink() || t->m_coverText.isEmpty();
}

void CZephkoraDoc::OnLinkSet() {
    if (!CanSetLink())
        return;
    tile* t = m_pWall->GetSingleSelectedTile();
    const QString link = CDocumentHost::Instance().GetLinkText();
    if (t->m_link != link)
        SetModifiedFlag();
    t->m_link = link;
    t->Invalidate();
    RedrawNow();
}

void CZephkoraDoc::OnLinkRemove() {
    tile* t = m_pWall ? m_pWall->GetSingleSelectedTile() : nullptr;
    if (!t || !t->HasLink())
        return;
    t->m_link.clear();
    t->Invalidate();
    SetModifiedFlag();
    RedrawNow();
}

// --- the wizard ---

void CZephkoraDoc::OnReturnToWizard() {
    Log(QStringLiteral("Return to Wizard"));
    if (ConfirmStopSession())
        return;
    // The wizard works on a copy: the activity it started from stays as it was.
    CZephkoraDoc* copy = DuplicateActivity(*this);
    if (!copy)
        return;
    if (copy->m_pWall)
        ReadWizardLists(*copy->m_pWall, copy->m_wizard);
    copy->ReopenInWizard();
}

void CZephkoraDoc::ReopenInWizard() {
    if (m_wizard.kind == 0) {
        if (m_pWall)
            m_pWall->SetType(1);
        m_wizard.kind = 1;
    }
    if (CreateWithWizard(1)) {
        UpdateStatus();
        SetModifiedFlag();
    } else {
        OnCloseDocument();
    }
}

void CZephkoraDoc::OnConvert() {
    Log(QStringLiteral("Convert ZKF"));
    CZephkoraDoc* copy = DuplicateActivity(*this);
    if (!copy)
        return;
    if (copy->m_pWall && (copy->m_pWall->GetType() == 0 || copy->m_pWall->GetType() == -1)) {
        copy->m_pWall->SetType(1);
        copy->m_wizard.kind = 1;
    }
    if (copy->CreateWithWizard(2))
        copy->UpdateStatus();
    else
        copy->OnCloseDocument();
}

bool CZephkoraDoc::CreateWithWizard(BYTE how) {
    // The untitled name only: a path without a folder would let Save write somewhere unasked.
    SetTitle(GetText(147));
    auto wall = std::make_unique<CWall>(m_strTempFolder);
    if (how == 1 && m_pWall) {
        wall->m_scheme.CopyFrom(m_pWall->m_scheme);
        wall->SetType(m_pWall->GetType());
    }
    const int firstKind = how >= 100 ? int(how) - 100 : -1;
    std::vector<std::unique_ptr<CWall>> generated;
    if (!CDocumentHost::Instance().RunCreationWizard(*this, *wall, firstKind, how, generated)) {
        // Cancelled, or no wizard to run: the document keeps its pages.
        SuspendInput();
        return false;
    }
    DeleteAllPages();
    m_pages.clear();
    if (!generated.empty()) {
        for (std::unique_ptr<CWall>& page : generated)
            m_pages.push_back(std::move(page));
    } else {
        m_pages.push_back(std::move(wall));
    }
    m_nPage = 0;
    m_pWall = m_pages.front().get();
    for (const std::unique_ptr<CWall>& page : m_pages) {
        page->UpdateAllShades();
        page->m_folder = m_strTempFolder;
    }
    m_nMode = m_wizard.GetInitialMode();
    CDocumentHost::Instance().SelectTextStyle(m_pWall->m_scheme.m_shape);
    SyncMarginSlider();
    SetModifiedFlag();
    SyncRibbonToSelection();
    NameNewActivity();
    SuspendInput();
    return true;
}

void CZephkoraDoc::ReadWizardLists(CWall& wall, CWizardSettings& settings) {
    if (!settings.entryText.isEmpty() || !settings.entryText2.isEmpty())
        return;
    std::array<QString, 100> questions, answers;
    for (tile* t : wall.m_tiles) {
        if (t->m_code == 201 || t->m_code == 202) {
            const int n = LeadingNumber(t->m_faceText);
            if (n < 0 || n > 99)
                continue;
            // The question reads on along the row (201) or down the column (202) to the first
            // empty cell, and is kept as the tile's cover text; a cover text already there is
            // the question.
            if (t->m_coverText.isEmpty()) {
                QString question = t->m_markedText;
                // A tile wider or taller than one cell is read once, however many cells it covers.
                const tile* last = t;
                for (int step = 1;; ++step) {
                    const int column = t->m_code == 201 ? t->m_column + step : t->m_column;
                    const int row = t->m_code == 202 ? t->m_row + step : t->m_row;
                    if (column > 39 || row > 39)
                        break;
                    const tile* next = wall.GetTileAt(column, row);
                    if (!next)
                        break;
                    if (next != last)
                        question += next->m_markedText;
                    last = next;
                }
                t->m_coverText = question;
            }
            questions[size_t(n)] = t->m_coverText;
        } else if (!t->m_faceText.isEmpty() && t->m_faceText.contains(u')')) {
            const qsizetype cut = t->m_faceText.indexOf(u')');
            const int n = LeadingNumber(t->m_faceText.left(cut));
            if (n >= 0 && n <= 99)
                answers[size_t(n)] = TrimSpaces(t->m_faceText.mid(cut + 1));
        }
    }
    for (size_t n = 0; n < questions.size(); ++n) {
        if (questions[n].isEmpty())
            continue;
        settings.entryText += questions[n] + QStringLiteral("\r\n");
        settings.entryText2 +=
            (answers[n].isEmpty() ? QStringLiteral("###") : answers[n]) + QStringLiteral("\r\n");
    }
}
