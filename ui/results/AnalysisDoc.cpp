/*
 * Shows the analysis of one record set as a pair: a display (table, bars, pie or score
 * distribution) and a grouping (by item, by pupil or whole class). Commands change the pair,
 * FindShowable moves it to one the set can show, and ShowCombination brings list, receiver and
 * view into line. The set belongs to others: OnRecordSetDeleted drops the pointer, and CheckSet
 * closes the window when nothing is left to show. Closing sets m_bClosing at once and ends the
 * window later from the event loop, so a closing document can still be called. Growth counters
 * kept by question, pupil and class drive the chart animation.
 */
#include "ui/results/AnalysisDoc.h"

#include "platform/framework/DocTemplate.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/WinApp.h"
#include "results/Class.h"
#include "results/ListExport.h"
#include "results/PresentationExport.h"
#include "results/RecordSet.h"
#include "results/ResultsHost.h"
#include "results/SpreadsheetExport.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "ui/FrameApp.h"
#include "ui/results/AnalysisListCtrl.h"
#include "ui/results/AnalysisView.h"
#include "ui/results/CorrelationDlg.h"
#include "ui/results/RegistrationDoc.h"
#include "wall/Image.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// The size of the chart a copy puts on the clipboard.
constexpr int kCopyWidth = 1024;
constexpr int kCopyHeight = 768;

// The text of the CSV files' entry in the save dialog's filter.
constexpr int kTextCsvFilter = 162;

// Reads without enlarging the vector: a question or pupil that has no counter yet counts as 0, not
// grown at all.
int GrowthAt(const std::vector<int32_t>& values, int index) {
    return index >= 0 && index < int(values.size()) ? values[size_t(index)] : 0;
}

// Makes room on demand, with zeros: index 5 in a vector of 3 resizes it to 6. That resize can move
// the elements, so a returned pointer holds only until the next call on the same vector and must
// not be kept.
int32_t* GrowthSlot(std::vector<int32_t>& values, int index) {
    if (index < 0)
        return nullptr;
    if (index >= int(values.size()))
        values.resize(size_t(index) + 1, 0);
    return &values[size_t(index)];
}

} // namespace

CAnalysisDoc::CAnalysisDoc(const CDocHosts& hosts) : CVoteDoc(hosts) {
    RegisterCommands();
}

CAnalysisDoc::~CAnalysisDoc() = default;

QList<CAnalysisDoc*> CAnalysisDoc::OpenIn(const CDocTemplate* made) {
    QList<CAnalysisDoc*> open;
    if (made)
        for (CDocument* document : made->GetDocuments())
            if (auto* analysis = dynamic_cast<CAnalysisDoc*>(document))
                open.append(analysis);
    return open;
}

QList<CAnalysisDoc*> CAnalysisDoc::LiveDocuments() {
    return OpenIn(CFrameApp::Instance().GetAnalysisTemplate());
}

// Keeps to one live document per set: an open one is bound again with the new grouping and brought
// forward. One that is already closing is passed over, since its window is about to go, and a new
// document is made instead.
CAnalysisDoc* CAnalysisDoc::Show(CDocTemplate& made, CRecordSet* set, AnalysisGrouping grouping) {
    if (!set)
        return nullptr;
    for (CAnalysisDoc* open : OpenIn(&made))
        if (!open->m_bClosing && open->m_pSet == set) {
            // Binding can find the set empty and start the closing, so the flag is tested again
            // before the window is activated. The pointer returned may therefore belong to a
            // document that goes at the next turn of the event loop.
            open->SetResultSet(set, grouping);
            if (!open->m_bClosing)
                open->ActivateView();
            return open;
        }
    auto* document = dynamic_cast<CAnalysisDoc*>(made.OpenDocumentFile(QString(), false, true));
    if (document)
        document->SetResultSet(set, grouping);
    return document;
}

// Only the first open analysis follows the page, and only when it is bound to this very set; a
// further analysis window keeps its place.
void CAnalysisDoc::FollowPage(CRecordSet* set, int page) {
    const QList<CAnalysisDoc*> open = LiveDocuments();
    if (set && !open.isEmpty() && open.first()->m_pSet == set)
        open.first()->ShowQuestion(page);
}

bool CAnalysisDoc::OnNewDocument() {
    return CVoteDoc::OnNewDocument();
}

CAnalysisView* CAnalysisDoc::GetAnalysisView() const {
    for (CView* view : GetViews())
        if (auto* analysis = dynamic_cast<CAnalysisView*>(view))
            return analysis;
    return nullptr;
}

CInteractive* CAnalysisDoc::Session() const {
    return dynamic_cast<CInteractive*>(m_pSession);
}

CInterface* CAnalysisDoc::Receiver() const {
    const CInteractive* session = Session();
    return session ? session->GetCurrentReceiver() : nullptr;
}

bool CAnalysisDoc::IsFirstGenerationReceiver() const {
    const CInteractive* session = Session();
    return session && session->GetCurrentReceiver() &&
           session->GetReceiverModel() == CInteractive::kModelFirstGeneration;
}

// ===== the session's calls

void CAnalysisDoc::OnRecordSetDeleted(CRecordSet* set) {
    if (!set || set != m_pSet)
        return;
    // Nothing may reach the set from here on.
    m_pSet = nullptr;
    CloseLater();
}

void CAnalysisDoc::OnSessionTick() {
    if (CInterface* receiver = Receiver())
        receiver->DispatchReviewKeys(m_pSet, m_grouping, m_nQuestion, m_bMarkCorrect);
}

void CAnalysisDoc::UpdateReceiver() {
    CInteractive* session = Session();
    CInterface* receiver = Receiver();
    if (!session || !receiver || !session->IsReceiverConnected() || m_bClosing)
        return;
    // Every handset is given its review of this document's set as the window now shows it.
    receiver->SendReview(nullptr, m_pSet, m_grouping, m_nQuestion, m_bMarkCorrect);
}

// ===== binding

bool CAnalysisDoc::CanShowSet() const {
    // A set is worth showing only with at least one answer and at least one listed pupil. This is
    // the test without side effects, fit for command updates; CheckSet is the one that acts on the
    // result.
    return m_pSet && !m_bClosing && m_pSet->HasAnyAnswers() && ListedCount() > 0;
}

// More than a test: a bound set that has nothing to show makes this schedule the closing. Callers
// must leave at once on false. With no set bound, or with the closing already under way, it
// returns false and schedules nothing.
bool CAnalysisDoc::CheckSet() {
    if (!m_pSet || m_bClosing)
        return false;
    if (CanShowSet())
        return true;
    CloseLater();
    return false;
}

void CAnalysisDoc::CloseLater() {
    if (m_bClosing)
        return;
    // Set before the call is queued, so a second request in the same turn queues no second close
    // and the other methods stop using the set at once.
    m_bClosing = true;
    if (CAnalysisView* view = GetAnalysisView())
        view->KillTimer(kAnimationTimer);
    // The caller may be this document's own view (its timer or paint): the window goes once the
    // event loop is back, and only while the document still lives.
    QTimer::singleShot(0, qApp, [this, lifetime = std::weak_ptr<char>(m_lifetime)] {
        if (!lifetime.expired())
            OnCloseDocument();
    });
}

// Binds the document to a set, for a new window and for a reused one alike. A null set leaves the
// document unbound and open: CheckSet returns false without closing. The display stays as it was,
// unless the set cannot show it in the grouping asked for.
void CAnalysisDoc::SetResultSet(CRecordSet* set, AnalysisGrouping grouping) {
    // Nothing is no grouping to bind in.
    m_grouping = grouping == AnalysisGrouping::Nothing ? AnalysisGrouping::WholeClass : grouping;
    m_pSet = set;
    if (m_pSet)
        m_pSet->ComputeStatistics();
    if (!CheckSet())
        return;
    SetTitle(m_pSet->GetName());
    // A reused document starts over: first question, first pupil, and counters at zero so that the
    // charts grow again for the new set.
    m_nQuestion = 0;
    m_nPupil = 0;
    m_itemGrowth.clear();
    m_pupilGrowth.clear();
    m_nClassGrowth = 0;
    // False keeps the requested grouping and looks for another display first, so the caller gets
    // its grouping whenever the set can show it at all.
    FindShowable(false);
    if (ShowsTable()) {
        ShowList(true);
        RefreshTable();
    } else {
        ShowList(false);
    }
    // Done here for any receiver model, whereas ShowCombination goes through
    // RefreshFirstGeneration.
    RefreshResults();
    RedrawView();
}

// Leaves a showable pair alone; otherwise it keeps the half just chosen and changes the other.
// With displayChanged true and the score distribution chosen, it takes the first grouping in which
// the set can show scores; with false it keeps the grouping and takes the first display that fits.
void CAnalysisDoc::FindShowable(bool displayChanged) {
    if (!m_pSet || m_pSet->CanShow(m_grouping, m_display))
        return;
    if (displayChanged) {
        for (AnalysisGrouping grouping : kAnalysisGroupings)
            if (m_pSet->CanShow(grouping, m_display)) {
                m_grouping = grouping;
                return;
            }
    } else {
        for (AnalysisDisplay display : kAnalysisDisplays)
            if (m_pSet->CanShow(m_grouping, display)) {
                m_display = display;
                return;
            }
    }
    // Reached when the chosen half fits nothing: both halves may now change, and the first
    // showable pair wins, with displays tried in their listed order before groupings.
    for (AnalysisDisplay display : kAnalysisDisplays)
        for (AnalysisGrouping grouping : kAnalysisGroupings)
            if (m_pSet->CanShow(grouping, display)) {
                m_display = display;
                m_grouping = grouping;
                return;
            }
    // With no pair left, CurrentGrowth returns null, which ends the animation, DrawChart leaves a
    // white picture and UpdateStatus writes nothing.
    m_display = AnalysisDisplay::Nothing;
    m_grouping = AnalysisGrouping::Nothing;
}

// Brings the window into line with m_display and m_grouping, which the caller has already settled.
// The table is filled before its list is shown.
void CAnalysisDoc::ShowCombination() {
    if (ShowsTable()) {
        RefreshTable();
        ShowList(true);
    } else {
        ShowList(false);
    }
    RefreshFirstGeneration();
    RedrawView();
}

void CAnalysisDoc::ActivateView() {
    CAnalysisView* view = GetAnalysisView();
    if (!view)
        return;
    if (CMDIChildWnd* frame = view->GetParentFrame())
        frame->ActivateFrame();
}

// ===== navigation

int CAnalysisDoc::ItemCount() const {
    return m_pSet ? m_pSet->GetItemCount() : 0;
}

const CClass* CAnalysisDoc::Pupils() const {
    return m_pSet ? m_pSet->GetClassList() : nullptr;
}

int CAnalysisDoc::ListedCount() const {
    const CClass* pupils = Pupils();
    return pupils ? pupils->GetListedCount() : 0;
}

// Rests on the stored position alone and needs no set. In the whole class grouping there is no
// position, so both directions are off.
bool CAnalysisDoc::CanGoBack() const {
    return (m_grouping == AnalysisGrouping::ByItem && m_nQuestion > 0) ||
           (m_grouping == AnalysisGrouping::ByPupil && m_nPupil > 0);
}

bool CAnalysisDoc::CanGoForward() const {
    // Uses CanShowSet and not CheckSet, because a command update must not close the window. The
    // counts below come from the set: with 10 questions, moving on is possible up to index 8.
    if (!CanShowSet())
        return false;
    return (m_grouping == AnalysisGrouping::ByItem && m_nQuestion < ItemCount() - 1) ||
           (m_grouping == AnalysisGrouping::ByPupil && m_nPupil < ListedCount() - 1);
}

void CAnalysisDoc::GoFirst() {
    if (m_grouping == AnalysisGrouping::ByItem)
        m_nQuestion = 0;
    else if (m_grouping == AnalysisGrouping::ByPupil)
        m_nPupil = 0;
    EndChange();
}

void CAnalysisDoc::GoLast() {
    if (!CheckSet())
        return;
    // The lower bound matters for a count of 0, which would otherwise give position -1.
    if (m_grouping == AnalysisGrouping::ByItem)
        m_nQuestion = std::max(0, ItemCount() - 1);
    else if (m_grouping == AnalysisGrouping::ByPupil)
        m_nPupil = std::max(0, ListedCount() - 1);
    EndChange();
}

// At the first position the index stays put, but EndChange still runs and draws again.
void CAnalysisDoc::GoPrevious() {
    if (m_grouping == AnalysisGrouping::ByItem && m_nQuestion > 0)
        --m_nQuestion;
    else if (m_grouping == AnalysisGrouping::ByPupil && m_nPupil > 0)
        --m_nPupil;
    EndChange();
}

void CAnalysisDoc::GoNext() {
    if (!CheckSet())
        return;
    if (m_grouping == AnalysisGrouping::ByItem && m_nQuestion < ItemCount() - 1)
        ++m_nQuestion;
    else if (m_grouping == AnalysisGrouping::ByPupil && m_nPupil < ListedCount() - 1)
        ++m_nPupil;
    EndChange();
}

// The four moves end here, so table, receiver and chart follow the new position together. GoLast
// and GoNext skip it when CheckSet fails.
void CAnalysisDoc::EndChange() {
    if (ShowsTable())
        RefreshTable();
    RefreshFirstGeneration();
    RedrawView();
}

// Switches to the by item grouping only if the current display allows it. Unlike SetGrouping it
// does not look for another display; a request that does not fit is dropped and the window stays
// as it was.
void CAnalysisDoc::ShowQuestion(int item) {
    if (!m_pSet || m_bClosing || !m_pSet->CanShow(AnalysisGrouping::ByItem, m_display))
        return;
    m_grouping = AnalysisGrouping::ByItem;
    m_nQuestion = item;
    RedrawView();
}

// An index outside the set leaves the current question in place. The table is refreshed in either
// case, while grouping and display are not touched.
void CAnalysisDoc::GoToQuestion(int item) {
    if (!CheckSet())
        return;
    // Item 0 is a question like any other: the first.
    if (item >= 0 && item < ItemCount())
        m_nQuestion = item;
    RefreshTable();
}

// ===== displays and groupings

void CAnalysisDoc::SetDisplay(AnalysisDisplay display) {
    m_display = display;
    // True marks the display as the user's choice, so the grouping is the half that gives way;
    // SetGrouping passes false for the reverse.
    FindShowable(true);
    ShowCombination();
}

void CAnalysisDoc::SetGrouping(AnalysisGrouping grouping) {
    m_grouping = grouping;
    FindShowable(false);
    ShowCombination();
}

// Takes the pair without FindShowable: the table commands are enabled only while the set can show
// a table in that grouping.
void CAnalysisDoc::SetTable(AnalysisGrouping grouping) {
    m_display = AnalysisDisplay::Table;
    m_grouping = grouping;
    ShowCombination();
}

// Enables a display command even when the current grouping does not fit, because SetDisplay then
// moves to a grouping that does.
bool CAnalysisDoc::CanShowWithAnyGrouping(AnalysisDisplay display) const {
    return m_pSet &&
           std::any_of(kAnalysisGroupings.begin(), kAnalysisGroupings.end(),
                       [&](AnalysisGrouping grouping) { return m_pSet->CanShow(grouping, display); });
}

bool CAnalysisDoc::CanShowWithAnyDisplay(AnalysisGrouping grouping) const {
    // A set that can show bars in a grouping can show a pie in it too.
    const AnalysisDisplay asked[] = {AnalysisDisplay::Table, AnalysisDisplay::BarChart,
                                     AnalysisDisplay::ScoreDistribution};
    return m_pSet && std::any_of(std::begin(asked), std::end(asked),
                                 [&](AnalysisDisplay display) { return m_pSet->CanShow(grouping, display); });
}

// ===== drawing and animation

void CAnalysisDoc::RedrawView() {
    if (CAnalysisView* view = GetAnalysisView())
        view->Redraw();
}

void CAnalysisDoc::RefreshTable() {
    if (CAnalysisView* view = GetAnalysisView())
        view->RefreshTable();
}

void CAnalysisDoc::ShowList(bool show) {
    if (CAnalysisView* view = GetAnalysisView())
        view->ShowList(show);
}

int CAnalysisDoc::GetItemGrowth(int item) const {
    return GrowthAt(m_itemGrowth, item);
}

int CAnalysisDoc::GetPupilGrowth(int pupil) const {
    return GrowthAt(m_pupilGrowth, pupil);
}

// The counter depends on the grouping and position, not on the display: bars and pie of one
// question share it, so going from grown bars to the pie does not start the growth again. The
// pointer may lead into a vector and is for use at once.
int* CAnalysisDoc::CurrentGrowth() {
    switch (m_grouping) {
    case AnalysisGrouping::ByItem:
        return GrowthSlot(m_itemGrowth, m_nQuestion);
    case AnalysisGrouping::ByPupil:
        return GrowthSlot(m_pupilGrowth, m_nPupil);
    case AnalysisGrouping::WholeClass:
        return &m_nClassGrowth;
    default:
        return nullptr;
    }
}

// Draws off screen and then copies the finished picture to dc in one go. Since it calls CheckSet,
// painting can itself start the closing, which is one reason CloseLater waits for the event loop.
void CAnalysisDoc::DrawChart(QPainter& dc, const CRect& rect) {
    if (ShowsTable() || !CheckSet())
        return;
    if (rect.IsRectEmpty())
        return;
    // The bitmap is made anew only when the rectangle changes. What this saves is the allocation;
    // the chart itself is drawn afresh at each call.
    if (rect != m_chartRect || m_chartBitmap.isNull()) {
        m_chartRect = rect;
        m_chartBitmap = QImage(rect.Width(), rect.Height(), QImage::Format_ARGB32_Premultiplied);
    }
    // A chart that cannot be drawn leaves white, not what the memory held.
    m_chartBitmap.fill(Qt::white);
    {
        // The enclosing block ends this painter before the bitmap is drawn onto dc, so the drawing
        // is complete by then.
        QPainter memory(&m_chartBitmap);
        const CRect area(0, 0, rect.Width(), rect.Height());
        int* growth = CurrentGrowth();
        if (m_grouping == AnalysisGrouping::ByItem) {
            if (m_display == AnalysisDisplay::BarChart)
                m_pSet->DrawItemBars(memory, area, m_bShowFootnote != 0, m_bMarkCorrect != 0, m_nQuestion,
                                     growth);
            else if (m_display == AnalysisDisplay::PieChart)
                m_pSet->DrawItemPie(memory, area, m_bShowFootnote != 0, m_bMarkCorrect != 0, m_nQuestion,
                                    growth);
        } else if (m_grouping == AnalysisGrouping::ByPupil) {
            if (m_display == AnalysisDisplay::BarChart)
                m_pSet->DrawPupilBars(memory, area, m_nPupil, growth);
            else if (m_display == AnalysisDisplay::PieChart)
                m_pSet->DrawPupilPie(memory, area, m_nPupil, growth);
        } else if (m_grouping == AnalysisGrouping::WholeClass) {
            // The class charts use the pupil drawing methods with -1 in place of a pupil's
            // position.
            if (m_display == AnalysisDisplay::BarChart)
                m_pSet->DrawPupilBars(memory, area, -1, growth);
            else if (m_display == AnalysisDisplay::PieChart)
                m_pSet->DrawPupilPie(memory, area, -1, growth);
            else if (m_display == AnalysisDisplay::ScoreDistribution)
                m_pSet->DrawScoreDistribution(memory, area, growth);
        }
    }
    dc.drawImage(QPoint(0, 0), m_chartBitmap);
}

// Draws the current chart at another size through DrawChart, with the growth counter the view
// uses. In the table display, or when CheckSet fails, the picture stays white.
QImage CAnalysisDoc::RenderChart(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter dc(&picture);
    // The picture has its own bitmap: the view's cached one stays as it was.
    const QImage kept = m_chartBitmap;
    const CRect keptRect = m_chartRect;
    DrawChart(dc, CRect(0, 0, width, height));
    // DrawChart has put its own bitmap and rectangle in these members. Keeping the old image cost
    // no pixel copy, as QImage shares its data until one side writes.
    m_chartBitmap = kept;
    m_chartRect = keptRect;
    return picture;
}

// One animation tick. A changed set gets new statistics and a redraw first, and the growth waits
// for a later tick. Otherwise the current counter moves on until it is full at 100, after which
// ticks cause no more redraws.
void CAnalysisDoc::AnimateStep() {
    if (!m_pSet || m_bClosing)
        return;
    if (m_pSet->IsChanged()) {
        m_pSet->ComputeStatistics();
        RedrawView();
        return;
    }
    if (ShowsTable())
        return;
    int* growth = CurrentGrowth();
    if (!growth || *growth >= 100)
        return;
    *growth = std::min(100, *growth + kGrowthStep);
    RedrawView();
}

// Positions are shown counting from 1: index 2 of 10 questions is given as 3 and 10, and the whole
// class as 1 and 1. With no grouping the earlier status text stays.
void CAnalysisDoc::UpdateStatus() {
    if (!CheckSet())
        return;
    CResultsHost& host = GetResultsHost();
    if (m_grouping == AnalysisGrouping::ByItem)
        host.SetPageStatus(GetText(1617), m_nQuestion + 1, ItemCount());
    else if (m_grouping == AnalysisGrouping::ByPupil)
        host.SetPageStatus(GetText(131), m_nPupil + 1, ListedCount());
    else if (m_grouping == AnalysisGrouping::WholeClass)
        host.SetPageStatus(GetText(705), 1, 1);
}

// Does nothing unless the current receiver is a first-generation one, so moves and display changes
// refresh the results for that model alone.
void CAnalysisDoc::RefreshFirstGeneration() {
    if (IsFirstGenerationReceiver())
        RefreshResults();
}

CMFCListCtrl* CAnalysisDoc::TableList() const {
    const CAnalysisView* view = GetAnalysisView();
    return view ? view->GetListCtrl() : nullptr;
}

bool CAnalysisDoc::ClassHasPupils() const {
    return ListedCount() > 0;
}

// The exports read the list control itself, so they need the table on display and a view that has
// its list, as well as listed pupils.
bool CAnalysisDoc::CanExportTable() const {
    return ShowsTable() && ClassHasPupils() && TableList();
}

void CAnalysisDoc::CopyToClipboard() {
    // Qt stacks override cursors, so each one set needs one restore; a return added between the
    // two would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (ShowsTable()) {
        // The table as the list shows it: tab-separated text with an HTML form beside it.
        if (CMFCListCtrl* list = TableList())
            CopyListToClipboard(*list);
    } else {
        CwImage picture;
        picture.SetBitmap(RenderChart(kCopyWidth, kCopyHeight));
        picture.CopyToClipboard();
    }
    QApplication::restoreOverrideCursor();
}

void CAnalysisDoc::ExportTableToCsv() {
    CMFCListCtrl* list = TableList();
    if (!list || !CanExportTable())
        return;
    // False asks for a save dialog. The filter pairs a label with its pattern, separated by a bar,
    // and a double bar ends the list.
    CFileDialog dialog(false, QStringLiteral("*.csv"), QString(), OFN_OVERWRITEPROMPT,
                       GetText(kTextCsvFilter) + QStringLiteral("|*.csv||"), AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return;
    // A failed write has said so itself (text 140) and kept any earlier file.
    ExportListToCsv(*list, dialog.GetPathName());
}

void CAnalysisDoc::SendTableByEmail() {
    CMFCListCtrl* list = TableList();
    const QString address = GetResultsHost().GetAnalysisEmailText();
    // The checks come before the wait cursor is set, so leaving here has no cursor to restore.
    if (!list || !CanExportTable() || address.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The title is escaped because a set's name may hold characters that HTML reads as markup.
    QString html = QStringLiteral("<html><body><b>Analysis Export for ") + EscapeHtml(GetTitle()) +
                   QStringLiteral("</b>");
    AppendListAsHtmlTable(*list, html);
    html += QStringLiteral("</body></html>");
    // Message boxes of a failure are shown without the wait cursor.
    QApplication::restoreOverrideCursor();
    SendHtmlExport(html, address, QStringLiteral("~zkanalysis"));
}

namespace {
CRegistrationDoc* OpenRegister() {
    const QList<CRegistrationDoc*> open = CRegistrationDoc::LiveDocuments();
    return open.isEmpty() ? nullptr : open.first();
}
} // namespace

void CAnalysisDoc::ShowCorrelation() {
    CInteractive* session = Session();
    if (!session || !m_pSet || !m_pSet->IsChoiceSet())
        return;
    CCorrelationDlg dialog(*session, GetAnalysisView());
    // The set is given before DoModal, so the dialog already has it when it opens.
    dialog.SetPresetSet(m_pSet);
    dialog.DoModal();
}

// ===== commands

void CAnalysisDoc::RegisterCommands() {
    // Pairs commands with update handlers that decide when they are enabled and ticked. The
    // lambdas hold this document's pointer, so they must not be run after it has gone.
    OnCommand(ID_PAGE_FIRST, [this] { GoFirst(); });
    OnCommand(ID_PAGE_PREVIOUS, [this] { GoPrevious(); });
    OnCommand(ID_PAGE_LAST, [this] { GoLast(); });
    OnCommand(ID_PAGE_NEXT, [this] { GoNext(); });
    for (UINT id : {ID_PAGE_FIRST, ID_PAGE_PREVIOUS})
        OnUpdate(id, [this](CCmdUI* ui) { ui->Enable(CanGoBack()); });
    for (UINT id : {ID_PAGE_LAST, ID_PAGE_NEXT})
        OnUpdate(id, [this](CCmdUI* ui) { ui->Enable(CanGoForward()); });

    const struct {
        UINT id;
        AnalysisDisplay display;
    } displays[] = {{ID_ANALYSIS_BARS, AnalysisDisplay::BarChart},
                    {ID_ANALYSIS_PIE, AnalysisDisplay::PieChart},
                    {ID_ANALYSIS_SCORES, AnalysisDisplay::ScoreDistribution}};
    for (const auto& d : displays) {
        // Copied into a local so that each lambda captures its own value; the array ends with this
        // method, long before the handlers run.
        const AnalysisDisplay display = d.display;
        OnCommand(d.id, [this, display] { SetDisplay(display); });
        OnUpdate(d.id, [this, display](CCmdUI* ui) {
            ui->Enable(CanShowWithAnyGrouping(display));
            ui->SetCheck(m_display == display ? 1 : 0);
        });
    }

    const struct {
        UINT id;
        AnalysisGrouping grouping;
    } tables[] = {{ID_ANALYSIS_TABLE_BY_QUESTION, AnalysisGrouping::ByItem},
                  {ID_ANALYSIS_TABLE_BY_PUPIL, AnalysisGrouping::ByPupil},
                  {ID_ANALYSIS_TABLE_CLASS, AnalysisGrouping::WholeClass}};
    for (const auto& t : tables) {
        const AnalysisGrouping grouping = t.grouping;
        OnCommand(t.id, [this, grouping] { SetTable(grouping); });
        OnUpdate(t.id, [this, grouping](CCmdUI* ui) {
            ui->Enable(m_pSet && m_pSet->CanShow(grouping, AnalysisDisplay::Table));
            // The tick needs the table as well as the grouping. With a table by question, both
            // this command and the plain by question one below are ticked.
            ui->SetCheck(ShowsTable() && m_grouping == grouping ? 1 : 0);
        });
    }

    const struct {
        UINT id;
        AnalysisGrouping grouping;
    } groupings[] = {{ID_ANALYSIS_BY_QUESTION, AnalysisGrouping::ByItem},
                     {ID_ANALYSIS_BY_PUPIL, AnalysisGrouping::ByPupil},
                     {ID_ANALYSIS_CLASS, AnalysisGrouping::WholeClass}};
    for (const auto& g : groupings) {
        const AnalysisGrouping grouping = g.grouping;
        OnCommand(g.id, [this, grouping] { SetGrouping(grouping); });
        OnUpdate(g.id, [this, grouping](CCmdUI* ui) {
            ui->Enable(CanShowWithAnyDisplay(grouping));
            ui->SetCheck(m_grouping == grouping ? 1 : 0);
        });
    }

    OnCommand(ID_ANALYSIS_MARK_CORRECT, [this] {
        m_bMarkCorrect = m_bMarkCorrect ? 0 : 1;
        // Marking also goes into the review sent to the handsets, so the receiver may need
        // refreshing; the footnote below affects the drawing alone and only redraws.
        RefreshFirstGeneration();
        RedrawView();
    });
    OnUpdate(ID_ANALYSIS_MARK_CORRECT, [this](CCmdUI* ui) {
        ui->Enable(true);
        ui->SetCheck(m_bMarkCorrect ? 1 : 0);
    });
    OnCommand(ID_ANALYSIS_FOOTNOTE, [this] {
        m_bShowFootnote = m_bShowFootnote ? 0 : 1;
        RedrawView();
    });
    OnUpdate(ID_ANALYSIS_FOOTNOTE, [this](CCmdUI* ui) {
        ui->Enable(true);
        ui->SetCheck(m_bShowFootnote ? 1 : 0);
    });

    const struct {
        UINT id;
        int option;
    } options[] = {
        {ID_ANALYSIS_TABLE_OPTION_0, 0}, {ID_ANALYSIS_TABLE_OPTION_1, 1}, {ID_ANALYSIS_TABLE_OPTION_2, 2}};
    for (const auto& o : options) {
        const int option = o.option;
        OnCommand(o.id, [this, option] {
            // The choice is kept whatever is on display, but the table is filled again only in the
            // whole class grouping, the one in which the update handler enables these options.
            m_nTableOption = option;
            if (ShowsTable() && m_grouping == AnalysisGrouping::WholeClass)
                RefreshTable();
        });
        OnUpdate(o.id, [this, option](CCmdUI* ui) {
            ui->Enable(ShowsTable() && m_grouping == AnalysisGrouping::WholeClass);
            ui->SetCheck(m_nTableOption == option ? 1 : 0);
        });
    }

    OnCommand(ID_ANALYSIS_CORRELATION, [this] {
        if (!m_pSet || !m_pSet->IsChoiceSet())
            return;
        ShowCorrelation();
    });
    OnUpdate(ID_ANALYSIS_CORRELATION, [this](CCmdUI* ui) { ui->Enable(m_pSet && m_pSet->IsChoiceSet()); });
    OnCommand(ID_ANALYSIS_WORD_FREQUENCY, [this] {
        if (m_pSet && m_pSet->SupportsTextFrequency())
            GetResultsHost().ShowTextFrequency(m_pSet);
    });
    OnUpdate(ID_ANALYSIS_WORD_FREQUENCY,
             [this](CCmdUI* ui) { ui->Enable(m_pSet && m_pSet->SupportsTextFrequency()); });

    OnCommand(ID_EDIT_COPY, [this] { CopyToClipboard(); });
    OnUpdate(ID_EDIT_COPY, [](CCmdUI* ui) { ui->Enable(true); });
    // The analysis pastes nothing.
    OnUpdate(ID_EDIT_PASTE, [](CCmdUI* ui) { ui->Enable(false); });

    OnCommand(ID_ANALYSIS_TO_SPREADSHEET, [this] {
        if (!m_pSet || !m_pSet->SupportsSpreadsheetExport())
            return;
        const CClass* pupils = Pupils();
        ExportSetToSpreadsheet(pupils ? pupils->m_name : QString(), m_pSet);
    });
    OnUpdate(ID_ANALYSIS_TO_SPREADSHEET, [this](CCmdUI* ui) {
        // While a close is pending the set may still be bound, so the flag is what disables the
        // export in that time.
        ui->Enable(m_pSet && !m_bClosing && m_pSet->SupportsSpreadsheetExport());
    });
    OnCommand(ID_ANALYSIS_TO_PRESENTATION, [this] {
        if (m_pSet && m_pSet->SupportsPresentationExport())
            ExportSetToPresentation(m_pSet);
    });
    OnUpdate(ID_ANALYSIS_TO_PRESENTATION, [this](CCmdUI* ui) {
        ui->Enable(m_pSet && !m_bClosing && m_pSet->SupportsPresentationExport());
    });
    OnCommand(ID_ANALYSIS_CSV_EXPORT, [this] { ExportTableToCsv(); });
    OnUpdate(ID_ANALYSIS_CSV_EXPORT, [this](CCmdUI* ui) { ui->Enable(CanExportTable()); });
    // The address box: typing in it runs nothing.
    OnCommand(ID_ANALYSIS_EMAIL_BOX, [] {});
    OnUpdate(ID_ANALYSIS_EMAIL_BOX, [](CCmdUI* ui) { ui->Enable(true); });
    OnCommand(ID_ANALYSIS_EMAIL_EXPORT, [this] { SendTableByEmail(); });
    OnUpdate(ID_ANALYSIS_EMAIL_EXPORT, [this](CCmdUI* ui) {
        // The address is read from the host at each update, so the command follows what is typed
        // in the box.
        ui->Enable(CanExportTable() && !GetResultsHost().GetAnalysisEmailText().isEmpty());
    });

    // The analysis itself is never stored: Save and Save As act on the open class register.
    OnCommand(ID_FILE_SAVE, [] {
        // The register is looked up when the command runs, not when it is registered, so one
        // opened or closed in the meantime is taken into account. With several open, the first is
        // used.
        if (CRegistrationDoc* reg = OpenRegister())
            reg->OnFileSave();
    });
    OnCommand(ID_FILE_SAVE_AS, [] {
        if (CRegistrationDoc* reg = OpenRegister())
            reg->OnFileSaveAs();
    });
    for (UINT id : {ID_FILE_SAVE, ID_FILE_SAVE_AS})
        OnUpdate(id, [](CCmdUI* ui) { ui->Enable(OpenRegister() != nullptr); });
}
