// The analysis window in the main window: opened by the application on a set of the session,
// reused for the same set, following the activity's page, closed when the session deletes its
// set; the enable and check rule of every command of its ribbon tabs through the real command
// routing; the chart copied as a 1024 x 768 picture; the table copied, saved as CSV and sent by
// e-mail through the web service; and a screenshot of each display of a quiz under
// test-output/results.

#include "ViewTestSupport.h"

#include "platform/framework/CommandRouter.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MessageBox.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/ClassRecordFile.h"
#include "results/Record.h"
#include "results/ResultsHost.h"
#include "results/TextSet.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "session/Interactive.h"
#include "support/RecordingHttpServer.h"
#include "ui/FloatToolBar.h"
#include "ui/MainFrameInput.h"
#include "ui/MainFrameResultsHost.h"
#include "ui/SidePanes.h"
#include "ui/ZephkoraStatusBar.h"
#include "ui/framework/RibbonControls.h"
#include "ui/results/AnalysisDoc.h"
#include "ui/results/AnalysisListCtrl.h"
#include "ui/results/AnalysisView.h"
#include "ui/results/CorrelationDlg.h"
#include "ui/results/RegistrationDoc.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace {

// Builds result sets with predictable answers, hands them to the session and drives the analysis
// window over them by command ids through the router. The session owns a set while the test keeps
// a bare pointer to it, and the fixture's teardown closes the windows before the sets go. Running
// a command and asking for its state are separate steps; the outcome is then read from the
// document, the clipboard, written files, recorded web requests or grabbed pictures. Dialogs are
// answered by handlers or timers set up before the command that opens them.
template <class Set>
std::unique_ptr<Set> MakeChoiceSet(const QString& name, int items, int pupils, int options = 4) {
    auto set = std::make_unique<Set>(name);
    for (int i = 0; i < items; ++i) {
        auto record = std::make_unique<CRecord>();
        record->m_question = QStringLiteral("Which planet is number %1?").arg(i + 3);
        record->m_optionCount = options;
        // The names repeat after five, so a record with more than five options would hold equal
        // texts under different indexes.
        for (int o = 0; o < options; ++o)
            record->m_options << QStringList{"Mercury", "Venus", "Earth", "Mars", "Jupiter"}.at(o % 5);
        // The right answer moves with the item: with four options items 0 to 3 have the answers 0
        // to 3, and item 4 starts again at 0.
        record->m_correctIndex = i % options;
        for (int p = 0; p < pupils; ++p) {
            CRecordEntry& entry = record->GetEntry(p);
            // The remainder runs from 0 to options, and taking one off makes -1 stand for no
            // answer. With four options, item 0 gives pupil 0 the index -1, pupil 1 gets 7 % 5 - 1
            // = 1 (Venus), pupil 2 gets 3, pupil 3 gets 0, pupil 4 gets 2 and pupil 5 is back at
            // -1. Eight pupils thus cover each option and the missing answer, and tests rely on
            // these values.
            entry.m_answerIndex = (p * 7 + i * 3) % (options + 1) - 1;
            entry.m_answerText =
                entry.m_answerIndex >= 0 ? record->m_options.at(entry.m_answerIndex) : QString();
            // A pupil without an answer must carry kNoTime along with the empty text. The others
            // differ by 300 for each place in the class: pupil 1 has 1800 and pupil 7 has 3600.
            entry.m_responseTime =
                entry.m_answerIndex >= 0 ? uint32_t(1500 + 300 * p) : CRecordEntry::kNoTime;
        }
        set->AppendRecord(std::move(record));
    }
    return set;
}

// The base class has already built the application and the frame when this constructor runs, and
// it destroys them after this destructor. What is added here, the session link, the analysis
// template and the named pupils, is therefore set up last and taken down first.
struct AnalysisWindow : ViewFixture {
    AnalysisWindow() : ViewFixture(true) {
        frame->AttachSession(&app.m_session);
        app.SetAnalysisTemplate(app.MakeAnalysisTemplate(app.DocumentHostsFor(*frame)));
        const QStringList names{"Ada", "Ben", "Cleo", "Dev", "Eli", "Fay", "Gus", "Hana"};
        for (int i = 0; i < names.size(); ++i) {
            app.m_classList.GetStudent(i)->SetForename(names.at(i));
            app.m_classList.GetStudent(i)->SetSurname(QStringLiteral("Stone"));
        }
        // The display names are brought up to date after the forenames and surnames have been set,
        // and the listed pupils are rebuilt after that. A test that changes a forename later calls
        // the first of these again before it shows a table.
        app.m_classList.UpdateAllDisplayNames();
        app.m_classList.RebuildListed();
    }
    ~AnalysisWindow() {
        // The order matters: the documents that show the sets close first, the deferred deletes
        // run while the sets still exist, then the session drops its sets, and the frame lets go
        // of the session last. The base destructor deletes the frame after this.
        app.CloseAllDocuments(false);
        // The template goes before the session's sets.
        app.SetAnalysisTemplate(nullptr);
        FlushDeletes();
        app.m_session.RemoveAllResultSets();
        frame->AttachSession(nullptr);
    }

    // A set of the session, as a game leaves it.
    template <class Set> Set* Add(std::unique_ptr<Set> set) {
        // The pointer is taken before the move, which leaves the unique_ptr empty. It stays valid
        // until the session removes the set, so a test may use it for comparing and renaming but
        // must not delete it.
        Set* added = set.get();
        app.m_session.AddResultSet(std::move(set));
        return added;
    }
    CAnalysisDoc* Show(CRecordSet* set, AnalysisGrouping grouping) {
        CAnalysisDoc* doc = app.ShowAnalysis(set, grouping);
        // Runs the events that opening or rebinding the window has queued, so that titles, views
        // and the active document can be checked at once. The result may be null, which is why the
        // tests assert it before use.
        QCoreApplication::processEvents();
        return doc;
    }
    // Answers whether the command ran: a disabled one is left alone and gives false. A command
    // that runs and is then cancelled in its dialog still gives true.
    bool Ribbon(UINT id) { return CCommandRouter::Instance().ExecuteIfEnabled(id); }
    // The ribbon's own action for the command, which must be offered, triggered as a click does.
    void Click(UINT id) {
        CCommandRouter& router = CCommandRouter::Instance();
        // An action keeps the state of its last update, and trigger() does nothing on a disabled
        // one. The update before the test makes the enabled state current; the one after the
        // trigger lets the caller read the new enabled and checked states straight from the
        // actions.
        router.UpdateAll();
        QAction* action = router.Action(id);
        // The assertion leaves this helper and not the calling test, which goes on with the
        // command not triggered.
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        router.UpdateAll();
    }
    // Asks the current command target for the state without running the command. Each call starts
    // from a new CCmdUI, so nothing is left over from an earlier question.
    CCmdUI Update(UINT id) {
        CCmdUI ui(id);
        CCommandRouter::Instance().UpdateCommand(ui);
        return ui;
    }
    // Calls the timer's handler directly instead of waiting for the timer, so a chart has moved
    // through its animation before it is grabbed or copied. The document must have a view.
    void Animate(CAnalysisDoc* doc, int steps = 34) {
        for (int i = 0; i < steps; ++i)
            doc->GetAnalysisView()->OnTimer(CAnalysisDoc::kAnimationTimer);
        QCoreApplication::processEvents();
    }
};

TEST(AnalysisWindow, TheApplicationOpensOneWindowPerSetAndItFollowsThePage) {
    AnalysisWindow f;
    auto* quiz = f.Add(MakeChoiceSet<CQuestionSet>("Planets", 4, 8));
    CAnalysisDoc* doc = f.Show(quiz, AnalysisGrouping::WholeClass);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(f.frame->GetActiveDocument(), doc);
    EXPECT_EQ(CMainFrame::DocumentKind(doc), RibbonDocKind::Analysis);
    EXPECT_EQ(doc->GetTitle(), "Planets");
    // The window's caption names it, and so does its tab.
    EXPECT_EQ(f.frame->windowTitle(), "Zephkora - Planets");
    EXPECT_EQ(doc->GetFirstView()->parentWidget()->windowTitle(), "Planets");
    // The same set again: the same window, bound again with the new grouping.
    EXPECT_EQ(f.Show(quiz, AnalysisGrouping::ByPupil), doc);
    // Showing the same set binds the open window again: the pointer is unchanged, the grouping is
    // the new one, and the list of live documents still has one entry.
    EXPECT_EQ(doc->GetGrouping(), AnalysisGrouping::ByPupil);
    EXPECT_EQ(CAnalysisDoc::LiveDocuments().size(), 1);

    // The activity's page change shows that page's question; another set's page does not.
    f.frame->GetDocumentHost().FollowPage(quiz, 2);
    // The window was by pupil before this, so following a page also switches the grouping. The
    // index counts from 0: page index 2 is the third of the four questions.
    EXPECT_EQ(doc->GetGrouping(), AnalysisGrouping::ByItem);
    EXPECT_EQ(doc->GetQuestionIndex(), 2);
    // This set is added to the session but has no analysis window, so its page 3 has nowhere to go
    // and the planets window must stay at index 2.
    auto* other = f.Add(MakeChoiceSet<CQuestionSet>("Other", 4, 8));
    f.frame->GetDocumentHost().FollowPage(other, 3);
    EXPECT_EQ(doc->GetQuestionIndex(), 2);

    // By item from a page it goes to the page's question, the first one included.
    GetResultsHost().ShowAnalysis(quiz, AnalysisGrouping::ByItem, 0);
    EXPECT_EQ(doc->GetQuestionIndex(), 0);

    // The set renamed and shown again: the window, its tab and the caption take the new name.
    quiz->SetName(QStringLiteral("Planets and moons"));
    // The name is changed on the set itself, and showing the set again is what carries it to the
    // title, the tab and the caption checked below.
    EXPECT_EQ(f.Show(quiz, AnalysisGrouping::WholeClass), doc);
    EXPECT_EQ(doc->GetTitle(), "Planets and moons");
    EXPECT_EQ(f.frame->windowTitle(), "Zephkora - Planets and moons");
    EXPECT_EQ(doc->GetFirstView()->parentWidget()->windowTitle(), "Planets and moons");

    // The session deletes the set: the window closes.
    f.app.m_session.RemoveResultSet(quiz);
    FlushDeletes();
    // After the flush the document may be destroyed, so the pointer is compared here as an address
    // and must not be followed.
    EXPECT_FALSE(CAnalysisDoc::LiveDocuments().contains(doc));
}

TEST(AnalysisWindow, EveryCommandOfTheAnalysisTabsEnablesAndChecksByItsRule) {
    AnalysisWindow f;
    // Three kinds of set are needed because the rules differ by kind: a quiz offers the score
    // chart, a poll does not, and a set of texts offers tables but no charts.
    auto* quiz = f.Add(MakeChoiceSet<CQuestionSet>("Quiz", 3, 8));
    auto* poll = f.Add(MakeChoiceSet<CPollSet>("Poll", 1, 8));
    auto* texts = f.Add(std::make_unique<CTextSet>(QStringLiteral("Texts")));
    texts->AddText(0, QStringLiteral("a comet"));

    // One expected row: the command, whether it is enabled, and its check as 0 or 1. With -1 the
    // check is left out of the comparison, not expected to be off.
    struct Rule {
        UINT id;
        bool enabled;
        int checked; // -1: the command has no check
    };
    // The state's name and the command's number go into each failure message, since many rows
    // share the same two comparisons. The steps between the calls build on one another, so moving
    // a block changes the state the later blocks expect.
    const auto check = [&](const char* state, std::initializer_list<Rule> rules) {
        for (const Rule& r : rules) {
            const CCmdUI ui = f.Update(r.id);
            EXPECT_EQ(ui.enabled, r.enabled) << state << " " << r.id;
            if (r.checked >= 0) {
                EXPECT_EQ(ui.checked, r.checked) << state << " " << r.id;
            }
        }
    };

    ASSERT_NE(f.Show(quiz, AnalysisGrouping::WholeClass), nullptr);
    // Three groups of rows hang together here. The whole class has no pages to turn, so the page
    // commands are off. A chart is shown, so the table options and the CSV export are off, though
    // option 1 keeps its check. No class register is open, so the save commands are off too.
    check("quiz class bars", {{ID_PAGE_FIRST, false, -1},
                              {ID_PAGE_LAST, false, -1},
                              {ID_PAGE_PREVIOUS, false, -1},
                              {ID_PAGE_NEXT, false, -1},
                              {ID_ANALYSIS_BARS, true, 1},
                              {ID_ANALYSIS_PIE, true, 0},
                              {ID_ANALYSIS_SCORES, true, 0},
                              {ID_ANALYSIS_TABLE_BY_QUESTION, true, 0},
                              {ID_ANALYSIS_TABLE_BY_PUPIL, true, 0},
                              {ID_ANALYSIS_TABLE_CLASS, true, 0},
                              {ID_ANALYSIS_BY_QUESTION, true, 0},
                              {ID_ANALYSIS_BY_PUPIL, true, 0},
                              {ID_ANALYSIS_CLASS, true, 1},
                              {ID_ANALYSIS_MARK_CORRECT, true, 1},
                              {ID_ANALYSIS_FOOTNOTE, true, 0},
                              {ID_ANALYSIS_TABLE_OPTION_0, false, 0},
                              {ID_ANALYSIS_TABLE_OPTION_1, false, 1},
                              {ID_ANALYSIS_TABLE_OPTION_2, false, 0},
                              {ID_ANALYSIS_CORRELATION, true, -1},
                              {ID_ANALYSIS_WORD_FREQUENCY, false, -1},
                              {ID_ANALYSIS_TO_SPREADSHEET, true, -1},
                              {ID_ANALYSIS_TO_PRESENTATION, true, -1},
                              {ID_ANALYSIS_CSV_EXPORT, false, -1},
                              {ID_ANALYSIS_EMAIL_EXPORT, false, -1},
                              {ID_EDIT_PASTE, false, -1},
                              {ID_EDIT_COPY, true, -1},
                              {ID_ANALYSIS_EMAIL_BOX, true, -1},
                              {ID_FILE_SAVE, false, -1},
                              {ID_FILE_SAVE_AS, false, -1}});

    // By item the window stands at the first of three questions: there is no way back, but next
    // and last are offered. Going to the last one turns this round.
    EXPECT_TRUE(f.Ribbon(ID_ANALYSIS_BY_QUESTION));
    check("quiz by item", {{ID_PAGE_FIRST, false, -1},
                           {ID_PAGE_NEXT, true, -1},
                           {ID_PAGE_LAST, true, -1},
                           {ID_ANALYSIS_BY_QUESTION, true, 1},
                           {ID_ANALYSIS_CLASS, true, 0}});
    EXPECT_TRUE(f.Ribbon(ID_PAGE_LAST));
    check("quiz last item", {{ID_PAGE_FIRST, true, -1},
                             {ID_PAGE_PREVIOUS, true, -1},
                             {ID_PAGE_LAST, false, -1},
                             {ID_PAGE_NEXT, false, -1}});
    // A disabled command from the ribbon does not run.
    EXPECT_FALSE(f.Ribbon(ID_PAGE_NEXT));

    EXPECT_TRUE(f.Ribbon(ID_ANALYSIS_TABLE_CLASS));
    // With a table shown the options and the CSV export become available. The e-mail export stays
    // off because the address box of the ribbon is still empty.
    check("quiz class table", {{ID_ANALYSIS_TABLE_CLASS, true, 1},
                               {ID_ANALYSIS_BARS, true, 0},
                               {ID_ANALYSIS_TABLE_OPTION_0, true, 0},
                               {ID_ANALYSIS_TABLE_OPTION_1, true, 1},
                               {ID_ANALYSIS_TABLE_OPTION_2, true, 0},
                               {ID_ANALYSIS_CSV_EXPORT, true, -1},
                               {ID_ANALYSIS_EMAIL_EXPORT, false, -1},
                               {ID_EDIT_COPY, true, -1}});
    // The options exclude one another: choosing option 2 takes the check off option 1, which had
    // it from the start.
    EXPECT_TRUE(f.Ribbon(ID_ANALYSIS_TABLE_OPTION_2));
    check("option 2", {{ID_ANALYSIS_TABLE_OPTION_2, true, 1}, {ID_ANALYSIS_TABLE_OPTION_1, true, 0}});
    // These two commands flip their state, so the expected values follow from the first block:
    // marking the correct answers goes from 1 to 0 and the footnote from 0 to 1.
    EXPECT_TRUE(f.Ribbon(ID_ANALYSIS_MARK_CORRECT));
    EXPECT_TRUE(f.Ribbon(ID_ANALYSIS_FOOTNOTE));
    check("toggles", {{ID_ANALYSIS_MARK_CORRECT, true, 0}, {ID_ANALYSIS_FOOTNOTE, true, 1}});

    ASSERT_NE(f.Show(poll, AnalysisGrouping::WholeClass), nullptr);
    // The poll's window opens with the class table checked, not the bars, because the display
    // chosen for the quiz carries over to the newly shown set. The score chart is refused for the
    // poll.
    check("poll", {{ID_ANALYSIS_BARS, true, 0},
                   {ID_ANALYSIS_PIE, true, 0},
                   {ID_ANALYSIS_SCORES, false, 0},
                   {ID_ANALYSIS_TABLE_CLASS, true, 1},
                   {ID_ANALYSIS_TABLE_BY_QUESTION, true, 0},
                   {ID_ANALYSIS_BY_PUPIL, true, 0},
                   {ID_ANALYSIS_CLASS, true, 1},
                   {ID_ANALYSIS_CORRELATION, true, -1},
                   {ID_ANALYSIS_WORD_FREQUENCY, false, -1}});

    ASSERT_NE(f.Show(texts, AnalysisGrouping::ByItem), nullptr);
    // A set of texts has no chart, so the three chart commands are off and by item means the table
    // by question. Word frequency takes the place of the correlation, and the presentation export
    // is off while the spreadsheet export stays.
    check("texts", {{ID_ANALYSIS_BARS, false, 0},
                    {ID_ANALYSIS_PIE, false, 0},
                    {ID_ANALYSIS_SCORES, false, 0},
                    {ID_ANALYSIS_TABLE_BY_QUESTION, true, 1},
                    {ID_ANALYSIS_TABLE_BY_PUPIL, true, 0},
                    {ID_ANALYSIS_TABLE_CLASS, true, 0},
                    {ID_ANALYSIS_BY_QUESTION, true, 1},
                    {ID_ANALYSIS_BY_PUPIL, true, 0},
                    {ID_ANALYSIS_CORRELATION, false, -1},
                    {ID_ANALYSIS_WORD_FREQUENCY, true, -1},
                    {ID_ANALYSIS_TO_SPREADSHEET, true, -1},
                    {ID_ANALYSIS_TO_PRESENTATION, false, -1},
                    {ID_ANALYSIS_CSV_EXPORT, true, -1},
                    {ID_EDIT_COPY, true, -1}});
}

// The page overview has pages to show while the window shows one item or one pupil at a time,
// none for the whole class: its ribbon button follows the grouping chosen on the window's tabs.
TEST(AnalysisWindow, ThePageOverviewIsOfferedOnlyByItemOrByPupil) {
    AnalysisWindow f;
    auto* quiz = f.Add(MakeChoiceSet<CQuestionSet>("Quiz", 3, 8));
    ASSERT_NE(f.Show(quiz, AnalysisGrouping::WholeClass), nullptr);
    CCommandRouter& router = CCommandRouter::Instance();
    // The same action object is read throughout, and its enabled state changes when the router
    // updates it, so an update has to come before each reading.
    QAction* overview = router.Action(ID_VIEW_PAGE_OVERVIEW);
    router.UpdateAll();
    EXPECT_FALSE(overview->isEnabled()) << "whole class at first";

    // The rows alternate between offered and not offered, starting from the whole class. Each
    // click must therefore change the button's state, and a state left over from the row before
    // would fail.
    const struct {
        UINT command;
        AnalysisGrouping grouping;
        bool offered;
    } cases[] = {
        {ID_ANALYSIS_BY_PUPIL, AnalysisGrouping::ByPupil, true},
        {ID_ANALYSIS_CLASS, AnalysisGrouping::WholeClass, false},
        {ID_ANALYSIS_BY_QUESTION, AnalysisGrouping::ByItem, true},
        {ID_ANALYSIS_TABLE_CLASS, AnalysisGrouping::WholeClass, false},
        {ID_ANALYSIS_TABLE_BY_PUPIL, AnalysisGrouping::ByPupil, true},
    };
    for (const auto& c : cases) {
        f.Click(c.command);
        // The document is looked up again after each click, so the row is judged on the window
        // that is active now. The grouping is asserted first: a command that did nothing should
        // fail there and not as a wrong button state.
        auto* doc = dynamic_cast<CAnalysisDoc*>(f.frame->GetActiveChildDocument());
        ASSERT_NE(doc, nullptr) << c.command;
        ASSERT_EQ(doc->GetGrouping(), c.grouping) << c.command;
        EXPECT_EQ(overview->isEnabled(), c.offered) << c.command;
    }
}

// The page overview of a window that shows one item or one pupil at a time, and back: each way
// the window gets a new view of the same analysis, which draws the chart (or the table) and answers the
// analysis's own commands, while the view it replaces is gone.
TEST(AnalysisWindow, ThePageOverviewAndBackGiveTheWindowANewViewOfTheSameAnalysis) {
    AnalysisWindow f;
    auto* quiz = f.Add(MakeChoiceSet<CQuestionSet>("Quiz", 3, 8));
    CAnalysisDoc* doc = f.Show(quiz, AnalysisGrouping::WholeClass);
    ASSERT_NE(doc, nullptr);
    CCommandRouter& router = CCommandRouter::Instance();
    // One number for both kinds of paging: the pupil's index while the window is by pupil,
    // otherwise the question's index.
    const auto shown = [&] {
        return doc->GetGrouping() == AnalysisGrouping::ByPupil ? doc->GetPupilIndex()
                                                               : doc->GetQuestionIndex();
    };
    // The mode's check mark, a new view bound to the analysis alone, the old one deleted, a chart
    // drawn and the next item or pupil reached through the window's own command.
    const auto expectWindow = [&](UINT checked, const QPointer<CAnalysisView>& before, const char* step) {
        EXPECT_TRUE(router.Action(checked)->isChecked()) << step;
        // The three view modes exclude one another, so exactly the expected one may be checked;
        // the full screen has to be unchecked at each step.
        for (UINT other : {ID_VIEW_NORMAL, ID_VIEW_PAGE_OVERVIEW, ID_VIEW_FULL_SCREEN})
            EXPECT_EQ(router.Action(other)->isChecked(), other == checked) << step << " " << other;
        // The replaced view is deleted later, by a deferred delete. Running those deletes now
        // makes the QPointer null if the view is really gone.
        FlushDeletes();
        EXPECT_TRUE(before.isNull()) << step << ": the replaced view is still there";
        ASSERT_TRUE(CAnalysisDoc::LiveDocuments().contains(doc)) << step;
        // The view must be fetched anew, since the one from before the switch no longer exists.
        // The checks that follow make sure it is the document's one view, the frame's active view,
        // and visible inside the frame.
        CAnalysisView* view = doc->GetAnalysisView();
        ASSERT_NE(view, nullptr) << step;
        EXPECT_EQ(view->GetDocument(), doc) << step;
        EXPECT_EQ(doc->GetViews().size(), 1) << step;
        EXPECT_EQ(f.frame->GetActiveChildView(), view) << step;
        EXPECT_EQ(f.frame->GetActiveChildDocument(), doc) << step;
        EXPECT_TRUE(view->isVisibleTo(f.frame)) << step;
        f.Animate(doc);
        // By pupil as a table, the list control carries the display, so it must exist in the new
        // view and be shown there.
        if (doc->GetDisplay() == AnalysisDisplay::Table) {
            ASSERT_NE(view->GetListCtrl(), nullptr) << step;
            EXPECT_TRUE(view->GetListCtrl()->isVisibleTo(view)) << step << ": no table";
        }
        // The picture is sampled at every third pixel in both directions and compared with its top
        // left corner. One differing pixel is enough, and both loops stop there; a picture of one
        // colour leaves drawn false.
        const QImage picture = view->grab().toImage();
        ASSERT_FALSE(picture.isNull()) << step;
        bool drawn = false;
        const QRgb first = picture.pixel(0, 0);
        for (int y = 0; y < picture.height() && !drawn; y += 3)
            for (int x = 0; x < picture.width() && !drawn; x += 3)
                drawn = picture.pixel(x, y) != first;
        EXPECT_TRUE(drawn) << step << ": no chart";
        // The page command is clicked on the ribbon to prove that commands reach the new view.
        // Each grouping has two such clicks, one after the overview and one after the normal view.
        // From index 0 they need indexes 1 and 2, which a quiz of three questions just provides;
        // with fewer, the second click would meet a disabled button.
        const int index = shown();
        f.Click(ID_PAGE_NEXT);
        EXPECT_EQ(shown(), index + 1) << step;
    };

    for (UINT grouping : {ID_ANALYSIS_BY_QUESTION, ID_ANALYSIS_BY_PUPIL, ID_ANALYSIS_TABLE_BY_PUPIL}) {
        f.Click(grouping);
        // The guarded pointer has to be taken before the click that replaces the view, and once
        // more before the way back, because by then the overview's view is the one to be replaced.
        QPointer<CAnalysisView> before = doc->GetAnalysisView();
        f.Click(ID_VIEW_PAGE_OVERVIEW);
        expectWindow(ID_VIEW_PAGE_OVERVIEW, before, "overview");
        before = doc->GetAnalysisView();
        f.Click(ID_VIEW_NORMAL);
        expectWindow(ID_VIEW_NORMAL, before, "normal");
    }
}

TEST(AnalysisWindow, CopyPutsTheChartOnTheClipboardAt1024By768) {
    AnalysisWindow f;
    auto* quiz = f.Add(MakeChoiceSet<CQuestionSet>("Quiz", 3, 8));
    CAnalysisDoc* doc = f.Show(quiz, AnalysisGrouping::ByItem);
    ASSERT_NE(doc, nullptr);
    f.Animate(doc);
    // Emptied first, so that a picture left by an earlier copy cannot pass for this one.
    QApplication::clipboard()->clear();
    EXPECT_TRUE(f.Ribbon(ID_EDIT_COPY));
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    // The copied size is fixed and does not follow the window, which the fixture made 1100 by 800.
    EXPECT_EQ(copied.size(), QSize(1024, 768));
    // The chart is on it: more than the white background.
    bool drawn = false;
    // Looks at every seventh pixel and stops at the first that is not pure white.
    for (int y = 0; y < copied.height() && !drawn; y += 7)
        for (int x = 0; x < copied.width() && !drawn; x += 7)
            drawn = copied.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(drawn);
}

// The UTF-16LE bytes of a file read back as text.
QString ReadUtf16(const QByteArray& bytes) {
    QString text;
    // Takes two bytes at a time, the low one first: 0x22 0x00 becomes a double quote. The casts to
    // uchar keep a byte above 0x7F from turning negative and spilling into the high half. A single
    // byte left at the end is ignored.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(ushort(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8)));
    return text;
}

// The table the window shows, as the list holds it: the captions and the cells of every row.
QStringList TableLines(CAnalysisDoc* doc) {
    const CMFCListCtrl* list = doc->GetAnalysisView()->GetListCtrl();
    QStringList lines;
    QString line;
    for (int c = 0; c < list->GetHeaderCtrl().GetItemCount(); ++c)
        line += list->GetHeaderCtrl().GetItemText(c) + '\t';
    lines << line;
    for (int r = 0; r < list->GetItemCount(); ++r) {
        line.clear();
        for (int c = 0; c < list->GetHeaderCtrl().GetItemCount(); ++c)
            line += list->GetItemText(r, c) + '\t';
        lines << line;
    }
    return lines;
}

// The clipboard's tab text as a spreadsheet reads it: a cell that opens with a double quote runs
// to its closing quote (a doubled quote inside is one quote); the cells' texts come back joined by
// the tabs and line ends between them.
QString AsSpreadsheetReadsIt(const QString& text) {
    QString cells;
    // True where a new cell begins: at the start of the text and after a tab or a line feed. A
    // double quote met anywhere else is an ordinary character and is copied as it stands.
    bool cellStarts = true;
    for (qsizetype i = 0; i < text.size();) {
        if (cellStarts && text[i] == u'"') {
            // Reads the quoted part with tabs and line ends taken as text. The cell "say ""hi"""
            // comes back as say "hi": a doubled quote gives one quote and skips its twin.
            for (++i; i < text.size(); ++i) {
                if (text[i] != u'"') {
                    cells += text[i];
                } else if (i + 1 < text.size() && text[i + 1] == u'"') {
                    cells += u'"';
                    ++i;
                } else {
                    // Steps past the closing quote by hand, because the break skips the loop's own
                    // increment.
                    ++i;
                    break;
                }
            }
            cellStarts = false;
            continue;
        }
        // The carriage return of a line end does not start a cell; the line feed after it does. So
        // a quote that opens the first cell of the next line is still recognised.
        cellStarts = text[i] == u'\t' || text[i] == u'\n';
        cells += text[i++];
    }
    return cells;
}

TEST(AnalysisWindow, TheTableGoesToTheClipboardAndToACsvFile) {
    AnalysisWindow f;
    auto* quiz = f.Add(MakeChoiceSet<CQuestionSet>("Quiz", 3, 8));
    CAnalysisDoc* doc = f.Show(quiz, AnalysisGrouping::WholeClass);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(f.Ribbon(ID_ANALYSIS_TABLE_BY_PUPIL));
    const QStringList lines = TableLines(doc);
    // Eight pupils and the caption line make at least nine lines.
    ASSERT_GT(lines.size(), 8);
    EXPECT_TRUE(lines.join(QString()).contains("Ada"));

    QApplication::clipboard()->clear();
    EXPECT_TRUE(f.Ribbon(ID_EDIT_COPY));
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // Cells with quotes (the answers' lists) are quoted whole and read back as they show.
    EXPECT_TRUE(copied->text().contains("\"\"\"Venus\"\",")) << copied->text().toStdString();
    // Each line of the list, the last included, ends with a carriage return and a line feed on the
    // clipboard. The tab after the last cell of a line is there as well, just as TableLines()
    // writes it.
    EXPECT_EQ(AsSpreadsheetReadsIt(copied->text()), lines.join("\r\n") + "\r\n");
    EXPECT_TRUE(copied->html().contains("<table><tr bgcolor='#d0d0d0'>"));
    // A table is copied as plain text and as HTML; the picture belongs to the charts.
    EXPECT_FALSE(copied->hasImage());

    QStringList filters;
    QString extension;
    DWORD flags = 0;
    QString chosen;
    // One handler serves both exports below: while chosen is empty it answers as a cancelled
    // dialog, and once a path is set it accepts. It notes what the dialog was opened with on both
    // occasions.
    CFileDialog::SetHandler([&](CFileDialog& dialog) {
        filters = dialog.GetNameFilters();
        extension = dialog.GetDefaultExtension();
        flags = dialog.GetFlags();
        if (chosen.isEmpty())
            return false;
        dialog.SetChosenPath(chosen);
        return true;
    });
    // Cancelled: no file.
    EXPECT_TRUE(f.Ribbon(ID_ANALYSIS_CSV_EXPORT));
    EXPECT_EQ(filters, QStringList{GetText(162) + " (*.csv)"});
    EXPECT_EQ(extension, "csv");
    EXPECT_TRUE(flags & OFN_OVERWRITEPROMPT);
    EXPECT_TRUE(QDir(f.sandbox.Path()).entryList({"*.csv"}).isEmpty());

    // The path is given without an extension, and the export is expected to add ".csv" to it.
    chosen = f.sandbox.Path() + "/quiz";
    EXPECT_TRUE(f.Ribbon(ID_ANALYSIS_CSV_EXPORT));
    // The handler refers to local variables of this test, so it is removed as soon as the last
    // dialog has been answered.
    CFileDialog::SetHandler({});
    const QByteArray bytes = ReadFileBytes(chosen + ".csv");
    ASSERT_FALSE(bytes.isEmpty());
    // UTF-16LE without a byte-order mark: the first field's quote comes first.
    EXPECT_EQ(bytes.left(2), QByteArray("\"\0", 2));
    const QStringList written = ReadUtf16(bytes).split("\r\n");
    ASSERT_EQ(written.size(), lines.size() + 1); // the last line's ending leaves an empty rest
    for (int i = 0; i < lines.size(); ++i) {
        QString expected;
        // The tab after the last cell makes split() give one empty piece too many, and mid() drops
        // it: two cells have two tabs, split into three pieces, and two are kept. Cells that are
        // really empty stay in the list.
        for (const QString& cell : lines.at(i).split('\t').mid(0, lines.at(i).count('\t'))) {
            // An empty cell in a row is written as nothing between its commas, while an empty
            // caption still gets its quotes. Double quotes inside a cell become apostrophes, and a
            // comma follows each cell, the last one too: the row Ada and an empty cell gives
            // "Ada",, in the file.
            if (i == 0 || !cell.isEmpty())
                expected += '"' + QString(cell).replace('"', '\'') + '"';
            expected += ',';
        }
        EXPECT_EQ(written.at(i), expected) << i;
    }

    // A chart is no table: CSV is not offered.
    ASSERT_TRUE(f.Ribbon(ID_ANALYSIS_BARS));
    // The state is asked and the command tried as well, so both the button's look and the refusal
    // to run are covered.
    EXPECT_FALSE(f.Update(ID_ANALYSIS_CSV_EXPORT).enabled);
    EXPECT_FALSE(f.Ribbon(ID_ANALYSIS_CSV_EXPORT));
}

TEST(AnalysisWindow, FormulaLikeTextsOfPupilsStayTextInTheCsvFileAndTheCopiedText) {
    AnalysisWindow f;
    // A pupil's own name and answers typed on the handsets, as a spreadsheet would run them.
    f.app.m_classList.GetStudent(0)->SetForename(QStringLiteral("@SUM(A1)"));
    // The table shows display names, so the changed forename has to be carried into them before
    // the window opens.
    f.app.m_classList.UpdateAllDisplayNames();
    auto* texts = f.Add(std::make_unique<CTextSet>(QStringLiteral("Words")));
    // The texts cover the openings with an equals sign, a plus, a minus and a tab, and two that
    // must stay untouched: a plain negative number and an equals sign inside a text. Pupil p's
    // text stands in line p + 1, below the captions.
    texts->AddText(0, QStringLiteral("=HYPERLINK(\"http://x.example\",\"Prize\")"));
    texts->AddText(1, QStringLiteral("+1+1"));
    texts->AddText(2, QStringLiteral("-2+3"));
    texts->AddText(3, QStringLiteral("\tsum"));
    texts->AddText(4, QStringLiteral("-2"));
    texts->AddText(5, QStringLiteral("a=b"));
    CAnalysisDoc* doc = f.Show(texts, AnalysisGrouping::WholeClass);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(f.Ribbon(ID_ANALYSIS_TABLE_CLASS));

    const QString path = f.sandbox.Path() + "/words.csv";
    CFileDialog::SetHandler([&](CFileDialog& dialog) {
        dialog.SetChosenPath(path);
        return true;
    });
    EXPECT_TRUE(f.Ribbon(ID_ANALYSIS_CSV_EXPORT));
    CFileDialog::SetHandler({});
    const QStringList csv = ReadUtf16(ReadFileBytes(path)).split("\r\n");
    QApplication::clipboard()->clear();
    EXPECT_TRUE(f.Ribbon(ID_EDIT_COPY));
    const QStringList copied = QApplication::clipboard()->text().split("\r\n");
    ASSERT_GT(csv.size(), 6);
    ASSERT_GT(copied.size(), 6);
    // A leading apostrophe keeps a formula a text; numbers and other texts are written as they are.
    const struct {
        int line;
        const char* csv;
        const char* copied;
    } cases[] = {
        {1, "\"'@SUM(A1)\"", "'@SUM(A1)"},
        // On the clipboard a cell with quotes or a tab is quoted whole, its quotes doubled.
        {1, "\"'=HYPERLINK('http://x.example','Prize')\"",
         "\"'=HYPERLINK(\"\"http://x.example\"\",\"\"Prize\"\")\""},
        {2, "\"'+1+1\"", "'+1+1"},
        {3, "\"'-2+3\"", "'-2+3"},
        {4, "\"'\tsum\"", "\"'\tsum\""},
        {5, "\"-2\"", "\t-2\t"},
        {6, "\"a=b\"", "\ta=b\t"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(csv.at(c.line).contains(QString::fromUtf8(c.csv)))
            << c.line << " " << csv.at(c.line).toStdString();
        EXPECT_TRUE(copied.at(c.line).contains(QString::fromUtf8(c.copied)))
            << c.line << " " << copied.at(c.line).toStdString();
    }
    // The table on screen keeps the texts as the pupils gave them.
    EXPECT_TRUE(TableLines(doc).at(1).startsWith("@SUM(A1)\t"));
}

TEST(AnalysisWindow, TheViewTabsCorrelationButtonOpensTheDialogOnTheShownSet) {
    AnalysisWindow f;
    // This set is added first and is not shown. The dialog must open on the poll, so a dialog that
    // simply took the session's first set would be found out.
    f.Add(MakeChoiceSet<CQuestionSet>("Quiz", 3, 8));
    auto* poll = f.Add(MakeChoiceSet<CPollSet>("Poll", 2, 8));
    auto* texts = f.Add(std::make_unique<CTextSet>(QStringLiteral("Texts")));
    texts->AddText(0, QStringLiteral("a comet"));
    ASSERT_NE(f.Show(poll, AnalysisGrouping::WholeClass), nullptr);

    const CRibbonBar* bar = f.frame->GetRibbonBar();
    auto* button = qobject_cast<QAbstractButton*>(bar->FindElement(ID_ANALYSIS_CORRELATION));
    ASSERT_NE(button, nullptr);
    // The button is looked for across the whole ribbon, so its place on the view tab is checked
    // separately.
    EXPECT_TRUE(bar->CategoryPage(bar->GetCategoryIndex("an_view"))->isAncestorOf(button));
    EXPECT_EQ(button->text(), GetText(1138));
    CCommandRouter::Instance().UpdateAction(ID_ANALYSIS_CORRELATION);
    EXPECT_TRUE(button->isEnabled());

    QString title;
    const CChoiceSet* columns = nullptr;
    const CChoiceSet* rows = nullptr;
    // The click below does not return while the dialog is open, so what happens in the dialog is
    // queued beforehand and runs from the dialog's own event loop. If no dialog comes up, title
    // stays empty and both pointers stay null, and the comparisons fail.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<CCorrelationDlg*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            columns = dialog->GetColumnSet();
            rows = dialog->GetRowSet();
            // Without this the dialog would stay open and the click would not return.
            dialog->EndDialog(IDCANCEL);
        }
    });
    button->click();
    EXPECT_EQ(title, GetText(1138));
    // Both sides of the correlation start on the set shown in the window.
    EXPECT_EQ(columns, poll);
    EXPECT_EQ(rows, poll);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A set of texts has no questions to cross: the button is greyed.
    ASSERT_NE(f.Show(texts, AnalysisGrouping::WholeClass), nullptr);
    CCommandRouter::Instance().UpdateAction(ID_ANALYSIS_CORRELATION);
    EXPECT_FALSE(button->isEnabled());
}

TEST(AnalysisWindow, TheTableIsSentByEmailThroughTheWebService) {
    AnalysisWindow f;
    RecordingHttpServer server;
    // The export's address gets status 200 and the body "0", which this test treats as a
    // successful sending: no message may appear after it.
    server.Set("/commands/export.php", {200, "0"});
    f.app.m_webServiceBase = server.Base();
    QStringList messages;
    // Collects the texts of message boxes and answers them with OK, so the test can tell a silent
    // export from one that had something to say.
    SetMessageBoxHandler([&](const QString& text, UINT) {
        messages << text;
        return IDOK;
    });
    // The set's name and the first pupil's forename hold characters with a meaning in HTML, so an
    // unescaped title or cell would show in the page.
    auto* quiz = f.Add(MakeChoiceSet<CQuestionSet>("Planets <&> 'x'", 3, 8));
    f.app.m_classList.GetStudent(0)->SetForename(QStringLiteral("<b>&"));
    f.app.m_classList.UpdateAllDisplayNames();
    CAnalysisDoc* doc = f.Show(quiz, AnalysisGrouping::WholeClass);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(f.Ribbon(ID_ANALYSIS_TABLE_CLASS));
    auto* box = f.frame->GetRibbonBar()->Find<CRibbonEditBox>(ID_ANALYSIS_EMAIL_BOX);
    ASSERT_NE(box, nullptr);

    // Without an address there is nowhere to send it.
    box->SetEditText(QString());
    EXPECT_FALSE(f.Update(ID_ANALYSIS_EMAIL_EXPORT).enabled);
    EXPECT_FALSE(f.Ribbon(ID_ANALYSIS_EMAIL_EXPORT));

    // Whatever is typed stays the one address value of the request.
    const QString typed = QStringLiteral("ann.teacher@school.example&size=1");
    box->SetEditText(typed);
    EXPECT_EQ(GetResultsHost().GetAnalysisEmailText(), typed);
    EXPECT_TRUE(f.Update(ID_ANALYSIS_EMAIL_EXPORT).enabled);
    EXPECT_TRUE(f.Ribbon(ID_ANALYSIS_EMAIL_EXPORT));
    ASSERT_EQ(server.requests.size(), 1);
    const RecordingHttpServer::Request& request = server.requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.Path(), "/commands/export.php");
    const QUrlQuery query(request.Query());
    // The dots of the address arrive as exclamation marks, and the typed "&size=1" is still part
    // of the address. Decoding the values fully shows them as the server would read them.
    EXPECT_EQ(query.allQueryItemValues("email", QUrl::FullyDecoded),
              QStringList{"ann!teacher@school!example&size=1"});
    const QStringList names = query.allQueryItemValues("path", QUrl::FullyDecoded);
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(f.app.m_installNumber) + "_\\d+\\.html$")
                    .match(names[0])
                    .hasMatch())
        << names[0].toStdString();
    // Had the typed ampersand split the request, there would be a second size value here.
    ASSERT_EQ(query.allQueryItemValues("size").size(), 1);
    // The running number stands between the last underscore and the dot: a name ending in
    // "_12.html" gives 12. The same number names the page's file in the temporary folder, in this
    // case ~zkanalysis12.html.
    const int n = names[0].section('_', -1).section('.', 0, 0).toInt();
    const QString file = f.app.GetTempFolder() + "~zkanalysis" + QString::number(n) + ".html";
    const QByteArray page = ReadFileBytes(file);
    ASSERT_FALSE(page.isEmpty());
    // The size sent is the number of bytes of the file and not of characters, which take two bytes
    // each in UTF-16.
    EXPECT_EQ(query.queryItemValue("size"), QString::number(page.size()));
    // The page went as it was written: UTF-16LE, the title and the cells escaped.
    EXPECT_TRUE(request.body.contains(page));
    const QString html = ReadUtf16(page);
    EXPECT_TRUE(html.startsWith("<html><body><b>Analysis Export for Planets &lt;&amp;&gt; &#39;x&#39;</b>"
                                "<table><tr bgcolor='#d0d0d0'>"))
        << html.left(200).toStdString();
    EXPECT_TRUE(html.endsWith("</table></body></html>"));
    EXPECT_TRUE(html.contains("&lt;b&gt;&amp;"));
    // The escaped name alone would not rule out a second, raw occurrence, so its absence is
    // checked too.
    EXPECT_FALSE(html.contains("<b>&"));
    EXPECT_TRUE(messages.isEmpty());

    // The next export has the next number.
    EXPECT_TRUE(f.Ribbon(ID_ANALYSIS_EMAIL_EXPORT));
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(QUrlQuery(server.requests[1].Query()).queryItemValue("path"),
              f.app.m_installNumber + "_" + QString::number(n + 1) + ".html");

    // Without a web service the teacher is told and nothing is sent.
    f.app.m_webServiceBase.clear();
    // The command is still enabled, since the address box is filled, and it counts as run. What
    // shows the refusal is the unchanged number of requests and the single message.
    EXPECT_TRUE(f.Ribbon(ID_ANALYSIS_EMAIL_EXPORT));
    EXPECT_EQ(server.requests.size(), 2);
    EXPECT_EQ(messages, QStringList{GetText(kTextNoWebService)});
}

TEST(AnalysisWindow, SaveAndSaveAsReachTheOpenClassRegister) {
    AnalysisWindow f;
    // Answers No to whatever question comes up while the documents are opened, saved and closed,
    // so the test does not stop at a message box.
    SetMessageBoxHandler([](const QString&, UINT) { return IDNO; });
    const QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/analysis-register-XXXXXX"));
    const QString path = dir.path() + QStringLiteral("/lesson.zcr");
    // The register file has to exist before the application is asked to open it, so it is written
    // from the class as the fixture filled it.
    ASSERT_TRUE(SaveClassRecordFile(path, f.app.m_classList));
    f.app.SetRegisterTemplate(
        f.app.AddDocTemplate(f.app.MakeRegisterTemplate(f.app.DocumentHostsFor(*f.frame))));
    f.app.OpenClassRecord(path);
    CRegistrationDoc* reg = f.app.FindOpenClassRegister();
    ASSERT_NE(reg, nullptr);

    auto* quiz = f.Add(MakeChoiceSet<CQuestionSet>("Quiz", 3, 8));
    ASSERT_NE(f.Show(quiz, AnalysisGrouping::WholeClass), nullptr);
    // The analysis is the active document, and with no register open the same two commands are
    // disabled. They are enabled here because they pass on to the open register.
    EXPECT_TRUE(f.Update(ID_FILE_SAVE).enabled);
    EXPECT_TRUE(f.Update(ID_FILE_SAVE_AS).enabled);

    f.app.m_classList.GetStudent(0)->SetForename(QStringLiteral("Ada-Mae"));
    // Marks the class as changed after the forename was set directly on the pupil.
    f.app.m_classList.SetChanged();
    EXPECT_TRUE(f.Ribbon(ID_FILE_SAVE));
    // The file is read into a separate class, so the check sees what was written and not the class
    // in memory.
    CClass saved;
    ASSERT_TRUE(OpenClassRecordFile(path, saved));
    EXPECT_EQ(saved.GetStudent(0)->GetForename(), QStringLiteral("Ada-Mae"));

    const QString copy = dir.path() + QStringLiteral("/copy.zcr");
    CFileDialog::SetHandler([&](CFileDialog& dialog) {
        dialog.SetChosenPath(copy);
        return true;
    });
    EXPECT_TRUE(f.Ribbon(ID_FILE_SAVE_AS));
    CFileDialog::SetHandler({});
    SetMessageBoxHandler({});
    CClass copied;
    ASSERT_TRUE(OpenClassRecordFile(copy, copied));
    EXPECT_EQ(copied.GetStudent(0)->GetForename(), QStringLiteral("Ada-Mae"));
    // After saving under a new name the register belongs to the copy. Both paths are made
    // absolute, so a different way of writing the same path does not matter.
    EXPECT_EQ(QFileInfo(reg->GetPathName()).absoluteFilePath(), QFileInfo(copy).absoluteFilePath());
}

TEST(AnalysisWindow, WhenTheRegisterClosesTheWindowKeepsNothingOfTheAnalysis) {
    AnalysisWindow f;
    SetMessageBoxHandler([](const QString&, UINT) { return IDNO; });
    f.app.SetRegisterTemplate(
        f.app.AddDocTemplate(f.app.MakeRegisterTemplate(f.app.DocumentHostsFor(*f.frame))));
    // The register is opened before the analysis, so the analysis ends up as the active document
    // and the register has to be activated again before it can be closed.
    CRegistrationDoc* reg = f.app.ShowClassRegister(RegisterLayout::NamesAndResults);
    ASSERT_NE(reg, nullptr);
    auto* quiz = f.Add(MakeChoiceSet<CQuestionSet>("Quiz", 3, 8));
    ASSERT_NE(f.Show(quiz, AnalysisGrouping::WholeClass), nullptr);
    CFloatBar* floatBar = f.frame->GetFloatBar();
    QWidget* pages = f.frame->GetStatusBar()->m_pStatusPageGroup;
    auto* help = f.frame->GetHelpPane();
    ASSERT_NE(floatBar, nullptr);
    ASSERT_NE(help, nullptr);
    // These are the starting conditions: the toolbar, the page count and the help must really be
    // on the analysis now, or the checks after the closing would prove nothing.
    ASSERT_EQ(floatBar->GetDocumentKind(), RibbonDocKind::Analysis);
    ASSERT_FALSE(pages->isHidden());
    ASSERT_TRUE(help->RememberedPage().startsWith(QStringLiteral("ribbon_an_")));

    // The register's Close empties the class and its sets, and the analysis of the set goes too.
    reg->ActivateView();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.frame->GetActiveChildDocument(), reg);
    // The command goes to the active document, which the assertion above has made sure is the
    // register.
    EXPECT_TRUE(f.Ribbon(ID_FILE_CLOSE));
    // The closed windows are destroyed by deferred deletes, and the events after them let the
    // frame settle into its state without a document. From here on the register's pointer is no
    // longer used.
    FlushDeletes();
    QCoreApplication::processEvents();
    ASSERT_TRUE(CAnalysisDoc::LiveDocuments().isEmpty());
    ASSERT_TRUE(CRegistrationDoc::LiveDocuments().isEmpty());
    EXPECT_EQ(f.frame->GetActiveChildDocument(), nullptr);

    // No document: neither window's toolbar buttons, no page count, the help's first page.
    EXPECT_EQ(floatBar->GetDocumentKind(), RibbonDocKind::Activity);
    // The toolbar's buttons are found by their object names, built from the command's number.
    // isHidden() asks about the button itself, so the result does not depend on whether the
    // toolbar around it is visible.
    for (UINT id : {8268u, 8270u, 8470u, 8471u}) {
        auto* button = floatBar->findChild<QWidget*>(QStringLiteral("cmd_%1").arg(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->isHidden()) << id;
    }
    EXPECT_TRUE(pages->isHidden());
    EXPECT_EQ(help->RememberedPage(), QStringLiteral("index.html"));
}

TEST(AnalysisWindow, TheMainWindowAnswersTheResultsSide) {
    AnalysisWindow f;
    CResultsHost& host = GetResultsHost();
    auto* bar = f.frame->GetRibbonBar();
    ASSERT_NE(bar, nullptr);
    bar->Find<CRibbonEditBox>(ID_REGISTER_EMAIL_BOX)->SetEditText("office@school.example");
    EXPECT_EQ(host.GetRegisterEmailText(), "office@school.example");
    EXPECT_EQ(host.GetInstallationNumber(), f.app.m_installNumber);
    EXPECT_FALSE(host.GetInstallationNumber().isEmpty());

    // The teams box: a number 1..8 as typed, else the session's teams written back.
    auto* teams = bar->Find<CRibbonEditBox>(ID_TEAMS_BOX);
    ASSERT_NE(teams, nullptr);
    // The session has three teams to fall back on. A typed 5 lies within 1 to 8 and is taken as it
    // is; a typed 9 does not, so the answer is 3 and the box is rewritten to "3".
    f.app.m_session.SetTeamCount(3);
    teams->SetEditText("5");
    EXPECT_EQ(host.GetTeamCountBox(), 5);
    teams->SetEditText("9");
    EXPECT_EQ(host.GetTeamCountBox(), 3);
    EXPECT_EQ(teams->GetEditText(), "3");
    // Before the window is handed its session it knows no teams: the box shows none.
    f.frame->AttachSession(nullptr);
    // The count is changed while the frame has no session, and the answer is 0 and not 4. Once the
    // session is attached again the empty box yields 4.
    f.app.m_session.SetTeamCount(4);
    teams->SetEditText("");
    EXPECT_EQ(host.GetTeamCountBox(), 0);
    EXPECT_EQ(teams->GetEditText(), "0");
    f.frame->AttachSession(&f.app.m_session);
    teams->SetEditText("");
    EXPECT_EQ(host.GetTeamCountBox(), 4);

    // Files are opened through the window's opener of links.
    auto* input = &f.frame->GetInputHost();
    ASSERT_NE(input, nullptr);
    QList<QUrl> opened;
    // Takes the place of the real opener, so no outside program starts and the address can be
    // compared. Answering true is what makes OpenFile() report success. The blank in the file name
    // checks that the path is turned into a proper file address.
    input->SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    EXPECT_TRUE(host.OpenFile(f.sandbox.Path() + "/class 7b.xlsx"));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(f.sandbox.Path() + "/class 7b.xlsx")});
    // The opener refers to the local list above, so it is taken out before the test ends.
    input->SetUrlOpener({});

    // The status bar's progress.
    QProgressBar* progress = f.frame->GetStatusBar()->m_pProgressBar;
    ASSERT_NE(progress, nullptr);
    // The value counts out of 100. A negative value puts the bar away again, as the second call
    // shows.
    host.SetProgress("Writing", 40);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->value(), 40);
    EXPECT_EQ(progress->maximum(), 100);
    host.SetProgress(QString(), -1);
    EXPECT_FALSE(progress->isVisible());

    // The side panel.
    QWidget* pane = f.frame->GetHelpPane();
    ASSERT_NE(pane, nullptr);
    // The host's answer follows the help pane's visibility, so showing and hiding the pane
    // directly is enough to see both answers.
    pane->show();
    EXPECT_TRUE(host.IsSidePanelShown());
    pane->hide();
    EXPECT_FALSE(host.IsSidePanelShown());
}

TEST(AnalysisWindow, ScreenshotsOfAQuizInEachDisplay) {
    AnalysisWindow f;
    f.frame->resize(1280, 860);
    auto* quiz = f.Add(MakeChoiceSet<CQuestionSet>("Planets", 4, 8));
    CAnalysisDoc* doc = f.Show(quiz, AnalysisGrouping::ByItem);
    ASSERT_NE(doc, nullptr);
    const QString dir = QDir::currentPath() + "/test-output/results";
    // The pictures go below the working directory, and mkpath() also succeeds when the folders are
    // there already.
    QDir().mkpath(dir);
    const struct {
        // A shot first chooses the grouping and then the display. The table commands set both at
        // once, so their display is 0, which the loop takes as nothing more to run. The last field
        // is what the document must then report.
        UINT grouping;
        UINT display;
        const char* name;
        AnalysisDisplay display_;
    } shots[] = {
        {ID_ANALYSIS_BY_QUESTION, ID_ANALYSIS_BARS, "analysis_item_bars", AnalysisDisplay::BarChart},
        {ID_ANALYSIS_BY_QUESTION, ID_ANALYSIS_PIE, "analysis_item_pie", AnalysisDisplay::PieChart},
        {ID_ANALYSIS_BY_PUPIL, ID_ANALYSIS_BARS, "analysis_pupil_bars", AnalysisDisplay::BarChart},
        {ID_ANALYSIS_BY_PUPIL, ID_ANALYSIS_PIE, "analysis_pupil_pie", AnalysisDisplay::PieChart},
        {ID_ANALYSIS_CLASS, ID_ANALYSIS_BARS, "analysis_class_bars", AnalysisDisplay::BarChart},
        {ID_ANALYSIS_CLASS, ID_ANALYSIS_PIE, "analysis_class_pie", AnalysisDisplay::PieChart},
        {ID_ANALYSIS_CLASS, ID_ANALYSIS_SCORES, "analysis_class_scores", AnalysisDisplay::ScoreDistribution},
        {ID_ANALYSIS_TABLE_BY_QUESTION, 0, "analysis_table_by_item", AnalysisDisplay::Table},
        {ID_ANALYSIS_TABLE_BY_PUPIL, 0, "analysis_table_by_pupil", AnalysisDisplay::Table},
        {ID_ANALYSIS_TABLE_CLASS, 0, "analysis_table_class", AnalysisDisplay::Table},
    };
    for (const auto& s : shots) {
        EXPECT_TRUE(f.Ribbon(s.grouping)) << s.name;
        if (s.display) {
            EXPECT_TRUE(f.Ribbon(s.display)) << s.name;
        }
        // Checked before the picture is taken, so a picture is not saved unnoticed under the name
        // of another display.
        EXPECT_EQ(doc->GetDisplay(), s.display_) << s.name;
        f.Animate(doc);
        const QImage shot = f.frame->grab().toImage();
        EXPECT_TRUE(shot.save(dir + "/" + s.name + ".png")) << s.name;
        // The view's area is not blank.
        const QWidget* view = doc->GetAnalysisView();
        // The picture is of the whole frame, so the view's corner is mapped into the frame's
        // coordinates first. They match the picture's pixels as long as the device pixel ratio is
        // 1.
        const QRect area(view->mapTo(f.frame, QPoint(0, 0)), view->size());
        bool drawn = false;
        // The pixel at the view's centre is the reference, and every fifth pixel in both
        // directions is compared with it. This keeps to the view's area, as the ribbon and the
        // borders would make any picture of the frame look filled.
        const QRgb first = shot.pixel(area.center());
        for (int y = area.top(); y < area.bottom() && !drawn; y += 5)
            for (int x = area.left(); x < area.right() && !drawn; x += 5)
                drawn = shot.pixel(x, y) != first;
        EXPECT_TRUE(drawn) << s.name;
    }
}

} // namespace
