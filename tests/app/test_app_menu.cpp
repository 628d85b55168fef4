// The application menu of the started program, clicked as a teacher clicks it: an entry that
// holds a list opens the list.

#include "app/StartupTestSupport.h"
#include "services/CommandIds.h"
#include "ui/MainFrame.h"
#include "ui/framework/RibbonBar.h"

#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

TEST_F(AppTest, AClickOnAnApplicationMenuEntryWithAListOpensTheList) {
    TestSandbox sandbox;
    CZephkoraApp app;
    ASSERT_TRUE(app.InitInstance());
    CZephkoraRibbonBar* bar = app.GetMainFrame()->GetRibbonBar();
    const struct {
        const char* what;
        UINT entry;
    } cases[] = {{"New", ID_FILE_NEW}, {"Wizard", ID_WIZARD_MENU}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::mouseClick(bar->ApplicationButton(), Qt::LeftButton);
        QWidget* panel = bar->ApplicationMenuPanel();
        ASSERT_TRUE(PumpUntil([&] { return panel->isVisible(); }));
        auto* entry = panel->findChild<QToolButton*>(QStringLiteral("cmd_%1").arg(c.entry));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        // The list may open in a loop of its own: it is looked at, and closed, from inside.
        bool opened = false;
        QTimer::singleShot(0, [&] {
            QMenu* list = entry->menu();
            opened = PumpUntil([&] { return list && list->isVisible(); });
            if (list)
                list->close();
        });
        QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier,
                          QPoint(entry->width() / 4, entry->height() / 2));
        PumpUntil([&] { return opened; });
        EXPECT_TRUE(opened) << "the entry opened no list";
        panel->close();
    }
    EXPECT_TRUE(app.GetMainFrame()->close());
    app.ExitInstance();
}
