// Documents, templates and the document manager: the modified flag and the save question, saving
// through the dialog, choosing the template by extension, closing frames, and the recent-file list.

#include "FrameworkTestSupport.h"
#include "support/TestSupport.h"

#include "platform/framework/DocManager.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/RecentFileList.h"
#include "platform/framework/WinApp.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Gives the document tests an application with two templates, a main frame and a folder of its own
// for files. Message boxes and file dialogs never reach the screen: SetUp installs handlers that
// record each question and reply with what the test has put into answer and chosen. A test
// therefore sets these two before the call that asks, and afterwards counts questions and
// dialogNames to see whether anything was asked at all. Both lists grow through the whole test.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The description is split at its newlines and its fifth field is the extension. This
        // template is registered first, which also makes it the one for files with a foreign
        // extension.
        activities = app.AddDocTemplate(
            CMultiDocTemplate::Make<TestDoc, TestFrame, RecordingView>(187, "\n\n\n\n.zkf"));
        records = app.AddDocTemplate(CMultiDocTemplate::Make<OtherDoc, TestFrame, RecordingView>(
            9999, "\nRecord\n\nClass records\n.zcr"));
        frame.show();
        SetMessageBoxHandler([this](const QString& text, UINT type) {
            questions << text;
            types << type;
            return answer;
        });
        CFileDialog::SetHandler([this](CFileDialog& dialog) {
            dialogNames << dialog.GetInitialFileName();
            // Returning false stands for a cancelled dialog.
            if (chosen.isEmpty())
                return false;
            dialog.SetChosenPath(chosen);
            return true;
        });
    }
    void TearDown() override {
        // Both handlers capture this fixture and are installed globally, so they have to go before
        // the fixture does.
        SetMessageBoxHandler({});
        CFileDialog::SetHandler({});
        FlushDeletes();
    }

    QString PathOf(const QString& name) const { return sandbox.Path() + '/' + name; }
    // Gives null when no document was made or it is of another type, so callers check the result
    // first.
    TestDoc* NewDoc() { return dynamic_cast<TestDoc*>(activities->OpenDocumentFile(QString())); }

    // Declared first and so destroyed last: the folder outlives the application and the frames
    // that may still hold paths into it.
    TestSandbox sandbox;
    CWinApp app;
    // The application answering AfxGetApp, as the program's installs itself.
    const InstalledSlot<CWinApp>::Installer appInstalled{app};
    CMDIFrameWnd frame;
    CDocTemplate* activities = nullptr;
    CDocTemplate* records = nullptr;
    // Cancel is the starting value, so a question a test did not expect does not save or discard
    // anything.
    int answer = IDCANCEL;
    QStringList questions;
    QList<UINT> types;
    QString chosen; // the file dialog's answer; empty cancels
    QStringList dialogNames;
};

// The result says whether the caller may go on, not whether something was saved. Cancel gives
// false; No gives true with the file untouched and the document still modified; Yes gives true
// only after a successful save, which also clears the flag.
TEST_F(DocumentTest, SaveModifiedAnswers) {
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    const QString path = PathOf("lesson.zkf");
    WriteFileBytes(path, "old");
    doc->SetPathName(path);
    doc->content = "new";

    EXPECT_TRUE(doc->SaveModified()) << "an unmodified document is not asked about";
    EXPECT_TRUE(questions.isEmpty());

    doc->SetModifiedFlag();
    EXPECT_TRUE(doc->IsModified());

    answer = IDCANCEL;
    EXPECT_FALSE(doc->SaveModified());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("lesson.zkf"));
    // The low four bits hold the button set; the mask drops the icon and default-button bits.
    EXPECT_EQ(types[0] & 0xF, MB_YESNOCANCEL);

    answer = IDNO;
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_EQ(ReadFileBytes(path), "old") << "No saves nothing";
    EXPECT_TRUE(doc->IsModified());

    answer = IDYES;
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_EQ(ReadFileBytes(path), "new");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(dialogNames.isEmpty()) << "a writable file is saved without the dialog";
}

TEST_F(DocumentTest, SavingANewDocumentGoesThroughTheDialog) {
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Untitled1");
    EXPECT_TRUE(doc->GetPathName().isEmpty());
    doc->content = "pages";
    doc->SetModifiedFlag();
    answer = IDYES;

    // Cancelled dialog: nothing saved, the close is refused, the document keeps its changes.
    EXPECT_FALSE(doc->SaveModified());
    ASSERT_EQ(dialogNames.size(), 1);
    EXPECT_EQ(dialogNames[0], "Untitled1.zkf") << "the title with the template's extension";
    EXPECT_TRUE(doc->IsModified());

    // A name typed without extension gets the default one.
    chosen = PathOf("fractions");
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_EQ(doc->GetPathName(), PathOf("fractions.zkf"));
    EXPECT_EQ(doc->GetTitle(), "fractions.zkf");
    EXPECT_EQ(ReadFileBytes(PathOf("fractions.zkf")), "pages");
    EXPECT_FALSE(doc->IsModified());
}

// The old file must survive a write that fails after it has begun, and the modified flag must stay
// set so that the changes can be saved again.
TEST_F(DocumentTest, FailedSaveKeepsThePreviousFileAndTheChanges) {
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    const QString path = PathOf("kept.zkf");
    WriteFileBytes(path, "intact previous content");
    doc->SetPathName(path);
    doc->content = "replacement that fails half-way";
    doc->failWrite = true;
    doc->SetModifiedFlag();

    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_EQ(ReadFileBytes(path), "intact previous content");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(questions.size(), 1) << "the failure is reported";
    EXPECT_TRUE(questions[0].contains("kept.zkf"));
    // The folder listing is compared as a whole, so a leftover under any ordinary name would show
    // up here.
    EXPECT_EQ(QDir(sandbox.Path()).entryList(QDir::Files), QStringList{"kept.zkf"})
        << "no temporary left behind";
}

TEST_F(DocumentTest, SaveRefusesToReplaceSomethingThatIsNotAFile) {
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    const QString folder = PathOf("folder.zkf");
    // The subfolder makes the target a folder with content, which has to be there unharmed after
    // the refused save.
    ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
    doc->content = "data";
    doc->SetModifiedFlag();
    EXPECT_FALSE(doc->OnSaveDocument(folder));
    EXPECT_TRUE(QFileInfo(folder + "/inside").isDir());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DocumentTest, AWriteCutShortIsAFailedSave) {
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    const QString path = PathOf("limited.zkf");
    WriteFileBytes(path, "intact");
    // 64 KiB against a limit of 4096 bytes: the write starts normally and then runs into the
    // limit.
    doc->content = QByteArray(64 * 1024, 'x');
    doc->SetModifiedFlag();

    // A file-size limit makes the write stop part-way, as a full disk would.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error the save
    // can notice.
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limited);
    const bool saved_ok = doc->OnSaveDocument(path);
    // The limit holds for the whole process, so it and the signal handler are put back before any
    // check runs, and the result is kept in a variable until then.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(ReadFileBytes(path), "intact");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DocumentTest, TemplateIsChosenByExtension) {
    WriteFileBytes(PathOf("a.zkf"), "activity");
    WriteFileBytes(PathOf("b.ZKF"), "capitals");
    WriteFileBytes(PathOf("c.zcr"), "record");
    WriteFileBytes(PathOf("d.txt"), "foreign");

    const struct {
        const char* name;
        CDocTemplate* expected;
    } cases[] = {{"a.zkf", activities}, {"b.ZKF", activities}, {"c.zcr", records}, {"d.txt", activities}};
    for (const auto& c : cases) {
        CDocument* doc = app.OpenDocumentFile(PathOf(c.name));
        ASSERT_NE(doc, nullptr) << c.name;
        EXPECT_EQ(doc->GetDocTemplate(), c.expected) << c.name;
        EXPECT_EQ(doc->GetPathName(), PathOf(c.name));
        EXPECT_EQ(doc->GetTitle(), c.name);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(frame.GetActiveDocument(), doc) << "the opened document's frame is active";
    }
    // These files are still open from the loop, so the calls return the existing documents; the
    // casts show that each template made its own document class.
    EXPECT_NE(dynamic_cast<OtherDoc*>(app.OpenDocumentFile(PathOf("c.zcr"))), nullptr);
    EXPECT_EQ(dynamic_cast<TestDoc*>(app.OpenDocumentFile(PathOf("a.zkf")))->content, "activity");
}

TEST_F(DocumentTest, OpeningAnOpenFileActivatesItsDocument) {
    WriteFileBytes(PathOf("one.zkf"), "1");
    WriteFileBytes(PathOf("two.zkf"), "2");
    CDocument* one = app.OpenDocumentFile(PathOf("one.zkf"));
    CDocument* two = app.OpenDocumentFile(PathOf("two.zkf"));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(frame.GetActiveDocument(), two);
    // The same pointer comes back and the count stays at 2, so the file is not loaded a second
    // time; only the active frame changes.
    EXPECT_EQ(app.OpenDocumentFile(PathOf("one.zkf")), one);
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 2);
    EXPECT_EQ(frame.GetActiveDocument(), one);
}

TEST_F(DocumentTest, FailedOpenLeavesNoDocumentOrFrame) {
    WriteFileBytes(PathOf("damaged.zkf"), "BAD data");
    // Compared with the count at the start, not with zero, because the counter is shared by the
    // whole program.
    const int before = TestDoc::alive;
    EXPECT_EQ(app.OpenDocumentFile(PathOf("damaged.zkf")), nullptr);
    EXPECT_EQ(app.OpenDocumentFile(PathOf("missing.zkf")), nullptr);
    // Frames and documents may be waiting for a deferred delete; without this the counts below
    // could still include them.
    FlushDeletes();
    EXPECT_EQ(TestDoc::alive, before);
    EXPECT_TRUE(activities->GetDocuments().isEmpty());
    EXPECT_TRUE(frame.GetMdiArea()->subWindowList().isEmpty());
}

TEST_F(DocumentTest, ClosingTheLastFrameAsksTheDocument) {
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    CMDIChildWnd* child = doc->GetFirstView()->GetParentFrame();
    ASSERT_NE(child, nullptr);
    doc->SetModifiedFlag();

    answer = IDCANCEL;
    child->close();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(activities->GetDocuments(), QList<CDocument*>{doc}) << "Cancel keeps the document";
    EXPECT_EQ(frame.GetMdiArea()->subWindowList().size(), 1);

    // Read while the document still exists, since doc must not be touched once the close has gone
    // through.
    const int before = TestDoc::alive;
    answer = IDNO;
    child->close();
    EXPECT_EQ(TestDoc::alive, before - 1) << "No closes and deletes the document";
    EXPECT_TRUE(activities->GetDocuments().isEmpty());
    // The document is gone as soon as close() returns, but its sub-window leaves the area only
    // with the deferred deletes.
    FlushDeletes();
    EXPECT_TRUE(frame.GetMdiArea()->subWindowList().isEmpty());
}

TEST_F(DocumentTest, SaveAllModifiedStopsAtTheFirstCancel) {
    TestDoc* a = NewDoc();
    TestDoc* b = NewDoc();
    ASSERT_TRUE(a && b);
    a->SetModifiedFlag();
    b->SetModifiedFlag();
    answer = IDCANCEL;
    EXPECT_FALSE(app.SaveAllModified());
    EXPECT_EQ(questions.size(), 1);
    answer = IDNO;
    EXPECT_TRUE(app.SaveAllModified());
    // One question before the Cancel stopped the round, then one for each of the two documents: 1
    // + 2 = 3. No leaves both modified, which is why the main window asks about them again below.
    EXPECT_EQ(questions.size(), 3);

    // The main window asks the same before it closes, then closes every document.
    answer = IDCANCEL;
    EXPECT_FALSE(frame.OnClose());
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 2);
    answer = IDNO;
    EXPECT_TRUE(frame.OnClose());
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 0);
}

TEST(DocTemplateLifetime, DestroyingATemplateDeletesEachOpenDocumentOnce) {
    const int before = TestDoc::alive;
    auto docTemplate = CMultiDocTemplate::Make<TestDoc, TestFrame, RecordingView>(187, "\n\n\n\n.zkf");
    CDocument* deletesItself = docTemplate->CreateNewDocument();
    CDocument* keptByTemplate = docTemplate->CreateNewDocument();
    ASSERT_TRUE(deletesItself && keptByTemplate);
    // One document of each kind is open when the template goes: one that deletes itself and one
    // that leaves this to its owner. The count must return exactly to its start; both pointers are
    // dangling after the reset.
    keptByTemplate->m_bAutoDelete = false;
    EXPECT_EQ(TestDoc::alive, before + 2);
    docTemplate.reset();
    EXPECT_EQ(TestDoc::alive, before);
}

TEST_F(DocumentTest, UpdateAllViewsSkipsTheSender) {
    class CountingView : public RecordingView {
    public:
        int updates = 0;
        // Adding up the hints shows the number of calls as well: a single update with hint 5 gives
        // 5, a repeated one would give 10.
        void OnUpdate(CView*, LPARAM hint, void*) override { updates += int(hint); }
    };
    TestDoc doc;
    // The document is a local variable, so it must not delete itself when its last view goes.
    doc.m_bAutoDelete = false;
    auto* first = new CountingView;
    auto* second = new CountingView;
    doc.AddView(first);
    doc.AddView(second);
    doc.UpdateAllViews(first, 5);
    EXPECT_EQ(first->updates, 0);
    EXPECT_EQ(second->updates, 5);
    // A deleted view takes itself off the document's list, so the document keeps no dangling
    // pointer.
    delete first;
    EXPECT_EQ(doc.GetViews(), QList<CView*>{second});
    delete second;
    EXPECT_TRUE(doc.GetViews().isEmpty());
}

TEST_F(DocumentTest, RecentFileListKeepsTheNewestAndRoundTrips) {
    app.SetRecentFileList(std::make_unique<CRecentFileList>(0, "Recent File List", "File%d", 3));
    CRecentFileList* list = app.GetRecentFileList();
    // With room for three the list goes a; b a; c b a; a c b; d a c. Reopening a moves it to the
    // front without a second entry, and d then pushes out b.
    for (const char* name : {"a.zkf", "b.zkf", "c.zkf", "a.zkf", "d.zkf"}) {
        WriteFileBytes(PathOf(name), "x");
        CDocument* doc = app.OpenDocumentFile(PathOf(name));
        ASSERT_NE(doc, nullptr);
    }
    EXPECT_EQ(list->Entries(), (QStringList{PathOf("d.zkf"), PathOf("a.zkf"), PathOf("c.zkf")}));

    // The application's exit writes the list; the next start reads it.
    EXPECT_EQ(app.ExitInstance(), 0);
    CRecentFileList reread(0, "Recent File List", "File%d", 3);
    reread.ReadList();
    EXPECT_EQ(reread.Entries(), list->Entries());

    // Opening entry 2 through its command; an entry whose file is gone leaves the list.
    app.CloseAllDocuments(false);
    ASSERT_TRUE(QFile::remove(PathOf("a.zkf")));
    // Entries count from 0. In d, a, c entry 2 is c, which moves to the front and leaves c, d, a.
    // The next call for entry 2 therefore meets a, whose file is gone: it fails and the entry is
    // dropped.
    app.OnOpenRecentFile(2);
    EXPECT_EQ(list->Entries().first(), PathOf("c.zkf"));
    EXPECT_FALSE(app.OnOpenRecentFile(2));
    EXPECT_EQ(list->Entries(), (QStringList{PathOf("c.zkf"), PathOf("d.zkf")}));
}

// The limit is 30 characters. The first path has 27 and stays whole. The second has 47, so leading
// folders give way to dots until exactly 30 are left; keeping "lessons" would make 38. The third
// file name alone has 35 and is shown complete without any folder. Entry 0 is the path added last.
TEST(RecentFileNames, LongPathsAreShortenedInTheMiddle) {
    CRecentFileList list(0, "Recent File List", "File%d", 4, 30);
    list.Add("/home/teacher/Fractions.zkf");
    list.Add("/home/teacher/lessons/year5/term2/Fractions.zkf");
    list.Add("/home/teacher/lessons/an-extremely-long-activity-name.zkf");
    EXPECT_EQ(list.GetDisplayName(2), "/home/teacher/Fractions.zkf");
    EXPECT_EQ(list.GetDisplayName(1), "/.../year5/term2/Fractions.zkf");
    EXPECT_EQ(list.GetDisplayName(0), "an-extremely-long-activity-name.zkf");
}

} // namespace
