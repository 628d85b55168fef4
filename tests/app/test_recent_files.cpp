#include "platform/Paths.h"
#include "services/ZKFileList.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(RecentFiles, TheProgramsTemporaryFilesStayOutAndOrdinaryFoldersStayIn) {
    TestSandbox sandbox;
    const QString temp = PrivateTempRoot();
    const struct {
        QString path;
        bool kept;
    } cases[] = {
        {"/home/teacher/Lessons/Fractions.zkf", true},
        {"/media/UNITS/Plan.zkf", true}, // folders beginning with "UN" are ordinary folders here
        {"/media/units/Plan.zkf", true},
        {"/home/teacher/Class 4b.zcr", true},
        {temp + "zktemp0/~zkdownload1.zkf", false},
        {temp + "zktemp3/raw.zkf", false},
        {temp + "Lesson.zkf", false}, // anything in the private temporary root
        {"/tmp/zktemp1/Lesson.zkf", false},
        {"/tmp/ZKTEMP1/Lesson.zkf", false},
        {"/home/teacher/~zk123.zkf", false},
        {"/home/teacher/copy~1.zkf", false},
        {"/home/teacher/.zkf", false},
        {"/home/teacher/.ZKF", false},
    };
    for (const auto& c : cases) {
        CZKFileList list(0, "Recent File List", "File%d", 7, 30);
        list.Add(c.path);
        EXPECT_EQ(list.GetCount(), c.kept ? 1 : 0) << c.path.toStdString();
    }
}

TEST(RecentFiles, SevenEntriesNewestFirstAndReopeningMovesToTheTop) {
    TestSandbox sandbox;
    CZKFileList list(0, "Recent File List", "File%d", 7, 30);
    for (int i = 1; i <= 8; ++i)
        list.Add(QStringLiteral("/lessons/l%1.zkf").arg(i));
    ASSERT_EQ(list.GetCount(), 7);
    EXPECT_EQ(list[0], "/lessons/l8.zkf");
    EXPECT_EQ(list[6], "/lessons/l2.zkf"); // the first one was pushed out
    list.Add("/lessons/l4.zkf");
    EXPECT_EQ(list[0], "/lessons/l4.zkf");
    EXPECT_EQ(list.GetCount(), 7);

    list.WriteList();
    CZKFileList again(0, "Recent File List", "File%d", 7, 30);
    again.ReadList();
    EXPECT_EQ(again.Entries(), list.Entries());
}
