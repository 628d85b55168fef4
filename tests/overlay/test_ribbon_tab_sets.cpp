// The ribbon's tab row when one document's tabs take the place of another's, on a teacher's
// desktop (the window manager and compositing manager of test_overlay.cpp): the program started as
// a teacher starts it, real clicks on the activity's Handsets tab and on its Class Register
// button, and the tab row's pixels as the X server holds them compared with a ribbon made anew
// from the program's description with only the tabs shown, the same tab open. Skipped without a
// display (run under xvfb-run).

#include "app/StartupTestSupport.h"
#include "platform/x11/X11Overlay.h"
#include "services/CommandIds.h"
#include "ui/MainFrame.h"
#include "ui/Ribbon.h"
#include "ui/framework/RibbonControls.h"
#include "ui/results/RegistrationDoc.h"

#include <QDir>
#include <QLayout>
#include <QTabBar>
#include <QToolButton>
#include <QWindow>

#include <memory>

namespace {

// Counts the paintings of a widget since it last changed its size.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++paints;
        if (watched == m_widget && event->type() == QEvent::Resize)
            paints = 0;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

class RibbonTabSets : public AppTest {
protected:
    void SetUp() override {
        if (!X11Overlay::IsAvailable())
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        ASSERT_TRUE(X11Overlay::HasWindowManager());
        AppTest::SetUp();
    }

    // The tab row of the main window's ribbon, width pixels wide from its left, as the server holds
    // the window's pixels.
    static QImage TabRowOnScreen(CMainFrame* frame, int width) {
        X11Overlay::Sync();
        const QImage window = X11Overlay::WindowImage(frame->windowHandle());
        const QTabBar* tabs = frame->GetRibbonBar()->Tabs();
        return window.copy(QRect(tabs->mapTo(frame, QPoint(0, 0)), QSize(width, tabs->height())))
            .convertToFormat(QImage::Format_RGB32);
    }

    // The same tab row drawn by a ribbon made anew from the program's description with only the
    // tabs of the given kind, its tab key open: the tab row as it is when no other set of tabs was
    // ever shown. It stands hidden in the main window, at the
    // main ribbon's place, so that it is drawn with the window's style, font and active state.
    static QImage FreshTabRow(CMainFrame* frame, RibbonContext context, const QString& key, int width) {
        CZephkoraRibbonBar* bar = frame->GetRibbonBar();
        CRibbonModel model = bar->Model();
        model.categories.clear();
        for (const CRibbonCategory& category : bar->Model().categories)
            if (category.context == context)
                model.categories << category;
        CGalleryChoices choices;
        auto fresh = std::make_unique<CZephkoraRibbonBar>(choices, bar->parentWidget());
        fresh->hide();
        fresh->Build(model);
        fresh->SetQuickAccessCommands(bar->GetQuickAccessCommands());
        EXPECT_TRUE(fresh->SetActiveCategory(fresh->GetCategoryIndex(key))) << key.toStdString();
        fresh->setGeometry(QRect(bar->geometry().topLeft(), QSize(bar->width(), fresh->sizeHint().height())));
        fresh->layout()->activate();
        const QTabBar* tabs = fresh->Tabs();
        EXPECT_EQ(tabs->geometry().topLeft(), bar->Tabs()->geometry().topLeft());
        return fresh->grab(QRect(tabs->geometry().topLeft(), QSize(width, tabs->height())))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // The pixels that differ; both pictures are written to test-output/ribbon_tab_sets/ for a look.
    static int Differences(const QImage& screen, const QImage& fresh, const QString& name) {
        QDir().mkpath(QStringLiteral("test-output/ribbon_tab_sets"));
        screen.save(QStringLiteral("test-output/ribbon_tab_sets/%1-screen.png").arg(name));
        fresh.save(QStringLiteral("test-output/ribbon_tab_sets/%1-fresh.png").arg(name));
        if (screen.size() != fresh.size())
            return -1;
        int differ = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                differ += screen.pixel(x, y) != fresh.pixel(x, y) ? 1 : 0;
        return differ;
    }
};

} // namespace

// From an activity (seven tabs) to the class register (three): the register's first tab is the
// open one, no panel of a tab that went stays shown, and the tab row shows nothing of those tabs,
// not even the label of the tab that was open, which stood squeezed into the row's corner under
// the quick-access buttons.
TEST_F(RibbonTabSets, TheRegistersTabsTakeTheActivitysPlaceWithNothingOfThemLeft) {
    TestSandbox sandbox;
    CZephkoraApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    frame->raise();
    frame->activateWindow();
    // The window manager activates a window once the desktop has seen input: the teacher's click
    // on the window's page, now and then until it is active.
    ASSERT_TRUE(PumpUntil([&] {
        if (PumpAWhile([&] { return frame->isActiveWindow() && frame->isMaximized(); },
                       std::chrono::seconds(1)))
            return true;
        X11Overlay::ClickAt(frame->mapToGlobal(frame->rect().center()));
        return false;
    })) << "the main window did not become the active maximised window";
    CZephkoraRibbonBar* bar = frame->GetRibbonBar();
    QTabBar* tabs = bar->Tabs();
    const int handsets = bar->GetCategoryIndex(QStringLiteral("handsets"));
    ASSERT_TRUE(bar->IsCategoryVisible(handsets));
    ASSERT_TRUE(PumpUntil([&] { return tabs->tabRect(handsets).isValid(); }));

    // The activity's Handsets tab, clicked.
    ASSERT_TRUE(X11Overlay::ClickAt(tabs->mapToGlobal(tabs->tabRect(handsets).center())));
    ASSERT_TRUE(PumpUntil([&] { return bar->GetActiveCategory() == handsets; }));
    const int activityRow = tabs->width();
    // The pointer leaves the tab row, which is then drawn without a tab under it: the tab row as
    // it stands compared with a ribbon of the activity's tabs alone, which shows the comparison
    // finds nothing where there is nothing.
    X11Overlay::WindowUnderPointerAt(frame->mapToGlobal(QPoint(frame->width() / 2, frame->height() * 3 / 4)));
    ASSERT_TRUE(PumpUntil([&] { return !tabs->underMouse(); }));
    bar->repaint();
    EXPECT_EQ(
        Differences(TabRowOnScreen(frame, activityRow),
                    FreshTabRow(frame, RibbonContext::Activity, QStringLiteral("handsets"), activityRow),
                    QStringLiteral("activity")),
        0);

    // Its Class Register button, clicked: the register comes to the front with its three tabs.
    auto* registerButton = bar->Find<QToolButton>(ID_SHOW_CLASS_REGISTER);
    ASSERT_NE(registerButton, nullptr);
    ASSERT_TRUE(registerButton->isVisible());
    PaintCounter painted(tabs);
    ASSERT_TRUE(X11Overlay::ClickAt(
        registerButton->mapToGlobal(QPoint(registerButton->width() / 3, registerButton->height() / 2))));
    // The row takes the width of its new tabs a moment after it shows them: the wait is for the
    // register in front and the row drawn at its final width, every shown tab whole.
    const auto wholeRow = [&] {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i) && !tabs->rect().contains(tabs->tabRect(i)))
                return false;
        return true;
    };
    ASSERT_TRUE(PumpUntil([&] {
        auto* shown = dynamic_cast<CRegistrationDoc*>(frame->GetActiveChildDocument());
        return shown && wholeRow() && painted.paints > 0;
    })) << "the register did not come to the front";
    const int registerEdit = bar->GetCategoryIndex(QStringLiteral("cr_edit"));
    EXPECT_EQ(bar->GetActiveCategory(), registerEdit);
    for (int i = 0; i < bar->GetCategoryCount(); ++i) {
        EXPECT_EQ(bar->IsCategoryVisible(i), bar->Model().categories[i].context == RibbonContext::Register)
            << i;
        if (!bar->IsCategoryVisible(i)) {
            EXPECT_FALSE(bar->CategoryPage(i)->isVisible()) << i;
        }
    }
    ASSERT_LT(tabs->width(), activityRow);

    // The tab row as the program drew it by itself, over the width the activity's tabs took, and
    // as a ribbon of the register's tabs alone draws it.
    EXPECT_EQ(Differences(TabRowOnScreen(frame, activityRow),
                          FreshTabRow(frame, RibbonContext::Register, QStringLiteral("cr_edit"), activityRow),
                          QStringLiteral("register")),
              0);

    // The register's ribbon shows only its tabs, the teacher having had an activity's tab open: a
    // click on the open tab shows its panels.
    ASSERT_TRUE(bar->IsMinimised());
    ASSERT_TRUE(X11Overlay::ClickAt(tabs->mapToGlobal(tabs->tabRect(registerEdit).center())));
    EXPECT_TRUE(PumpUntil([&] { return bar->CategoryPage(registerEdit)->isVisible(); }))
        << "the open tab's panels did not come";
    EXPECT_EQ(bar->GetActiveCategory(), registerEdit);

    FlushDeletes();
    app.CloseAllDocuments(true);
    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}
