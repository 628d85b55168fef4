// Whole runs of the creation wizard through the main window as start-up builds it: New with Wizard
// from its shared action and from the welcome pane, the welcome pane's kind tasks, Return to
// Wizard and Convert on an activity saved to disk and opened through the application, with the
// real dialog answered by clicks on its own controls.

#include "app/support/WizardDialogSupport.h"

#include "document/DocHost.h"
#include "platform/framework/MessageBox.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "ui/WelcomePane.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/CreateDlg.h"
#include "wizard/Generators.h"
#include "wizard/KindListCtrl.h"

#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

// Drives the creation wizard end to end by arming an answer first and triggering a command second,
// because the dialog is modal and nothing after the trigger could reach it. The armed callback
// works on the live dialog and copies what the test needs into locals captured by reference, since
// the dialog is gone by the time the checks run. Afterwards the number of live activities,
// compared with a count taken beforehand, shows whether a document was made or closed again.
// Message boxes are answered by a handler that has to be set before the step that raises them.
struct WizardRuns : ActivityCommands {
    // Commands that make documents run queued: the command, its dialog and what follows it.
    void RunCommand(UINT id) {
        Trigger(id);
        // Both conditions are needed: before the queued command starts there is no modal window
        // yet, and once the callback has run the dialog may still be closing.
        EXPECT_TRUE(PumpUntil([] { return g_wizardActed && !QApplication::activeModalWidget(); }))
            << "command " << id << (g_wizardActed ? ": a dialog stayed open" : ": no wizard was answered");
        FlushDeletes();
    }
};

// Gives one "face|marked" string per tile in the order of Tiles(), so comparing two lists checks
// texts, tile count and order at once. A tile without a marked text still ends in "|".
QStringList FaceTexts(const CWall& wall) {
    QStringList out;
    for (const tile* t : wall.Tiles())
        out << t->m_faceText + '|' + t->m_markedText;
    return out;
}

// Fills the answer slots directly, so answerCount has to be set by hand. "One" gives the answers
// "One yes" and "One no", of which only the first is correct.
CQuestion Question(const QString& text) {
    CQuestion q;
    q.question = text;
    q.answers[0] = text + QStringLiteral(" yes");
    q.answers[1] = text + QStringLiteral(" no");
    q.correct[0] = 1;
    q.answerCount = 2;
    return q;
}

} // namespace

TEST_F(WizardRuns, NewWithWizardMakesTheChosenKindAndUndoAfterwardsChangesNothing) {
    ASSERT_TRUE(Enabled(ID_NEW_WITH_WIZARD));
    // The fixture's own activity is already open, so the checks compare with this count and not
    // with fixed numbers.
    const int documents = f.app.GetLiveActivities().size();
    int listed = 0;
    WhenWizardOpens([&listed](CCreateDlg& d) {
        listed = d.GetKindRowCount();
        ClickRowOfKind(d, WizardKind::WordGrid);
        // The entries go into the kind's settings directly, past the dialog's controls, which is
        // why the preview is regenerated by hand before OK. Each call gives an entry with both its
        // texts, which ends up as one tile such as "apple|Apfel".
        d.GetKindSettings(WizardKind::WordGrid).AddEntry(QStringLiteral("apple"), QStringLiteral("Apfel"));
        d.GetKindSettings(WizardKind::WordGrid).AddEntry(QStringLiteral("pear"), QStringLiteral("Birne"));
        // What the list's next change does on the dialog's timer.
        d.RegeneratePreview();
        d.GetOkButton()->click();
    });
    RunCommand(ID_NEW_WITH_WIZARD);
    EXPECT_EQ(listed, kWizardKindCount);
    ASSERT_EQ(f.app.GetLiveActivities().size(), documents + 1);
    // The new document is taken as the last in the list; the count asserted above makes sure that
    // one was added.
    CZephkoraDoc* made = f.app.GetLiveActivities().back();
    ASSERT_EQ(made->GetPageCount(), 1);
    CWall* page = made->GetWall();
    EXPECT_EQ(page->GetType(), WizardKind::WordGrid);
    EXPECT_EQ(FaceTexts(*page), (QStringList{QStringLiteral("apple|Apfel"), QStringLiteral("pear|Birne")}));
    EXPECT_EQ(made->m_wizard.kind, WizardKind::WordGrid);
    EXPECT_EQ(made->m_mode, made->m_wizard.GetInitialMode());
    EXPECT_TRUE(made->IsModified());
    // The record keeps texts only: nothing in it points into the dialog that is gone.
    for (const wiztile& e : made->m_wizard.entries)
        for (int side = 0; side < 3; ++side)
            EXPECT_EQ(e.pictures[side], nullptr);

    // Nothing the wizard did is an undo step: undo leaves the page as it is.
    const QStringList before = FaceTexts(*page);
    // The undo command goes to the active document, so the new one is brought to the front first.
    f.frame->MDIActivate(f.ViewOf(made)->GetParentFrame());
    Trigger(ID_EDIT_UNDO);
    ASSERT_EQ(made->GetPageCount(), 1);
    // Compares the pointer and not just the contents: undo must not swap the page for an equal
    // one.
    EXPECT_EQ(made->GetWall(), page);
    EXPECT_EQ(FaceTexts(*page), before);
}

TEST_F(WizardRuns, TheWelcomePaneStartsTheWizardAndEachKindTaskItsKindAndCancelClosesTheDocument) {
    CWelcomePane* pane = f.frame->GetWelcomePane();
    ASSERT_NE(pane, nullptr);
    const int documents = f.app.GetLiveActivities().size();
    // Answers Yes to whatever is asked on the way out, so that cancelling goes through without a
    // message box waiting for a click.
    SetMessageBoxHandler([](const QString&, UINT) { return IDYES; });

    // -1 is no possible row count, so the check below also fails if the wizard never opened.
    int listed = -1;
    WhenWizardOpens([&listed](CCreateDlg& d) {
        listed = d.GetKindRowCount();
        d.reject();
    });
    // Task 1 of group 0 opens the wizard with the full list of kinds; the tasks from 2 on each
    // open it for a single kind.
    pane->GetTask(0, 1)->click();
    PumpUntil([] { return g_wizardActed && !QApplication::activeModalWidget(); });
    FlushDeletes();
    EXPECT_EQ(listed, kWizardKindCount);
    EXPECT_EQ(f.app.GetLiveActivities().size(), documents) << "cancelled: the new document closes";

    for (int task = 2; task < 2 + kWizardKindCount; ++task) {
        // Reset for each task, so a wizard that fails to open cannot pass on the values left by
        // the task before.
        WizardKind chosen = WizardKind::None;
        int rows = -1;
        WhenWizardOpens([&](CCreateDlg& d) {
            chosen = d.GetChosenKind();
            rows = d.GetKindRowCount();
            d.reject();
        });
        pane->GetTask(0, task)->click();
        PumpUntil([] { return g_wizardActed && !QApplication::activeModalWidget(); });
        FlushDeletes();
        // Kind tasks start at 2, so task 2 must give WizardKindAt(0), task 3 WizardKindAt(1) and
        // so on.
        EXPECT_EQ(chosen, WizardKindAt(task - 2)) << task;
        EXPECT_EQ(rows, 1) << task;
        EXPECT_EQ(f.app.GetLiveActivities().size(), documents) << task;
    }
    SetMessageBoxHandler({});
}

TEST_F(WizardRuns, AQuizAsksBeforeCancelAndOkGivesOnePagePerQuestionInOrder) {
    const int documents = f.app.GetLiveActivities().size();
    QStringList asked;
    int questionsAfterNo = 0;
    WhenWizardOpens([&](CCreateDlg& d) {
        ClickRowOfKind(d, WizardKind::Quiz);
        CWizardSettings& quiz = d.GetKindSettings(WizardKind::Quiz);
        quiz.questions = {Question(QStringLiteral("One")), Question(QStringLiteral("Two")),
                          Question(QStringLiteral("Three"))};
        // The questions were put into the settings behind the dialog's back, so its controls and
        // its question list are brought into line before any key or click acts on them.
        d.WriteControls();
        d.RefreshQuestionList();
        SetMessageBoxHandler([&asked](const QString& text, UINT) {
            asked << text;
            return IDNO;
        });
        // Escape asks before throwing the questions away. The handler answers No, so the dialog is
        // still open for the OK click further down.
        SendKey(&d, Qt::Key_Escape);
        questionsAfterNo = int(quiz.questions.size());
        SetMessageBoxHandler({});
        d.GetOkButton()->click();
    });
    RunCommand(ID_NEW_WITH_WIZARD);
    // The whole list is compared, so a second question or a different text fails as well.
    EXPECT_EQ(asked, QStringList{GetText(1647)});
    EXPECT_EQ(questionsAfterNo, 3) << "No keeps every question";
    ASSERT_EQ(f.app.GetLiveActivities().size(), documents + 1);
    CZephkoraDoc* made = f.app.GetLiveActivities().back();
    ASSERT_EQ(made->GetPageCount(), 3);
    const QStringList order = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
    for (int i = 0; i < 3; ++i) {
        CWall* page = made->GetPage(i);
        EXPECT_EQ(page->GetType(), WizardKind::Quiz);
        // On a quiz page, the tile with code 31 carries the question's text.
        const tile* question = page->FindTileByCode(31);
        ASSERT_NE(question, nullptr) << i;
        EXPECT_EQ(question->m_faceText, order[i]);
        EXPECT_EQ(page->m_folder, made->m_strTempFolder);
    }
    EXPECT_EQ(made->GetWall(), made->GetPage(0));
    EXPECT_EQ(made->m_mode, DrawMode::Mark) << "a quiz starts in mark mode";
}

TEST_F(WizardRuns, ReturnToWizardOpensACopyOnItsKindAndCancelClosesTheCopy) {
    // A free page has nothing to go back to.
    EXPECT_FALSE(Enabled(ID_RETURN_TO_WIZARD));
    const int documents = f.app.GetLiveActivities().size();
    // A page of a type no kind has (a newer version's): the wizard says that it cannot rebuild it,
    // and nothing opens.
    wall->SetType(WizardKindFromStored(40));
    bool opened = false;
    // Armed although no wizard is expected: if one did open, it would be noted and closed instead
    // of blocking the test.
    WhenWizardOpens([&opened](CCreateDlg& d) {
        opened = true;
        d.reject();
    });
    QStringList asked;
    SetMessageBoxHandler([&asked](const QString& text, UINT) {
        asked << text;
        return IDOK;
    });
    // Triggered directly, because RunCommand reports a failure when no wizard is answered.
    Trigger(ID_RETURN_TO_WIZARD);
    // Ends the search for a wizard that never came, so this callback cannot answer the one opened
    // further down.
    StopLookingForWizard();
    SetMessageBoxHandler({});
    FlushDeletes();
    EXPECT_FALSE(opened);
    EXPECT_EQ(asked, QStringList{GetText(1926)});
    EXPECT_EQ(f.app.GetLiveActivities().size(), documents);

    // A crossword's page: question 3 with the answer "3)apple", and an answer 100 without use.
    wall->SetType(WizardKind::Crossword);
    doc->m_wizard.kind = WizardKind::Crossword;
    // Tiles with codes 201 and 202 are both read as clues: the face holds the number, the cover
    // text the clue. The answer is the tile whose face starts with that number and ")", so "3"
    // with "A fruit" finds "3)apple" and gives the entry "A fruit|apple".
    Tile(0)->m_code = 201;
    Tile(0)->m_faceText = QStringLiteral("3");
    Tile(0)->m_coverText = QStringLiteral("A fruit");
    Tile(1)->m_faceText = QStringLiteral("3)apple");
    Tile(2)->m_faceText = QStringLiteral("100)pear");
    // Clue 5 has no "5)" tile. It must still come back as an entry, with an empty answer.
    tile* lone = wall->AddTile(0, 4, 1, 1);
    lone->m_code = 202;
    lone->m_faceText = QStringLiteral("5");
    lone->m_coverText = QStringLiteral("No answer");
    // Cleared after the set-up edits, so that a modified flag seen later can only come from the
    // command.
    doc->SetModifiedFlag(false);
    const QStringList original = FaceTexts(*wall);

    WizardKind chosen = WizardKind::None;
    int rows = -1;
    QString caption;
    QStringList entries;
    WhenWizardOpens([&](CCreateDlg& d) {
        chosen = d.GetChosenKind();
        rows = d.GetKindRowCount();
        caption = d.windowTitle();
        for (const wiztile& e : d.GetKindSettings(WizardKind::Crossword).entries)
            entries << e.text + '|' + e.text2;
        d.reject();
    });
    RunCommand(ID_RETURN_TO_WIZARD);
    EXPECT_EQ(chosen, WizardKind::Crossword);
    // Going back keeps the kind fixed, so the dialog offers no kinds to choose from.
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(caption, GetText(1416));
    EXPECT_EQ(entries, (QStringList{QStringLiteral("A fruit|apple"), QStringLiteral("No answer|")}));
    EXPECT_EQ(f.app.GetLiveActivities().size(), documents) << "the copy closed";
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(FaceTexts(*wall), original);
    // The entries were rebuilt for the copy; the record of the activity on screen must not have
    // received them.
    EXPECT_TRUE(doc->m_wizard.entryText.isEmpty());
}

TEST_F(WizardRuns, ConvertingMatchPairsToAWordGridJoinsThePairsOnACopy) {
    CWizardSettings pairs;
    pairs.kind = WizardKind::MatchPairs;
    // Here the second argument is a side number, not a partner text: the items go to side 0 and
    // the partners to side 1. They are matched by position, so "cat" belongs to "Katze" and "dog"
    // to "Hund".
    for (const char* item : {"cat", "dog"})
        pairs.AddEntry(QString::fromLatin1(item), 0);
    for (const char* partner : {"Katze", "Hund"})
        pairs.AddEntry(QString::fromLatin1(partner), 1);
    ASSERT_TRUE(GenerateFromWizard(*wall, pairs));
    // The page and the document's record must agree on the kind and entries, as they would after a
    // real wizard run.
    doc->m_wizard.CopyFrom(pairs);
    doc->SetModifiedFlag(false);
    const int documents = f.app.GetLiveActivities().size();

    QString caption;
    QStringList joined;
    bool listsWordGrid = false;
    WhenWizardOpens([&](CCreateDlg& d) {
        caption = d.windowTitle();
        for (int row = 0; row < d.GetKindRowCount(); ++row)
            listsWordGrid |= d.GetKindAtRow()[size_t(row)] == WizardKind::WordGrid;
        // Choosing the kind's row is what carries the pairs over, so the entries are read only
        // after this click.
        ClickRowOfKind(d, WizardKind::WordGrid);
        for (const wiztile& e : d.GetKindSettings(WizardKind::WordGrid).entries)
            joined << e.text + '|' + e.text2;
        d.GetOkButton()->click();
    });
    RunCommand(ID_CONVERT);
    EXPECT_EQ(caption, GetText(1418));
    EXPECT_TRUE(listsWordGrid);
    EXPECT_EQ(joined, (QStringList{QStringLiteral("cat|Katze"), QStringLiteral("dog|Hund")}));
    ASSERT_EQ(f.app.GetLiveActivities().size(), documents + 1);
    CZephkoraDoc* copy = f.app.GetLiveActivities().back();
    ASSERT_EQ(copy->GetPageCount(), 1);
    EXPECT_EQ(copy->GetWall()->GetType(), WizardKind::WordGrid);
    EXPECT_EQ(FaceTexts(*copy->GetWall()), joined);
    EXPECT_EQ(wall->GetType(), WizardKind::MatchPairs) << "the activity converted stays as it was";
    EXPECT_EQ(doc->m_wizard.kind, WizardKind::MatchPairs);
}

TEST_F(WizardRuns, ReturnToWizardWithOkMakesANewActivityFromTheWordsOfThePage) {
    SetTexts({QStringLiteral("sun"), QStringLiteral("moon"), QStringLiteral("star")});
    wall->SetType(WizardKind::WordGrid);
    // Only the kind is set in the record and no entries are added, so the words the wizard shows
    // have to come from the tiles.
    doc->m_wizard.kind = WizardKind::WordGrid;
    doc->SetModifiedFlag(false);
    const QStringList original = FaceTexts(*wall);
    const int documents = f.app.GetLiveActivities().size();
    QStringList words;
    WhenWizardOpens([&words](CCreateDlg& d) {
        for (const wiztile& e : d.GetKindSettings(WizardKind::WordGrid).entries)
            words << e.text;
        d.GetOkButton()->click();
    });
    RunCommand(ID_RETURN_TO_WIZARD);
    EXPECT_EQ(words, (QStringList{QStringLiteral("sun"), QStringLiteral("moon"), QStringLiteral("star")}));
    ASSERT_EQ(f.app.GetLiveActivities().size(), documents + 1);
    CZephkoraDoc* copy = f.app.GetLiveActivities().back();
    ASSERT_EQ(copy->GetPageCount(), 1);
    EXPECT_EQ(copy->GetWall()->GetType(), WizardKind::WordGrid);
    QStringList faces;
    for (const tile* t : copy->GetWall()->Tiles())
        faces << t->m_faceText;
    // Compared with what the dialog listed, which ties the new page to the wizard's entries and
    // their order.
    EXPECT_EQ(faces, words);
    EXPECT_TRUE(copy->IsModified());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(FaceTexts(*wall), original);
}

TEST_F(WizardRuns, CancellingTheWizardBringsBackTheTeachersActivityInItsTabs) {
    // Two activities open; the teacher works on the second.
    CZephkoraDoc* first = doc;
    const QString second = f.sandbox.Path() + "/second.zkf";
    // A copy under another name makes the application open a second document instead of handing
    // back the one already open.
    ASSERT_TRUE(QFile::copy(path, second));
    auto* teachers = dynamic_cast<CZephkoraDoc*>(f.app.OpenActivity(second));
    ASSERT_NE(teachers, nullptr);
    ASSERT_NE(teachers, first);
    teachers->GetWall()->SetType(WizardKind::WordGrid);
    teachers->m_wizard.kind = WizardKind::WordGrid;
    teachers->SetModifiedFlag(false);
    QMdiArea* area = f.frame->GetMdiArea();
    CMDIChildWnd* teachersFrame = f.ViewOf(teachers)->GetParentFrame();
    f.frame->MDIActivate(teachersFrame);
    // Activation may take effect later, so the test waits until the starting state it compares
    // with is really there.
    ASSERT_TRUE(PumpUntil([&] { return area->activeSubWindow() == teachersFrame; }));
    SetMessageBoxHandler([](const QString&, UINT) { return IDYES; });

    const UINT commands[] = {ID_NEW_WITH_WIZARD, ID_RETURN_TO_WIZARD, ID_CONVERT};
    // The commands run one after another on the same two activities, so anything a cancelled run
    // leaves behind also shows up in the next round.
    for (UINT command : commands) {
        SCOPED_TRACE(command);
        const int documents = f.app.GetLiveActivities().size();
        WhenWizardOpens([](CCreateDlg& d) { d.reject(); });
        RunCommand(command);
        // Lets activation and layout events still waiting after the close take effect before the
        // tabs are checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(f.app.GetLiveActivities().size(), documents);
        EXPECT_EQ(area->viewMode(), QMdiArea::TabbedView);
        // Two windows means that the cancelled document's frame has gone too, not only its entry
        // among the live activities.
        ASSERT_EQ(area->subWindowList().size(), 2);
        EXPECT_EQ(area->activeSubWindow(), teachersFrame);
        EXPECT_EQ(f.frame->GetActiveDocument(), teachers);
        // The teacher's tab fills the area again; no frame is left minimised.
        EXPECT_TRUE(teachersFrame->isMaximized());
        // The maximised state alone does not prove the size, so the frame's rectangle is compared
        // with the area it should fill.
        EXPECT_EQ(teachersFrame->geometry(), area->viewport()->rect());
        for (QMdiSubWindow* window : area->subWindowList())
            EXPECT_FALSE(window->isMinimized());
    }
}
