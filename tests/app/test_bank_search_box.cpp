#include "app/StartupTestSupport.h"
#include "services/Registry.h"
#include "ui/Explorer.h"
#include "ui/MainFrame.h"
#include "ui/PaneBrowser.h"
#include "ui/SidePanes.h"

#include <QTest>
#include <QWidget>

namespace {
// A browser that records where it is sent and loads nothing.
class RecordingExplorer : public CExplorer1 {
public:
    // The parent widget owns the new widget through Qt, so it is not deleted here.
    explicit RecordingExplorer(QWidget* parent) : m_widget(new QWidget(parent)) {}
    QWidget* Widget() override { return m_widget; }
    void Navigate(const QString& url) override {
        // An address that the beforeNavigate hook refuses is not recorded; with no hook set, each
        // one is.
        if (!beforeNavigate || beforeNavigate(url))
            navigated.append(url);
    }
    void GoBack() override {}
    void GoForward() override {}
    void Refresh() override {}
    void ShowText(const QString&) override {}
    // With nothing recorded the index is -1, for which value() gives an empty string.
    QString CurrentUrl() const override { return navigated.value(navigated.size() - 1); }
    bool IsLoading() const override { return false; }
    QStringList navigated;

private:
    QWidget* m_widget;
};
} // namespace

TEST_F(AppTest, EnterReleasedInASearchBoxSearchesThatPanesBank) {
    TestSandbox sandbox;
    QList<RecordingExplorer*> made;
    CExplorer1::SetFactory([&made](QWidget* parent) -> std::unique_ptr<CExplorer1> {
        auto explorer = std::make_unique<RecordingExplorer>(parent);
        made.append(explorer.get());
        return explorer;
    });
    CRegistry(HKEY_CURRENT_USER).WriteString("Software\\Zephkora\\", "WebService", "https://svc.example/");
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    for (CSearchBar* bank : {frame->GetImageBank(), frame->GetTextBank()}) {
        // The pane opens from its tab and makes its browser for the search page that waited.
        QTest::mouseClick(frame->GetAutoHideStrip()->TabOf(bank), Qt::LeftButton);
        ASSERT_TRUE(bank->isVisible());
        ASSERT_NE(bank->Browser()->Explorer(), nullptr);
        // The cast holds because the factory was in place before the pane made its browser.
        auto* browser = static_cast<RecordingExplorer*>(bank->Browser()->Explorer());
        // Opening the pane may already have recorded an address, so the checks are relative: from
        // 1, typing must leave 1 and Return must give 2.
        const qsizetype before = browser->navigated.size();
        QTest::keyClicks(bank->SearchBox(), "volcano");
        EXPECT_EQ(browser->navigated.size(), before); // typing searches nothing
        QTest::keyClick(bank->SearchBox(), Qt::Key_Return);
        ASSERT_EQ(browser->navigated.size(), before + 1);
        const char* page = bank == frame->GetImageBank() ? "commands/images.php?q=volcano"
                                                         : "commands/textbank.php?q=volcano";
        EXPECT_TRUE(browser->navigated.last().startsWith(QString("https://svc.example/") + page))
            << browser->navigated.last().toStdString();
    }
    frame->close();
    app.ExitInstance();
    // The factory refers to the local list, so it must not outlive this test.
    CExplorer1::SetFactory({});
}
