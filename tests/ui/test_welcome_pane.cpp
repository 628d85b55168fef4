/*
 * Exercises the welcome pane from outside: the fixed tasks in group 0, the web activities in group
 * 1, the texts and icons made for links, the reaction to clicks, and the fit of the labels at the
 * smallest size. The pane is given no argument, so each test that builds one creates a sandbox and
 * the application first. Links set before the pane is built show at once; later changes are
 * followed by a call to FillWebWizardGroup.
 */
#include "app/ZephkoraApp.h"
#include "platform/FrameworkTestSupport.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/DocTemplate.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "support/TestSupport.h"
#include "ui/ChildFrame.h"
#include "ui/WelcomePane.h"
#include "wizard/TextFits.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

TEST(WelcomePane, TwentyOneTasksThenTheWebActivities) {
    TestSandbox sandbox;
    CZephkoraApp app;
    app.LoadLanguage();
    // A base address is set because an empty one makes the web group show a note that there is no
    // service, as the last test expects.
    app.m_webServiceBase = "http://example/";
    CWebWizLink folder;
    folder.m_title = "Maths";
    folder.m_folder = "maths";
    folder.m_dlg = "http://example/page";
    CWebWizLink file;
    file.m_title = "Fractions";
    file.m_url = "http://example/f.zkf";
    file.m_size = 5000;
    app.SetWebWizLinks({folder, file});

    CWelcomePane pane;
    ASSERT_EQ(pane.GetGroupCount(), 2);
    EXPECT_EQ(pane.GetGroupTitle(0), GetText(1414));
    ASSERT_EQ(pane.GetTaskCount(0), 21);
    EXPECT_EQ(pane.GetTaskText(0, 0), GetText(1206));
    EXPECT_EQ(pane.GetTaskText(0, 1), GetText(1207));
    EXPECT_EQ(pane.GetTaskText(0, 2), GetText(201));
    EXPECT_EQ(pane.GetTaskText(0, 20), GetText(219));
    EXPECT_FALSE(pane.GetTask(0, 0)->icon().isNull());
    EXPECT_TRUE(pane.GetTask(0, 2)->icon().isNull());
    EXPECT_EQ(pane.GetGroupTitle(1), GetText(1208));
    EXPECT_EQ(pane.GetTaskText(1, 0), "Maths");
    EXPECT_EQ(pane.GetTaskText(1, 1), "Fractions (5kB)");
    EXPECT_EQ(pane.windowTitle(), GetText(1200));
    EXPECT_GE(pane.minimumWidth(), 250);

    // Rebuilding replaces the second group, never adding a third.
    app.SetWebWizLinks(app.GetWebWizLinks().mid(1));
    // mid(1) dropped the folder, leaving the file alone. Two fills in a row would show an
    // appending fill as a third group or a second task.
    pane.FillWebWizardGroup();
    pane.FillWebWizardGroup();
    EXPECT_EQ(pane.GetGroupCount(), 2);
    EXPECT_EQ(pane.GetTaskCount(1), 1);
    app.SetWebWizLinks({});
    pane.FillWebWizardGroup();
    EXPECT_EQ(pane.GetTaskCount(1), 0);
}

TEST(WelcomePane, LinkTextsAndIcons) {
    // Sizes round up to whole units of 1024 bytes: 5000 gives 4.9 and so 5, 1025 gives 2, while
    // exactly 1024 stays 1. Zero drops the brackets altogether.
    const struct {
        int size;
        const char* text;
    } sizes[] = {{5000, "T (5kB)"}, {1025, "T (2kB)"}, {1024, "T (1kB)"}, {1, "T (1kB)"}, {0, "T"}};
    for (const auto& s : sizes) {
        CWebWizLink link;
        link.m_title = "T";
        link.m_size = s.size;
        EXPECT_EQ(CWelcomePane::LinkText(link), QString::fromLatin1(s.text)) << s.size;
    }
    CWebWizLink link;
    // The same link gains one field at a time, so the checks fix the precedence: folder first,
    // then page address, then the plain icon.
    EXPECT_EQ(CWelcomePane::LinkIcon(link), 3);
    link.m_dlg = "http://x";
    EXPECT_EQ(CWelcomePane::LinkIcon(link), 4);
    link.m_folder = "f"; // a folder shows its icon even with a page address
    EXPECT_EQ(CWelcomePane::LinkIcon(link), 2);
}

TEST(WelcomePane, TheFirstTaskMakesANewActivityAndOtherIndexesDoNothing) {
    TestSandbox sandbox;
    CZephkoraApp app;
    CWelcomePane pane;
    pane.OnClickTask(0, 0); // no activity template yet: nothing is made, nothing breaks
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 0);

    app.SetActivityTemplate(app.AddDocTemplate(
        CMultiDocTemplate::Make<TestDoc, CChildFrame, RecordingView>(187, "\n\n\n\n.zkf")));
    pane.GetTask(0, 0)->click();
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1);
    // Three misses: a task in the web group, for which this test set no links, a group past the
    // two, and a task past the 21 of group 0.
    pane.OnClickTask(1, 7);
    pane.OnClickTask(5, 0);
    pane.OnClickTask(0, 30);
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1);
    app.CloseAllDocuments(false);
}

TEST(WelcomePane, EveryTextShowsWholeAtThePanesWidthInEachLanguage) {
    for (const char* language : {"eng", "deu"}) {
        TestSandbox sandbox;
        // Written before LoadLanguage, so that the loaded texts follow this pass's language.
        CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, "Language", QString::fromLatin1(language));
        CZephkoraApp app;
        ASSERT_TRUE(app.LoadLanguage());
        app.m_webServiceBase.clear(); // the group of web activities says that there is no service
        CWelcomePane pane;
        pane.resize(CWelcomePane::kMinWidth, CWelcomePane::kMinHeight);
        pane.show();
        // Lets Qt deliver pending show and layout events before the geometry is measured below.
        QCoreApplication::processEvents();
        ASSERT_EQ(pane.GetGroupNote(1), GetText(kTextNoWebService));

        const QStringList cuts = CutTexts(&pane);
        EXPECT_TRUE(cuts.isEmpty()) << language << ":\n" << cuts.join(u'\n').toStdString();
        // Nothing reaches past the pane's right edge, where the scroll area would cut it off.
        auto* scroll = qobject_cast<QScrollArea*>(pane.widget());
        ASSERT_NE(scroll, nullptr);
        QWidget* viewport = scroll->viewport();
        for (QWidget* w : pane.findChildren<QWidget*>()) {
            if (!w->isVisibleTo(&pane) || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) ||
                !viewport->isAncestorOf(w))
                continue;
            // right() is left + width - 1, so a label filling a 250 pixel viewport from 0 ends at
            // 249, hence the - 1 in the limit.
            const QRect at(w->mapTo(viewport, QPoint(0, 0)), w->size());
            EXPECT_LE(at.right(), viewport->width() - 1)
                << language << ": "
                << (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text().toStdString()
                                             : qobject_cast<QAbstractButton*>(w)->text().toStdString());
        }
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << language;
    }
}
