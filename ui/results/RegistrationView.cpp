/*
 * Shows the pupils of a class as rows of one list control and keeps those rows in step with the
 * class and its result sets. Rebuild is the full path: it empties the list, sets the columns of a
 * layout and hands over to RefreshRows, which adds, fills and drops rows. Each row carries its
 * pupil's pointer as item data, and this pointer ties row and pupil together. A pupil's changed
 * flag asks for its texts to be written again and is cleared once they are. The list exists only
 * after OnInitialUpdate.
 */
#include "ui/results/RegistrationView.h"
#include "platform/framework/WaitCursor.h"
#include "services/CommandIds.h"

#include "platform/drawing/Fonts.h"
#include "results/Class.h"
#include "results/RecordSet.h"
#include "results/ResultsHost.h"
#include "results/Student.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/ChipPictures.h"
#include "session/Interactive.h"
#include "ui/results/HeaderCtrls.h"
#include "ui/results/RegListCtrl.h"
#include "ui/results/RegistrationDoc.h"

#include <QGuiApplication>
#include <QHash>
#include <QResizeEvent>
#include <QSet>

#include <vector>

namespace {

// The register's font: "Tahoma" (or its stand-in) at a pixel height, normal weight.
QFont RegisterFont(int pixels) {
    RegisterFontSubstitutes();
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

CRegistrationView::CRegistrationView(QWidget* parent) : CView(parent) {
    BuildChipImages();
    m_smallFont = RegisterFont(16);
    m_largeFont = RegisterFont(28);
    const struct {
        UINT id;
        RegisterLayout layout;
    } layouts[] = {{ID_REGISTER_LAYOUT_CHIPS, RegisterLayout::ChipIcons},
                   {ID_REGISTER_LAYOUT_GAME, RegisterLayout::GameResults},
                   {ID_REGISTER_LAYOUT_NAMES, RegisterLayout::NamesAndResults}};
    // Each handler keeps its own copy of the layout, because the table is gone once the
    // constructor returns.
    for (const auto& l : layouts)
        OnCommand(l.id, [this, layout = l.layout] {
            // Choosing the layout already shown does nothing, which spares the list being emptied
            // and filled again.
            if (GetLayout() != layout)
                Rebuild(layout);
        });
}

CRegistrationView::~CRegistrationView() = default;

// Null without a document and also when the document is of another class, so callers test the
// result.
CRegistrationDoc* CRegistrationView::GetDocument() const {
    return dynamic_cast<CRegistrationDoc*>(CView::GetDocument());
}

CClass* CRegistrationView::GetClass() const {
    const CRegistrationDoc* doc = GetDocument();
    return doc ? doc->Class() : nullptr;
}

CInteractive* CRegistrationView::GetSession() const {
    const CRegistrationDoc* doc = GetDocument();
    return doc ? doc->Session() : nullptr;
}

// The document's layout wins over m_layout. Rebuild writes both, so they agree after it has run.
RegisterLayout CRegistrationView::GetLayout() const {
    const CRegistrationDoc* doc = GetDocument();
    return doc ? doc->GetColumnLayout() : m_layout;
}

void CRegistrationView::BuildChipImages() {
    // Pictures are drawn by the chip when a row first shows them, not as one strip up front.
    for (CImageList* images : {&m_smallChips, &m_largeChips}) {
        // The sizes must match the icon widths that ApplyImageList sets, 20 and 50.
        const int size = images == &m_smallChips ? 20 : 50;
        images->Create(size, size, ILC_COLOR24, kChipPictureCount, 0);
        images->SetSource(kChipPictureCount, [size](int index) { return ChipPicture(index, size); });
    }
}

int CRegistrationView::GetChipImage(const CStudent* pupil) {
    if (!pupil || !pupil->m_chip)
        return 0;
    return ChipPictureIndex(pupil->m_chip->m_handset, CChip::Of(pupil->m_chip)->m_colour);
}

// Each byte is shifted down and masked: 0x0A1BFF03 gives 0x0A, 0x1B, 0xFF and 0x03, hence
// "a.1b.ff.3". Hexadecimal digits hold no "%", so the chained arg calls cannot mistake an inserted
// byte for a place marker.
QString CRegistrationView::FormatAddress(uint32_t address) {
    if (address == 0)
        return {};
    return QStringLiteral("%1.%2.%3.%4")
        .arg((address >> 24) & 0xFF, 0, 16)
        .arg((address >> 16) & 0xFF, 0, 16)
        .arg((address >> 8) & 0xFF, 0, 16)
        .arg(address & 0xFF, 0, 16);
}

void CRegistrationView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    // Both copies of the layout go back to None, so that GetLayout gives the same answer with or
    // without a document until Rebuild stores the new one.
    if (CRegistrationDoc* doc = GetDocument())
        doc->SetColumnLayout(RegisterLayout::None);
    m_layout = RegisterLayout::None;
    // The list is made once; a later initial update reuses it and only rebuilds its contents.
    if (!m_pList) {
        m_pList = new CRegListCtrl(this, this);
        // The image lists are members of this view, so the list control is told to share them and
        // not to own them.
        m_pList->Create(WS_VISIBLE | WS_BORDER | LVS_SMALLICON | LVS_SINGLESEL | LVS_SHAREIMAGELISTS,
                        CRect(0, 0, width(), height()), this, kListId);
        m_pList->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        m_pList->GetRegHeader()->SetDocument(GetDocument());
    }
    Rebuild(RegisterLayout::NamesAndResults);
    if (CRegistrationDoc* doc = GetDocument())
        doc->SetSignInMode(SignInMode::Idle);
}

void CRegistrationView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    // A resize can come before OnInitialUpdate has made the list. An empty size is passed over and
    // the list keeps its last rectangle.
    if (m_pList && width() > 0 && height() > 0)
        m_pList->MoveWindow(CRect(0, 0, width(), height()));
}

// Acts on whether an activated view is given, not on the activate flag. Changes to the result sets
// are picked up here, since each set has its own column and a new column needs a rebuild, not a
// row refresh.
void CRegistrationView::OnActivateView(bool activate, CView* activated, CView* deactivated) {
    if (activated) {
        GetResultsHost().OnViewActivated();
        CInteractive* session = GetSession();
        if (session && session->TakeSetsChanged()) {
            if (CRegistrationDoc* doc = GetDocument())
                doc->RebuildView();
            else
                Rebuild(GetLayout() == RegisterLayout::None ? RegisterLayout::NamesAndResults : GetLayout());
        }
        GetResultsHost().SetProgress(QString(), -1);
    }
    CView::OnActivateView(activate, activated, deactivated);
}

// Reads the layout through GetLayout, so Rebuild has to store the new one before calling this.
// Both picture sizes go into the small image slot, because that is the one the small-icon and
// report styles draw from.
void CRegistrationView::ApplyImageList() {
    if (!m_pList)
        return;
    const bool large = GetLayout() != RegisterLayout::NamesAndResults;
    m_pList->SetImageList(large ? &m_largeChips : &m_smallChips, LVSIL_SMALL);
    m_pList->SetIconWidth(large ? 50 : 20);
}

void CRegistrationView::Rebuild(RegisterLayout layout) {
    if (!m_pList)
        return;
    CWaitCursor wait;
    CRegistrationDoc* doc = GetDocument();
    // An open cell edit is ended while its row and column still exist.
    m_pList->EndEdit();
    m_pList->GetRegHeader()->SetLayout(layout);
    m_pList->GetRegHeader()->HidePopup();
    // The game results take the handsets off their sign-in screens (the rows it refreshes are
    // made again below).
    if (layout == RegisterLayout::GameResults && doc)
        doc->SetSignInMode(SignInMode::Idle);
    // Rows go first: columns are then taken from and added to an empty list, which is much
    // cheaper.
    m_pList->DeleteAllItems();
    m_pList->DeleteAllColumns();
    if (layout == RegisterLayout::ChipIcons) {
        // The first argument is the style bits to clear and the second those to set. The icon
        // layout has no columns; the report branch below clears the automatic arrangement again.
        m_pList->ModifyStyle(LVS_TYPEMASK, LVS_AUTOARRANGE | LVS_SMALLICON);
        m_pList->setFont(m_largeFont);
    } else {
        m_pList->ModifyStyle(LVS_AUTOARRANGE | LVS_TYPEMASK, LVS_REPORT);
        m_pList->setFont(layout == RegisterLayout::GameResults ? m_largeFont : m_smallFont);
        // All columns are left-aligned; a wide list takes them in one change.
        std::vector<CMFCListCtrl::ColumnInfo> columns;
        // The order must match the cells FillRow makes for this layout: display name, score,
        // answers.
        if (layout == RegisterLayout::GameResults) {
            columns = {{GetText(126), LVCFMT_LEFT, 350},
                       {GetText(161), LVCFMT_LEFT, 80},
                       {GetText(1619), LVCFMT_LEFT, 500}};
        } else {
            // FillRow, FillAllRows and CanEditCell rely on this order. Five fixed columns come
            // first, so result set n is column 5 + n; the third set (n = 2) is column 7.
            columns = {{GetText(171), LVCFMT_LEFT, 160},
                       {GetText(168), LVCFMT_LEFT, 100},
                       {GetText(169), LVCFMT_LEFT, 100},
                       {GetText(1137), LVCFMT_LEFT, 125},
                       {QStringLiteral("MAC"), LVCFMT_LEFT, 70}};
            if (CInteractive* session = GetSession()) {
                std::vector<CRecordSet*> sets;
                sets.reserve(size_t(session->GetResultSetCount()));
                for (int n = 0; n < session->GetResultSetCount(); ++n) {
                    CRecordSet* set = session->GetResultSetAt(n);
                    sets.push_back(set);
                    // A missing set still gets a column, with an empty title, so that the sets
                    // after it keep their place.
                    columns.push_back({set ? set->GetName() : QString(), LVCFMT_LEFT, 140});
                }
                // The sets' statistics are computed in one call before any row is filled; the
                // figures of a single pupil follow with each cell.
                CRecordSet::ComputeStatistics(sets);
            }
        }
        m_pList->InsertColumns(0, columns);
    }

    // The layout is stored before the images and rows are made, since both read it through
    // GetLayout. Stored later, the rows would get the cells of the previous layout.
    if (doc)
        doc->SetColumnLayout(layout);
    m_layout = layout;
    ApplyImageList();
    // The list is empty at this point, so this adds a row for every pupil.
    RefreshRows(-1);

    // The game results list the highest correct count first; the other layouts keep the class's
    // order.
    if (layout == RegisterLayout::GameResults)
        m_pList->SortItems([this](LPARAM a, LPARAM b) { return m_pList->OnCompareItems(a, b); });
    // The new columns already reflect the current sets, so a pending change is taken and dropped.
    // Left standing, it would cause a second rebuild at the next activation.
    if (CInteractive* session = GetSession())
        session->TakeSetsChanged();
    m_pList->GetRegHeader()->viewport()->update();
}

// The argument is a pupil's index in the class. It equals the row number except in the game
// results, which are sorted and so go their own way.
void CRegistrationView::RefreshRows(int row) {
    CClass* pupils = GetClass();
    if (!m_pList || !pupils)
        return;
    if (GetLayout() == RegisterLayout::GameResults) {
        RefreshScoreRows(row);
        return;
    }
    const int count = pupils->GetStudentCount();
    // Row i shows pupil i; a row showing another pupil (the class was sorted, a pupil removed) is
    // filled again.
    const auto refresh = [&](int i) {
        CStudent* pupil = pupils->GetStudent(i);
        if (!pupil)
            return;
        if (i >= m_pList->GetItemCount()) {
            InsertRow(pupil, i);
            return;
        }
        // The pointer test catches rows that moved without their pupil changing. With pupils A, B,
        // C and B removed, row 1 still holds B while pupil 1 is C, so it is filled with C; row 2
        // is then surplus and is deleted.
        if (pupil->IsChanged() || m_pList->GetItemData(i) != reinterpret_cast<LPARAM>(pupil))
            FillRow(pupil, i);
    };
    if (row < 0) {
        // Only an empty list takes the bulk path. The loop after it then finds nothing to do,
        // except where a row could not be added.
        if (m_pList->GetItemCount() == 0 && GetLayout() == RegisterLayout::NamesAndResults)
            FillAllRows();
        for (int i = 0; i < count; ++i)
            refresh(i);
        // Rows of pupils the class no longer has go.
        while (m_pList->GetItemCount() > count)
            m_pList->DeleteItem(m_pList->GetItemCount() - 1);
    } else if (row < count) {
        refresh(row);
    }
}

// Relies on RefreshRows having checked the list and the class. Rows are refreshed where they
// stand; the sorting is done by Rebuild after this returns.
void CRegistrationView::RefreshScoreRows(int index) {
    CClass* pupils = GetClass();
    // A pupil without a row is added at the end, never written over another pupil's row.
    const auto refresh = [this](CStudent* pupil, int at) {
        if (at < 0)
            InsertRow(pupil, m_pList->GetItemCount());
        else if (pupil->IsChanged())
            FillRow(pupil, at);
    };
    if (index >= 0) {
        // The index only picks the pupil; the row is looked up, as sorting may have put it
        // anywhere.
        if (CStudent* pupil = pupils->GetStudent(index))
            refresh(pupil, FindPupilRow(pupil));
        return;
    }
    QSet<LPARAM> inClass;
    for (int i = 0; i < pupils->GetStudentCount(); ++i)
        inClass.insert(reinterpret_cast<LPARAM>(pupils->GetStudent(i)));
    // Rows of pupils the class no longer has go first, so that no row stands for two pupils.
    for (int r = m_pList->GetItemCount() - 1; r >= 0; --r)
        if (!inClass.contains(m_pList->GetItemData(r)))
            m_pList->DeleteItem(r);
    // Built after the deletions, which shift row numbers. It stays valid in the loop below because
    // new rows are added at the end, and it spares a scan of the list for every pupil.
    QHash<LPARAM, int> rowOf;
    for (int r = 0; r < m_pList->GetItemCount(); ++r)
        rowOf.insert(m_pList->GetItemData(r), r);
    for (int i = 0; i < pupils->GetStudentCount(); ++i)
        if (CStudent* pupil = pupils->GetStudent(i))
            refresh(pupil, rowOf.value(reinterpret_cast<LPARAM>(pupil), -1));
}

CStudent* CRegistrationView::GetRowPupil(int row) const {
    const CClass* pupils = GetClass();
    if (!m_pList || !pupils || row < 0 || row >= m_pList->GetItemCount())
        return nullptr;
    // The row may still name a pupil the class no longer holds: it is only compared until the class
    // knows it.
    auto* pupil = reinterpret_cast<CStudent*>(m_pList->GetItemData(row));
    return pupil && pupils->IndexOf(pupil) >= 0 ? pupil : nullptr;
}

// Compares pointers without following them, so a row whose pupil has left the class does no harm
// to the search.
int CRegistrationView::FindPupilRow(const CStudent* pupil) const {
    if (!m_pList || !pupil)
        return -1;
    const LPARAM data = reinterpret_cast<LPARAM>(pupil);
    for (int r = 0; r < m_pList->GetItemCount(); ++r)
        if (m_pList->GetItemData(r) == data)
            return r;
    return -1;
}

// Needs an empty list and the names and results columns in place, as it inserts from row 0 and
// writes all cells of a row at once.
void CRegistrationView::FillAllRows() {
    CClass* pupils = GetClass();
    CInteractive* session = GetSession();
    const int count = pupils ? pupils->GetStudentCount() : 0;
    const int sets = session ? session->GetResultSetCount() : 0;
    // The cells are worked out a set at a time for every pupil, not a pupil at a time for every
    // set: a set's answers stay in the cache while its column is made, which for a large class
    // with many sets is many times faster. The rows then show what FillRow would show.
    std::vector<QStringList> cells(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CStudent* pupil = pupils->GetStudent(i);
        QStringList& row = cells[size_t(i)];
        // Five fixed cells and one for each set: with 4 sets a row has 9.
        row.reserve(5 + sets);
        row << pupil->GetDisplayName() << pupil->GetForename() << pupil->GetSurname() << pupil->GetCode()
            << FormatAddress(pupil->m_handsetAddress);
    }
    for (int n = 0; n < sets; ++n) {
        CRecordSet* set = session->GetResultSetAt(n);
        for (int i = 0; i < count; ++i) {
            CStudent* pupil = pupils->GetStudent(i);
            if (!set || pupil->IsVacant()) {
                // The empty cell is still added; without it the pupil's later results would slide
                // one column to the left.
                cells[size_t(i)] << QString();
                continue;
            }
            // Computed just before the text is made, because figures such as m_correct sit on the
            // pupil, which all the sets share.
            set->ComputePupilStats(*pupil);
            cells[size_t(i)] << set->FormatPupilAnswers(*pupil);
        }
    }
    for (int i = 0; i < count; ++i) {
        CStudent* pupil = pupils->GetStudent(i);
        const int at = m_pList->InsertItem(i, QString(), GetChipImage(pupil));
        // A pupil whose row could not be added keeps its changed flag, and the loop in RefreshRows
        // tries again afterwards.
        if (at < 0)
            continue;
        m_pList->SetItemData(at, reinterpret_cast<LPARAM>(pupil));
        m_pList->SetItemTexts(at, 0, cells[size_t(i)]);
        pupil->ClearChanged();
    }
}

void CRegistrationView::InsertRow(CStudent* pupil, int row) {
    if (!m_pList || !pupil)
        return;
    // The row actually given is used from here on, not the one asked for.
    const int at = m_pList->InsertItem(row, QString(), GetChipImage(pupil));
    if (at < 0)
        return;
    m_pList->SetItemData(at, reinterpret_cast<LPARAM>(pupil));
    FillRow(pupil, at);
}

void CRegistrationView::FillRow(CStudent* pupil, int row) {
    if (!m_pList || !pupil || row < 0 || row >= m_pList->GetItemCount())
        return;
    // Binds the row to this pupil, which is how a row that showed another pupil changes hands.
    m_pList->SetItemData(row, reinterpret_cast<LPARAM>(pupil));
    QStringList cells;
    // The chip icon layout stops at this cell; the other two add theirs in the order of Rebuild's
    // columns.
    cells << pupil->GetDisplayName();
    const RegisterLayout layout = GetLayout();
    CInteractive* session = GetSession();
    if (layout == RegisterLayout::NamesAndResults) {
        cells << pupil->GetForename() << pupil->GetSurname() << pupil->GetCode()
              << FormatAddress(pupil->m_handsetAddress);
        const int sets = session ? session->GetResultSetCount() : 0;
        const bool vacant = pupil->IsVacant();
        for (int n = 0; n < sets; ++n) {
            CRecordSet* set = session->GetResultSetAt(n);
            if (vacant || !set) {
                cells << QString();
                continue;
            }
            set->ComputePupilStats(*pupil);
            cells << set->FormatPupilAnswers(*pupil);
        }
    } else if (layout == RegisterLayout::GameResults) {
        CRecordSet* game = session ? session->GetGameResultSet() : nullptr;
        QString score;
        QString answers;
        if (game) {
            game->ComputePupilStats(*pupil);
            // The count is read after ComputePupilStats, so it belongs to the game. A vacant place
            // is left blank unless it has correct answers to show.
            if (!pupil->IsVacant() || pupil->m_correct > 0) {
                // The display mode belongs to the set, not to this row, so it is saved, switched
                // for the two texts and put back. A return in between would leave the set in the
                // wrong mode for its other users.
                const ResultDisplay mode = game->GetDisplayMode();
                game->SetDisplayMode(ResultDisplay::Score);
                score = game->FormatPupilAnswers(*pupil);
                game->SetDisplayMode(ResultDisplay::Text);
                answers = game->FormatPupilAnswers(*pupil);
                game->SetDisplayMode(mode);
            }
        }
        // Added even when empty, so that texts left from an earlier filling are overwritten.
        cells << score << answers;
    }
    m_pList->SetItemTexts(row, 0, cells);
    SetRowImage(row, GetChipImage(pupil));
    // Cleared last: the early return above leaves the flag set, and the pupil is then still due
    // for a refresh.
    pupil->ClearChanged();
}

// An item that already has the right picture is not touched.
void CRegistrationView::SetRowImage(int row, int image) {
    if (m_pList->GetItemImage(row) != image)
        m_pList->SetItemImage(row, image);
}

// Column numbers follow the order set in Rebuild. Forename, surname and code can be edited, while
// the result columns, from 5 on, cannot.
bool CRegistrationView::CanEditCell(int row, int column) const {
    if (GetLayout() != RegisterLayout::NamesAndResults || !m_pList || row < 0 ||
        row >= m_pList->GetItemCount())
        return false;
    const CClass* pupils = GetClass();
    switch (column) {
    case 0:
        // The display name takes an edit only under name style 0.
        return pupils && pupils->m_nameStyle == 0;
    case 1:
    case 2:
    case 3:
        return true;
    case 4: {
        // The address can be edited only while the pupil holds no chip. A row whose pupil has left
        // the class gives null here and so refuses the edit.
        const CStudent* pupil = GetRowPupil(row);
        return pupil && !pupil->m_chip;
    }
    default:
        return false;
    }
}
