// The creation wizard on an activity document: running it and taking over the pages it makes,
// Return to Wizard (the activity reopened in the wizard, its word lists read back from its tiles)
// and Convert (the activity rebuilt as another kind). Both work on a copy of the activity in a new
// document, so the activity they start from stays as it was; a cancelled wizard closes the copy.

#include "document/DocHost.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/MessageBox.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <array>

namespace {

// The wizard cannot reopen or convert an activity of a kind this version does not know.
constexpr int kTextUnknownWizardKind = 1926;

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

void CZephkoraDoc::RegisterWizardCommands() {
    OnCommand(ID_RETURN_TO_WIZARD, [this] { OnReturnToWizard(); });
    // Only a page the wizard made can go back to it.
    OnUpdate(ID_RETURN_TO_WIZARD,
             [this](CCmdUI* ui) { ui->Enable(m_pWall && m_pWall->GetType() != WizardKind::None); });
    OnCommand(ID_CONVERT, [this] { OnConvert(); });
}

void CZephkoraDoc::OnReturnToWizard() {
    AppendToLog(QStringLiteral("Return to Wizard"));
    // The wizard opens on the page's own kind; a page no kind made has nothing to go back to.
    if (!m_pWall || m_pWall->GetType() == WizardKind::None)
        return;
    // Its settings and its word lists are read the way of the record's kind.
    if (RefuseUnknownKind(m_pWall->GetType(), m_wizard.kind))
        return;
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
    if (m_wizard.kind == WizardKind::BlankGrid) {
        if (m_pWall)
            m_pWall->SetType(WizardKind::WordGrid);
        m_wizard.kind = WizardKind::WordGrid;
    }
    if (m_pWall)
        m_wizard.ReadEntriesFromWall(*m_pWall, PageList());
    if (CreateWithWizard(WizardOpenMode::Reopen)) {
        UpdateStatus();
        SetModifiedFlag();
    } else {
        OnCloseDocument();
    }
}

void CZephkoraDoc::OnConvert() {
    AppendToLog(QStringLiteral("Convert ZKF"));
    ConvertActivity(*this);
}

CZephkoraDoc* CZephkoraDoc::ConvertActivity(CZephkoraDoc& source) {
    // The conversion starts from the record's kind; a free or blank page starts as a word grid.
    if (source.m_pWall) {
        const WizardKind page = source.m_pWall->GetType();
        const bool startsAsWords = page == WizardKind::BlankGrid || page == WizardKind::None;
        if (RefuseUnknownKind(page, startsAsWords ? WizardKind::WordGrid : source.m_wizard.kind))
            return nullptr;
    }
    CZephkoraDoc* copy = DuplicateActivity(source);
    if (!copy)
        return nullptr;
    if (copy->m_pWall &&
        (copy->m_pWall->GetType() == WizardKind::BlankGrid || copy->m_pWall->GetType() == WizardKind::None)) {
        copy->m_pWall->SetType(WizardKind::WordGrid);
        copy->m_wizard.kind = WizardKind::WordGrid;
    }
    // The entries come from the activity that received the command.
    if (source.m_pWall)
        copy->m_wizard.ReadEntriesFromWall(*source.m_pWall, source.PageList());
    if (copy->CreateWithWizard(WizardOpenMode::Convert)) {
        copy->UpdateStatus();
        return copy;
    }
    copy->OnCloseDocument();
    return nullptr;
}

bool CZephkoraDoc::RefuseUnknownKind(WizardKind page, WizardKind record) {
    if (!IsUnknownKind(page) && !IsUnknownKind(record))
        return false;
    AppendToLog(QStringLiteral("Wizard kind unknown: page %1, record %2")
                    .arg(StoredValue(page))
                    .arg(StoredValue(record)));
    AfxMessageBox(kTextUnknownWizardKind, MB_OK | MB_ICONEXCLAMATION);
    return true;
}

QList<CWall*> CZephkoraDoc::PageList() const {
    QList<CWall*> pages;
    for (const std::unique_ptr<CWall>& page : m_pages)
        pages.append(page.get());
    return pages;
}

bool CZephkoraDoc::CreateWithWizard(WizardOpenMode mode, WizardKind firstKind) {
    // The untitled name only: a path without a folder would let Save write somewhere unasked.
    SetTitle(GetText(147));
    auto wall = std::make_unique<CWall>(m_strTempFolder);
    if (mode == WizardOpenMode::Reopen && m_pWall) {
        wall->m_scheme.CopyFrom(m_pWall->m_scheme);
        wall->SetType(m_pWall->GetType());
    }
    std::vector<std::unique_ptr<CWall>> generated;
    if (!Hosts().document.RunCreationWizard(*this, *wall, firstKind, mode, generated)) {
        // Cancelled, or no wizard to run: the document keeps its pages.
        SuspendInput();
        return false;
    }
    EndSequences();
    DeleteAllPages();
    m_pages.clear();
    // What undo could restore belonged to the pages just replaced.
    ClearUndoRedo();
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
    m_mode = m_wizard.GetInitialMode();
    Hosts().document.SelectTextStyle(m_pWall->m_scheme.m_shape);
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
    for (tile* t : wall.Tiles()) {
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
