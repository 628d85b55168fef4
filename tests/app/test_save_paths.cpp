// Every way a teacher can save a changed activity writes the same file: Save, Save As, Ctrl+S,
// and Yes to the save question of Close, Exit and the window's close button. Each way runs in a
// start of the real application of its own, on a copy of the same activity with the same change.

#include "app/StartupTestSupport.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/CommandIds.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/View.h"
#include "support/WaitForEvent.h"
#include "ui/MainFrame.h"
#include "wall/Wall.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

enum class Way { Save, SaveAs, CtrlS, CloseYes, ExitYes, CloseButtonYes };

class SavePaths : public AppTest {
protected:
    void TearDown() override {
        CFileDialog::SetHandler({});
        AppTest::TearDown();
    }
    void ChooseNext(const QString& path) {
        CFileDialog::SetHandler([path](CFileDialog& dialog) {
            dialog.SetChosenPath(path);
            return true;
        });
    }
    // One start of the program: the activity at path opened, changed, and saved the given way.
    void SaveChanged(const QString& path, Way way, const QString& saveAsTarget) {
        CZephkoraApp app;
        ASSERT_TRUE(app.InitInstance());
        CMainFrame* frame = app.GetMainFrame();
        auto* doc = dynamic_cast<CZephkoraDoc*>(app.OpenActivity(path));
        ASSERT_NE(doc, nullptr);
        // The window in front with the page laid out and holding the keyboard, whichever way
        // follows: the page's layout is part of what is saved.
        CView* view = doc->GetFirstView();
        frame->activateWindow();
        ASSERT_TRUE(PumpUntil([&] { return frame->isActiveWindow(); }));
        view->setFocus();
        ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == view; }));
        ASSERT_TRUE(PumpUntil([&] { return doc->m_bRelaid == 0 && !doc->m_rcWall.IsRectEmpty(); }));
        doc->m_pWall->AddTile(5, 3, 1, 1);
        doc->SetModifiedFlag();
        asked.clear();
        answers = {IDYES};
        bool ended = false;
        switch (way) {
        case Way::Save:
            Trigger(ID_FILE_SAVE);
            break;
        case Way::SaveAs:
            ChooseNext(saveAsTarget);
            Trigger(ID_FILE_SAVE_AS);
            break;
        case Way::CtrlS:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
            break;
        case Way::CloseYes:
            Trigger(ID_FILE_CLOSE);
            ASSERT_EQ(asked.size(), 1) << "Close did not ask";
            break;
        case Way::ExitYes:
            Trigger(ID_APP_EXIT);
            ASSERT_EQ(asked.size(), 1) << "Exit did not ask";
            ended = true;
            break;
        case Way::CloseButtonYes:
            EXPECT_TRUE(frame->close());
            ASSERT_EQ(asked.size(), 1) << "the close button did not ask";
            ended = true;
            break;
        }
        if (!ended) {
            // Saved: leaving asks nothing more.
            asked.clear();
            EXPECT_TRUE(frame->close());
            EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
        }
        app.ExitInstance();
    }
};

} // namespace

TEST_F(SavePaths, EveryWayOfSavingWritesTheSameBytesAsSave) {
    TestSandbox sandbox;
    // The activity every way starts from, made and saved once.
    const QString original = sandbox.Path() + "/original/lesson.zkf";
    QDir().mkpath(QFileInfo(original).absolutePath());
    {
        CZephkoraApp app;
        ASSERT_TRUE(app.InitInstance());
        Trigger(ID_FILE_NEW);
        auto* doc = dynamic_cast<CZephkoraDoc*>(app.GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        doc->m_pWall->AddTile(0, 0, 2, 1);
        ChooseNext(original);
        Trigger(ID_FILE_SAVE_AS);
        ASSERT_TRUE(QFileInfo::exists(original));
        EXPECT_TRUE(app.GetMainFrame()->close());
        app.ExitInstance();
    }

    const struct {
        const char* name;
        Way way;
    } cases[] = {
        {"Save", Way::Save},         {"Save As", Way::SaveAs},
        {"Ctrl+S", Way::CtrlS},      {"Close, Yes", Way::CloseYes},
        {"Exit, Yes", Way::ExitYes}, {"the window's close button, Yes", Way::CloseButtonYes},
    };
    QByteArray bySave;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file name in a folder of each way's own: the title inside is the same.
        const QString folder = sandbox.Path() + "/" + QString::number(int(c.way));
        QDir().mkpath(folder + "/opened");
        const QString opened = folder + "/opened/lesson.zkf";
        ASSERT_TRUE(QFile::copy(original, opened));
        const QString saved = c.way == Way::SaveAs ? folder + "/lesson.zkf" : opened;
        SaveChanged(opened, c.way, saved);

        const QByteArray bytes = ReadFileBytes(saved);
        ASSERT_TRUE(bytes.startsWith("PK\x03\x04")) << "not the zip container: " << bytes.size() << " bytes";
        if (c.way == Way::Save)
            bySave = bytes;
        EXPECT_EQ(bytes.size(), bySave.size());
        EXPECT_TRUE(bytes == bySave) << "the file differs from what Save writes";
    }

    // What was saved opens again with the change.
    CZephkoraApp app;
    ASSERT_TRUE(app.InitInstance());
    auto* back = dynamic_cast<CZephkoraDoc*>(app.OpenActivity(
        sandbox.Path() + "/" + QString::number(int(Way::CloseButtonYes)) + "/opened/lesson.zkf"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_pWall->GetTileCount(), 2);
    EXPECT_TRUE(app.GetMainFrame()->close());
    app.ExitInstance();
}
