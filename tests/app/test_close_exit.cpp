// A teacher's day through the real application objects: activities saved through the ribbon's Save
// As, opened, changed, closed with the application menu's Close and left with its Exit (the save
// question answered each time), then the program started again.

#include "app/StartupTestSupport.h"
#include "document/DocHost.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/CommandIds.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/RecentFileList.h"
#include "services/TextHelpers.h"
#include "ui/MainFrame.h"
#include "ui/MainFrameInput.h"
#include "ui/results/RegistrationDoc.h"
#include "wall/Wall.h"

#include <QAction>
#include <QDir>
#include <memory>

namespace {

// The save question the activity asks before it closes.
QString SaveQuestion(const QString& title) {
    QString text = GetText(149);
    text.replace(QStringLiteral("%1"), title);
    return text;
}

// The real application (with its own activity template), each test under a socket of its own.
class CloseExit : public AppTest {
protected:
    void TearDown() override {
        CFileDialog::SetHandler({});
        AppTest::TearDown();
    }
    // Answers the next save dialog with the path.
    void ChooseNext(const QString& path) {
        CFileDialog::SetHandler([path](CFileDialog& dialog) {
            dialog.SetChosenPath(path);
            return true;
        });
    }
    // A new activity with n tiles, saved through Save As under path.
    void MakeActivity(CZephkoraApp& app, const QString& path, int tiles) {
        Trigger(ID_FILE_NEW);
        CZephkoraDoc* doc = ActiveActivity(app);
        ASSERT_NE(doc, nullptr);
        for (int i = 0; i < tiles; ++i)
            doc->m_pWall->AddTile(i, 0, 1, 1);
        ChooseNext(path);
        Trigger(ID_FILE_SAVE_AS);
        ASSERT_EQ(doc->GetPathName(), path);
        ASSERT_TRUE(QFileInfo::exists(path));
    }
};

} // namespace

// The program's documents are made with what their templates hand them: the main window's hosts
// and the numbering of new names, the application's session, tile clipboard and list of living
// activities. A document the window outlives keeps those hosts, which answer as without a window
// once it has gone, and goes without reaching for it.
TEST_F(CloseExit, TheDocumentsAreMadeWithTheWindowsHostsWhichAnswerPlainlyOnceItHasGone) {
    TestSandbox sandbox;
    CZephkoraApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CZephkoraDoc* activity = ActiveActivity(app);
    ASSERT_NE(activity, nullptr) << "the start opens a new activity";
    const CDocHosts& hosts = activity->Hosts();
    EXPECT_EQ(&hosts.document, &frame->GetDocumentHost());
    EXPECT_EQ(&hosts.input, static_cast<CDocInputHost*>(&frame->GetInputHost()));
    EXPECT_EQ(hosts.session, &app.m_session);
    EXPECT_EQ(activity->m_pSession, &app.m_session);
    EXPECT_EQ(&hosts.tileClipboard, app.m_tileClipboard.get());
    EXPECT_EQ(app.GetLiveActivities(), QList<CZephkoraDoc*>{activity});
    auto* registration =
        dynamic_cast<CRegistrationDoc*>(app.GetRegisterTemplate()->OpenDocumentFile(QString(), false, true));
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(&registration->Hosts().document, &hosts.document);
    EXPECT_EQ(&registration->Hosts().numbering, &hosts.numbering);
    EXPECT_EQ(registration->m_pSession, &app.m_session);

    // One made with the window's hosts that lives on past the window.
    auto kept = std::make_unique<CZephkoraDoc>(app.DocumentHosts());
    EXPECT_EQ(&kept->Hosts().document, &frame->GetDocumentHost());
    EXPECT_TRUE(frame->close());
    app.ExitInstance();
    ASSERT_EQ(app.GetMainFrame(), nullptr);
    CDocumentHost& gone = kept->Hosts().document;
    EXPECT_FALSE(gone.IsClosing());
    EXPECT_EQ(gone.GetActiveChildDocument(), nullptr);
    EXPECT_FALSE(gone.CanRunGames());
    kept->Hosts().input.CloseNewTileMiniToolBar();
    kept->UpdateStatus();
    EXPECT_EQ(app.GetLiveActivities(), QList<CZephkoraDoc*>{kept.get()});
    kept.reset();
    EXPECT_TRUE(app.GetLiveActivities().isEmpty());
}

TEST_F(CloseExit, TheMenusCloseAndExitAskToSaveAndTheRecentListOutlivesTheRestart) {
    TestSandbox sandbox;
    QDir().mkpath(sandbox.Path() + "/lessons");
    const QString fractions = sandbox.Path() + "/lessons/Fractions.zkf";
    const QString animals = sandbox.Path() + "/lessons/Animals.zkf";
    {
        CZephkoraApp app;
        ASSERT_TRUE(app.InitInstance());
        MakeActivity(app, fractions, 1);
        MakeActivity(app, animals, 2);
        // Leaving through the window's close button: the new empty activity of the start is not
        // changed, so nothing is asked.
        EXPECT_TRUE(app.GetMainFrame()->close());
        EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
        app.ExitInstance();
    }
    {
        CZephkoraApp app;
        ASSERT_TRUE(app.InitInstance());
        CMainFrame* frame = app.GetMainFrame();
        ASSERT_NE(app.OpenActivity(fractions), nullptr);
        ASSERT_NE(app.OpenActivity(animals), nullptr);
        const int open = app.GetDocManager()->GetOpenDocumentCount();

        // Close: the changed activity asks first; Cancel keeps it open and changed.
        CZephkoraDoc* doc = ActiveActivity(app);
        ASSERT_EQ(doc->GetPathName(), animals);
        doc->m_pWall->AddTile(5, 3, 1, 1);
        doc->SetModifiedFlag();
        answers = {IDCANCEL};
        Trigger(ID_FILE_CLOSE);
        ASSERT_EQ(asked, QStringList{SaveQuestion("Animals")});
        EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), open);
        EXPECT_EQ(ActiveActivity(app), doc);
        EXPECT_TRUE(doc->IsModified());
        // Yes saves, then the activity closes.
        asked.clear();
        answers = {IDYES};
        Trigger(ID_FILE_CLOSE);
        EXPECT_EQ(asked, QStringList{SaveQuestion("Animals")});
        EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), open - 1);
        FlushDeletes();
        ASSERT_NE(ActiveActivity(app), nullptr);
        EXPECT_NE(ActiveActivity(app)->GetPathName(), animals);
        // The activity now in front fills the document area, as every document window does.
        QWidget* front = ActiveActivity(app)->GetFirstView()->parentWidget();
        EXPECT_TRUE(front->isMaximized());
        EXPECT_TRUE(ActiveActivity(app)->GetFirstView()->isVisible());

        // Exit: every changed activity is asked about; Cancel keeps the program and its documents.
        CZephkoraDoc* other = nullptr;
        for (CDocument* d : app.GetActivityTemplate()->GetDocuments())
            if (d->GetPathName() == fractions)
                other = dynamic_cast<CZephkoraDoc*>(d);
        ASSERT_NE(other, nullptr);
        other->SetModifiedFlag();
        asked.clear();
        answers = {IDCANCEL};
        // While the window closes, the documents' host answers that it does.
        auto closingWhenAsked = std::make_shared<bool>(false);
        SetMessageBoxHandler([this, frame, closingWhenAsked](const QString& text, UINT) {
            asked << text;
            *closingWhenAsked = frame->GetDocumentHost().IsClosing();
            return answers.isEmpty() ? IDOK : answers.takeFirst();
        });
        Trigger(ID_APP_EXIT);
        EXPECT_EQ(asked, QStringList{SaveQuestion("Fractions")});
        EXPECT_TRUE(*closingWhenAsked);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_FALSE(frame->IsClosing());
        EXPECT_FALSE(frame->GetDocumentHost().IsClosing());
        EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), open - 1);
        // No leaves without saving, and every document closes.
        asked.clear();
        answers = {IDNO};
        Trigger(ID_APP_EXIT);
        EXPECT_EQ(asked, QStringList{SaveQuestion("Fractions")});
        EXPECT_FALSE(frame->isVisible());
        EXPECT_TRUE(frame->IsClosing());
        EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 0);
        EXPECT_EQ(app.ExitInstance(), 0);
        EXPECT_TRUE(LogTexts(app.LogFilePath()).contains("all documents closed"));
    }
    // The next start lists both activities, the one used last first, and the saved change is there.
    CZephkoraApp again;
    ASSERT_TRUE(again.InitInstance());
    const QStringList recent = again.GetRecentFileList()->Entries();
    ASSERT_GE(recent.size(), 2);
    EXPECT_EQ(recent.mid(0, 2), QStringList({animals, fractions}));
    auto* reopened = dynamic_cast<CZephkoraDoc*>(again.OpenActivity(animals));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->m_pWall->GetTileCount(), 3);
    auto* unchanged = dynamic_cast<CZephkoraDoc*>(again.OpenActivity(fractions));
    ASSERT_NE(unchanged, nullptr);
    EXPECT_EQ(unchanged->m_pWall->GetTileCount(), 1);
    EXPECT_TRUE(again.GetMainFrame()->close());
    again.ExitInstance();
}

TEST_F(CloseExit, AfterSaveAsTheWindowCaptionNamesTheNewTitle) {
    TestSandbox sandbox;
    CZephkoraApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    CZephkoraDoc* doc = ActiveActivity(app);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(frame->windowTitle(), "Zephkora - " + doc->GetTitle());
    ChooseNext(sandbox.Path() + "/Weather Words.zkf");
    Trigger(ID_FILE_SAVE_AS);
    ASSERT_EQ(doc->GetTitle(), "Weather Words");
    EXPECT_EQ(frame->windowTitle(), "Zephkora - Weather Words");
    EXPECT_EQ(doc->GetFirstView()->parentWidget()->windowTitle(), "Weather Words"); // the tab
    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}
