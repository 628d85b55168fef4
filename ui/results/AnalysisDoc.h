#pragma once
// The analysis window's document: one result set of the session (not owned) shown as an animated
// chart or as a table, grouped by item (question), by pupil or for the whole class. It is never
// stored; it closes itself when the session deletes its set, when the set has no answers left or
// when the class has no listed pupils. While it is the active document and no game runs, the
// pupils page through their own results of the set on their handsets.

#include "document/VoteDoc.h"
#include "platform/Geometry.h"
#include "results/AnalysisDisplay.h"

#include <QImage>
#include <QList>

#include <cstdint>
#include <memory>
#include <vector>

class CAnalysisView;
class CClass;
class CDocTemplate;
class CInteractive;
class CInterface;
class CMFCListCtrl;
class CRecordSet;
class QPainter;

class CAnalysisDoc : public CVoteDoc {
public:
    // The view's animation timer.
    static constexpr UINT kAnimationTimer = 123;
    static constexpr UINT kAnimationMs = 20;
    // How much a chart grows per animation step, in percent of its full size.
    static constexpr int kGrowthStep = 3;

    explicit CAnalysisDoc(const CDocHosts& hosts);
    ~CAnalysisDoc() override;

    // The analysis documents open in the template, oldest first; none without a template.
    static QList<CAnalysisDoc*> OpenIn(const CDocTemplate* made);
    // Those of the application's analysis template.
    static QList<CAnalysisDoc*> LiveDocuments();
    // The set's open analysis of the template bound again in the grouping and brought forward, or
    // a new document of the template bound to it; null when none could be made.
    static CAnalysisDoc* Show(CDocTemplate& made, CRecordSet* set, AnalysisGrouping grouping);
    // The activity moved to a page: the first open analysis, when it shows the set, shows the
    // page's item.
    static void FollowPage(CRecordSet* set, int page);

    bool OnNewDocument() override;
    // Nothing is ever stored.
    bool ReadDocument(QIODevice&) override { return false; }
    bool WriteDocument(QIODevice&) override { return false; }
    bool IsModified() const override { return false; }

    // --- the session's calls ---
    // The set is going: when it is the one shown, the window closes.
    void OnRecordSetDeleted(CRecordSet* set) override;
    bool IsResultsDocument() const override { return true; }
    bool IsAnalysisDoc() const override { return true; }
    bool StopGame(int flag) override { return false; }
    // The session's tick while this document is active: the handsets' review keys go to the
    // receiver for the set, the grouping, the item and the mark-correct flag.
    void OnSessionTick() override;
    // The connected receiver shows every handset its review of the set.
    void UpdateReceiver() override;
    void UpdateSession() { OnSessionTick(); }
    void RefreshResults() { UpdateReceiver(); }

    // --- binding and navigation ---
    // Binds the set (statistics brought up to date) in a grouping; the window closes instead when
    // the set has no answers or the class no listed pupils.
    void SetResultSet(CRecordSet* set, AnalysisGrouping grouping);
    // Brings the document's view to the front.
    void ActivateView();
    // Grouped by item, on the item, when the set can show items in the current display.
    void ShowQuestion(int item);
    // The item (0 the first) becomes the current one; an item out of range is passed over.
    void GoToQuestion(int item);
    // Draws the view again and, while it is active, updates the page status.
    void RedrawView();
    // The current chart into rect of dc (nothing for the table).
    void DrawChart(QPainter& dc, const CRect& rect);
    // The chart as a picture of the given size, drawn complete at the current growth.
    QImage RenderChart(int width, int height);
    // One 20 ms animation step.
    void AnimateStep();
    // The main window's page status: the item, the pupil or the class shown.
    void UpdateStatus();
    // True while a set with answers is bound and the class has listed pupils; otherwise the
    // window closes (the animation stops at once, the close follows from the event loop) and
    // false.
    bool CheckSet();
    // The same question without closing anything.
    bool CanShowSet() const;

    // --- getters for the view and the table's header ---
    AnalysisDisplay GetDisplay() const { return m_display; }
    AnalysisGrouping GetGrouping() const { return m_grouping; }
    int GetQuestionIndex() const { return m_nQuestion; }
    int GetPupilIndex() const { return m_nPupil; }
    int GetTableOption() const { return m_nTableOption; }
    CRecordSet* GetResultSet() const { return m_pSet; }
    bool GetShowFootnote() const { return m_bShowFootnote != 0; }
    bool GetMarkCorrect() const { return m_bMarkCorrect != 0; }
    // The animation progress of an item, of a listed pupil and of the class charts.
    int GetItemGrowth(int item) const;
    int GetPupilGrowth(int pupil) const;
    int GetClassGrowth() const { return m_nClassGrowth; }
    // True once the window is closing (it shows and answers nothing more).
    bool IsClosing() const { return m_bClosing; }

    // The document's analysis view, or null.
    CAnalysisView* GetAnalysisView() const;

private:
    void RegisterCommands();
    // The session's engine and its current receiver, or null.
    CInteractive* Session() const;
    CInterface* Receiver() const;
    bool IsFirstGenerationReceiver() const;
    // After a change: the first-generation handsets shown again.
    void RefreshFirstGeneration();
    // The class whose pupils answered the set: the set's list's; null without one.
    const CClass* Pupils() const;
    // The item or pupil count that the navigation walks (0 for the class).
    int ItemCount() const;
    int ListedCount() const;
    // Enables the first/previous and last/next commands.
    bool CanGoBack() const;
    bool CanGoForward() const;
    void GoFirst();
    void GoLast();
    void GoPrevious();
    void GoNext();
    // After a navigation, display or grouping change: the table refreshed when shown, the
    // first-generation handsets refreshed, and the view drawn again.
    void EndChange();
    // The first combination the set can show: after a display change each grouping with it;
    // after a grouping change (or when binding) each display with it; then any pair.
    void FindShowable(bool displayChanged);
    // Shows or hides the table for the display, refreshes the handsets and redraws.
    void ShowCombination();
    void SetDisplay(AnalysisDisplay display);
    void SetGrouping(AnalysisGrouping grouping);
    void SetTable(AnalysisGrouping grouping);
    bool CanShowWithAnyGrouping(AnalysisDisplay display) const;
    bool CanShowWithAnyDisplay(AnalysisGrouping grouping) const;
    bool ShowsTable() const { return m_display == AnalysisDisplay::Table; }
    // The chart as a 1024 x 768 picture, or the table as text, on the clipboard.
    void CopyToClipboard();
    // The view's table list, or null.
    CMFCListCtrl* TableList() const;
    bool ClassHasPupils() const;
    // The table is shown and the class has pupils.
    bool CanExportTable() const;
    // The table to a CSV file the teacher chooses.
    void ExportTableToCsv();
    // The table as an HTML page to the address of the ribbon's box, through the web service.
    void SendTableByEmail();
    // The correlation dialog on the set, modal over the view.
    void ShowCorrelation();
    // The growth value of the chart shown now.
    int* CurrentGrowth();
    void RefreshTable();
    void ShowList(bool show);
    // Closes the window from the event loop (never under a caller that still uses it).
    void CloseLater();

    // --- fields ---
    QImage m_chartBitmap;
    CRect m_chartRect;
    AnalysisDisplay m_display = AnalysisDisplay::BarChart;
    AnalysisGrouping m_grouping = AnalysisGrouping::WholeClass;
    int32_t m_nQuestion = 0;
    int32_t m_nPupil = 0;
    // One growth value per item and per listed pupil, grown as the indexes are reached.
    std::vector<int32_t> m_itemGrowth;
    std::vector<int32_t> m_pupilGrowth;
    int32_t m_nClassGrowth = 0;
    int32_t m_nTableOption = 1;
    int32_t m_bShowFootnote = 0;
    int32_t m_bMarkCorrect = 1;
    CRecordSet* m_pSet = nullptr;
    bool m_bClosing = false;
    // Gone with the document: a close asked for later learns whether the document is still there.
    std::shared_ptr<char> m_lifetime = std::make_shared<char>();
};
