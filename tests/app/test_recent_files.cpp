#include "app/StartupTestSupport.h"
#include "platform/Paths.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/RecentFileList.h"
#include "services/ZKFileList.h"
#include "support/TestSupport.h"
#include "ui/MainFrame.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(RecentFiles, TheProgramsTemporaryFilesAndNamesWithoutAFileStayOut) {
    TestSandbox sandbox;
    const QString temp = PrivateTempRoot();
    const QString home = sandbox.Path() + "/home/";
    const struct {
        QString path;
        bool kept;
        bool made = true; // the file exists
    } cases[] = {
        {home + "Lessons/Fractions.zkf", true},
        {home + "UNITS/Plan.zkf", true}, // folders beginning with "UN" are ordinary folders here
        {home + "units/Plan.zkf", true},
        {home + "Class 4b.zcr", true},
        {temp + "zktemp0/~zkdownload1.zkf", false},
        {temp + "zktemp3/raw.zkf", false},
        {temp + "Lesson.zkf", false}, // anything in the private temporary root
        {home + "zktemp1/Lesson.zkf", false},
        {home + "ZKTEMP1/Lesson.zkf", false},
        {home + "~zk123.zkf", false},
        {home + "copy~1.zkf", false},
        {home + ".zkf", false},
        {home + ".ZKF", false},
        {home + "Untitled1.zkf", false, false}, // a new activity's name: no file behind it
        {home + "Lessons", false, false},       // a folder (made for the first case) is no document
    };
    for (const auto& c : cases)
        if (c.made)
            WriteFileBytes(c.path, "x");
    for (const auto& c : cases) {
        CZKFileList list(0, "Recent File List", "File%d", 7, 30);
        list.Add(c.path);
        EXPECT_EQ(list.GetCount(), c.kept ? 1 : 0) << c.path.toStdString();
    }
}

TEST_F(AppTest, SevenEntriesNewestFirstAndTheListOutlivesARestart) {
    TestSandbox sandbox;
    const auto lesson = [&](int i) { return sandbox.Path() + QStringLiteral("/lessons/l%1.zkf").arg(i); };
    QStringList kept;
    {
        TestApp app;
        ASSERT_TRUE(app.InitInstance());
        for (int i = 1; i <= 8; ++i) {
            WriteFileBytes(lesson(i), "tiles");
            ASSERT_NE(app.OpenDocumentFile(lesson(i)), nullptr);
        }
        const CRecentFileList* list = app.GetRecentFileList();
        ASSERT_EQ(list->GetCount(), 7);
        EXPECT_EQ((*list)[0], lesson(8));
        EXPECT_EQ((*list)[6], lesson(2)); // the first one was pushed out
        app.OpenDocumentFile(lesson(4));  // open already: back to the top
        EXPECT_EQ((*list)[0], lesson(4));
        EXPECT_EQ(list->GetCount(), 7);
        kept = list->Entries();
        EXPECT_TRUE(app.GetMainFrame()->close());
        app.ExitInstance();
    }
    // The next start of the program finds the list as the last one left it.
    TestApp again;
    ASSERT_TRUE(again.InitInstance());
    EXPECT_EQ(again.GetRecentFileList()->Entries(), kept);
    EXPECT_TRUE(again.GetMainFrame()->close());
    again.ExitInstance();
}
