// The ribbon inside the main window: where it sits, which tabs follow the active document, what
// every activity tab shows, the colour schemes it asks the application for, and the quick-access
// layout kept from one start to the next.

#include "app/StartupTestSupport.h"
#include "document/DocHost.h"
#include "document/ZephkoraDoc.h"
#include "platform/Random.h"
#include "platform/audio/AudioOutput.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/RecentFileList.h"
#include "platform/framework/View.h"
#include "services/CommandIds.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "ui/CaptionBar.h"
#include "ui/MainFrame.h"
#include "ui/MainFrameHosts.h"
#include "ui/ZephkoraStatusBar.h"
#include "ui/framework/RibbonControls.h"
#include "wall/SketchEdit.h"
#include "wall/SketchHost.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSet>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

class AnalysisTestDoc : public TestDoc {};
class RegisterTestDoc : public TestDoc {};

// An application with activity, analysis and class-register templates of small test documents,
// and a main window built as start-up builds it.
struct RibbonFrame {
    TestSandbox sandbox;
    CZephkoraApp app;
    CMainFrame* frame = nullptr;

    // The sound output the start-up finds: a working one unless the test gives another.
    explicit RibbonFrame(std::unique_ptr<CAudioOutput> output = std::make_unique<COfflineAudioOutput>()) {
        app.LoadLanguage();
        app.ReadSettings();
        app.m_soundEngine.Init(std::move(output));
        app.SetActivityTemplate(app.AddDocTemplate(
            CMultiDocTemplate::Make<TestDoc, CChildFrame, RecordingView>(187, "\n\n\n\n.zkf")));
        app.SetAnalysisTemplate(
            CMultiDocTemplate::Make<AnalysisTestDoc, CChildFrame, RecordingView>(214, "\n\n\n\n.zka"));
        app.SetRegisterTemplate(app.AddDocTemplate(
            CMultiDocTemplate::Make<RegisterTestDoc, CChildFrame, RecordingView>(9999, "\n\n\n\n.zcr")));
        frame = new CMainFrame();
        EXPECT_TRUE(frame->LoadFrame());
        AfxSetMainWnd(frame);
        frame->InitWelcomePanes();
    }
    ~RibbonFrame() {
        CloseAllDocuments();
        delete frame;
        FlushDeletes();
    }

    // The documents the application opens files for and the analysis windows, which it opens
    // through commands.
    void CloseAllDocuments() {
        app.CloseAllDocuments(false);
        app.GetAnalysisTemplate()->CloseAllDocuments(false);
    }

    CDocument* NewDocument(CDocTemplate* made) {
        CDocument* doc = made->OpenDocumentFile(QString());
        QCoreApplication::processEvents();
        return doc;
    }
    void Activate(CDocument* doc) {
        frame->MDIActivate(doc->GetFirstView()->GetParentFrame());
        QCoreApplication::processEvents();
    }
    // The keys of the shown tabs, in tab order.
    QString ShownTabs() const {
        const CZephkoraRibbonBar* bar = frame->GetRibbonBar();
        QStringList keys;
        for (int i = 0; i < bar->GetCategoryCount(); ++i)
            if (bar->IsCategoryVisible(i))
                keys << bar->Model().categories[i].key;
        return keys.join(',');
    }
};

const char* const kActivityTabs = "edit,tools,insert,layout,format,view,handsets";

bool HasInk(const QImage& image) {
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0)
                return true;
    return false;
}

// More than one colour inside the rectangle: something was drawn there.
bool Drawn(const QImage& shot, const QRect& r) {
    const QRect area = r.intersected(shot.rect());
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            colours.insert(shot.pixel(x, y));
            if (colours.size() > 1)
                return true;
        }
    return false;
}

// The in-ribbon control of a command on a tab page (drop-down entries are not shown).
QWidget* ShownControl(QWidget* page, UINT id) {
    for (QWidget* w : page->findChildren<QWidget*>(QStringLiteral("cmd_%1").arg(id)))
        if (w->isVisible())
            return w;
    return nullptr;
}

} // namespace

TEST(MainFrameRibbon, TheWindowCarriesTheRibbonAndTheWallModelReachesTheWindowThroughItsHosts) {
    RibbonFrame f;
    f.frame->resize(1400, 900);
    f.frame->show();
    QCoreApplication::processEvents();
    CZephkoraRibbonBar* bar = f.frame->GetRibbonBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(f.frame->isAncestorOf(bar));
    EXPECT_EQ(bar->mapTo(f.frame, QPoint(0, 0)).y(), 0);
    f.frame->ShowCaptionBar(true);
    QCoreApplication::processEvents();
    EXPECT_GE(f.frame->GetCaptionBar()->mapTo(f.frame, QPoint(0, 0)).y(), bar->height());
    // No document yet: no tabs, but the application button and the quick-access toolbar.
    EXPECT_EQ(f.ShownTabs(), "");
    EXPECT_TRUE(bar->ApplicationButton()->isVisible());
    EXPECT_EQ(bar->GetQuickAccessCommands(),
              (QList<UINT>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_UNDO, ID_EDIT_REDO}));

    // The frame's accessors reach the ribbon's controls.
    f.frame->SelectLineWidth(5.0f);
    EXPECT_EQ(f.frame->GetLineWidth(), 5.0f);
    f.frame->SetFontSizeBox(14);
    EXPECT_EQ(f.frame->GetFontSizeBox(), 14);
    f.frame->SetWallColourButton(RGB(10, 20, 30));
    EXPECT_EQ(f.frame->GetWallColourButton(), RGB(10, 20, 30));
    f.frame->SetTransparency(77);
    EXPECT_EQ(f.frame->GetTransparency(), 77);
    QString font;
    f.frame->GetFontName(font);
    EXPECT_EQ(font, "Tahoma"); // listed through its substitute

    // The scheme gallery hands out the application's own schemes.
    EXPECT_EQ(f.frame->GetSelectedScheme(), nullptr);
    ASSERT_EQ(f.app.m_schemes.GetSchemeCount(), 24);
    f.frame->GetRibbonBar()->Find<CRibbonGallery>(ID_FORMAT_SCHEME)->SelectItem(7);
    EXPECT_EQ(f.frame->GetSelectedScheme(), f.app.GetScheme(7));

    // The status bar's connection pane takes the receiver messages.
    CZephkoraStatusBar* status = f.frame->GetStatusBar();
    f.frame->SetStatusMessage("Receiver 3", true);
    EXPECT_EQ(status->m_pConnectionPane->text(), "Receiver 3");
    EXPECT_TRUE(status->m_pIndicatorPaneA->isVisible());
    f.frame->SetStatusMessage("", false); // no receiver driver
    EXPECT_EQ(status->m_pConnectionPane->text(), GetText(1011));

    // The views draw their pages as the window is: over the desktop in the overlay.
    EXPECT_FALSE(f.frame->PageDrawContext().desktopOverlay);
    f.frame->m_windowMode = WindowMode::DesktopOverlay;
    EXPECT_TRUE(f.frame->PageDrawContext().desktopOverlay);
    f.frame->m_windowMode = WindowMode::Normal;
    f.frame->m_penStyle.m_width = 7.0f;
    f.frame->m_highlighterStyle.m_alpha = 90;
    EXPECT_EQ(CSketchHost::Instance().PenStyle().m_width, 7.0f);
    EXPECT_EQ(CSketchHost::Instance().HighlightStyle().m_alpha, 90);
    // The shape tool draws the frame's current shape, which the shape gallery's choices set.
    f.frame->m_currentShape = 5;
    EXPECT_EQ(CSketchHost::Instance().GetShapeGalleryIndex(), 5);
    CSketchEditHost::Instance().SetProgress("Fitting shapes", -1, 100);
    EXPECT_EQ(status->m_pStatusLabel->text(), "Fitting shapes");
    EXPECT_FALSE(status->m_pProgressBar->isVisible());

    // The activity document reaches the window and the application through the hosts the window
    // hands it.
    const CDocHosts handed = f.app.DocumentHostsFor(*f.frame);
    CDocumentHost& documents = handed.document;
    EXPECT_EQ(&documents, &f.frame->GetDocumentHost());
    documents.SetGridText("Tiles: 6 x 4");
    EXPECT_EQ(status->m_pGridButton->text(), "Tiles: 6 x 4");
    documents.SelectTextStyle(0x103); // the low byte
    EXPECT_EQ(f.frame->GetTextStyleSelection(), 3);
    EXPECT_TRUE(f.app.m_schemes.GetGroup(1).contains(const_cast<CScheme*>(documents.GetRandomScheme())));
    EXPECT_FALSE(documents.IsClosing());
    EXPECT_EQ(documents.GetActiveChildDocument(), nullptr);
    CDocument* doc = f.NewDocument(f.app.GetActivityTemplate());
    EXPECT_EQ(documents.GetActiveChildDocument(), doc);

    // Once the window is gone the hosts it handed out answer as without a window, and the plain
    // hosts answer the drawing objects again.
    f.app.CloseAllDocuments(false);
    delete f.frame;
    f.frame = nullptr;
    FlushDeletes();
    documents.SetGridText("gone");
    documents.SelectTextStyle(2);
    EXPECT_FALSE(documents.IsClosing());
    EXPECT_EQ(documents.GetActiveChildDocument(), nullptr);
    EXPECT_EQ(handed.format.GetTileStyleSelection(), 0);
    EXPECT_FALSE(handed.input.ClosePopupMenu());
    EXPECT_EQ(handed.object.GetLineWidth(), 1.0f);
    EXPECT_EQ(CSketchHost::Instance().GetShapeGalleryIndex(), -1);
    EXPECT_EQ(dynamic_cast<CFrameSketchEditHost*>(&CSketchEditHost::Instance()), nullptr);
}

TEST(MainFrameRibbon, ShownTabsFollowTheKindOfTheActiveDocument) {
    RibbonFrame f;
    f.frame->resize(1400, 900);
    f.frame->show();
    CDocument* activity = f.NewDocument(f.app.GetActivityTemplate());
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(f.ShownTabs(), kActivityTabs);

    CDocument* reg = f.NewDocument(f.app.GetRegisterTemplate());
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(f.ShownTabs(), "cr_edit,cr_view,cr_handsets");
    CZephkoraStatusBar* status = f.frame->GetStatusBar();
    EXPECT_FALSE(status->m_pStatusPageGroup->isVisible());
    EXPECT_FALSE(status->m_pStatusViewGroup->isVisible());

    CDocument* analysis = f.NewDocument(f.app.GetAnalysisTemplate());
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(f.ShownTabs(), "an_edit,an_view,an_handsets");
    EXPECT_TRUE(status->m_pStatusPageGroup->isVisible());
    EXPECT_FALSE(status->m_pStatusViewGroup->isVisible());

    f.Activate(activity);
    EXPECT_EQ(f.ShownTabs(), kActivityTabs);
    EXPECT_TRUE(status->m_pStatusPageGroup->isVisible());
    EXPECT_TRUE(status->m_pStatusViewGroup->isVisible());

    f.CloseAllDocuments();
    FlushDeletes();
    EXPECT_EQ(f.ShownTabs(), "");
    // A document after all were closed gets its tabs again.
    f.NewDocument(f.app.GetActivityTemplate());
    EXPECT_EQ(f.ShownTabs(), kActivityTabs);
}

// One document's tabs taking another's place open on the first tab of their set, whichever tab of
// the other set was open (its Handsets tab stands next to the set that comes, and the tab row gives
// the open place to its neighbour); another document of the same kind keeps the tab that was open.
TEST(MainFrameRibbon, AChangeOfTabSetOpensTheNewSetsFirstTab) {
    RibbonFrame f;
    f.frame->resize(1400, 900);
    f.frame->show();
    CZephkoraRibbonBar* bar = f.frame->GetRibbonBar();
    // The teacher opens a tab of the set shown.
    const auto click = [&](const char* key) {
        const int index = bar->GetCategoryIndex(QString::fromLatin1(key));
        ASSERT_TRUE(bar->IsCategoryVisible(index)) << key;
        ASSERT_TRUE(bar->SetActiveCategory(index)) << key;
        ASSERT_EQ(bar->GetActiveCategory(), index) << key;
    };
    const auto open = [&] { return bar->Model().categories[bar->GetActiveCategory()].key; };
    CDocument* activity = f.NewDocument(f.app.GetActivityTemplate());
    CDocument* other = f.NewDocument(f.app.GetActivityTemplate());
    CDocument* reg = f.NewDocument(f.app.GetRegisterTemplate());
    CDocument* analysis = f.NewDocument(f.app.GetAnalysisTemplate());
    ASSERT_TRUE(activity && other && reg && analysis);

    // Back from the register to an activity, the register's Handsets tab open.
    f.Activate(reg);
    click("cr_handsets");
    f.Activate(activity);
    EXPECT_EQ(open(), "edit");
    // Into the analysis, the activity's Handsets tab open.
    click("handsets");
    f.Activate(analysis);
    EXPECT_EQ(open(), "an_edit");
    // From the analysis's Handsets tab to the register, and back to an activity.
    click("an_handsets");
    f.Activate(reg);
    EXPECT_EQ(open(), "cr_edit");
    f.Activate(other);
    EXPECT_EQ(open(), "edit");
    // Another activity keeps the tab open.
    click("handsets");
    f.Activate(activity);
    EXPECT_EQ(open(), "handsets");
}

TEST(MainFrameRibbon, AnActivityDocumentGetsTheActivityTabsAndIsForgottenWhenItCloses) {
    RibbonFrame f;
    f.frame->resize(1400, 900);
    f.frame->show();
    CDocTemplate* activities =
        f.app.AddDocTemplate(CMultiDocTemplate::Make<CZephkoraDoc, CChildFrame, RecordingView>(
            187, "\n\n\n\n.zkf", f.app.DocumentHostsFor(*f.frame)));
    CDocument* reg = f.NewDocument(f.app.GetRegisterTemplate());
    ASSERT_NE(reg, nullptr);
    CDocument* activity = f.NewDocument(activities);
    ASSERT_NE(dynamic_cast<CZephkoraDoc*>(activity), nullptr);
    EXPECT_EQ(CMainFrame::DocumentKind(activity), RibbonDocKind::Activity);
    EXPECT_EQ(f.ShownTabs(), kActivityTabs);
    // The register again, then the activity: the closed document is not taken for the active one.
    f.Activate(reg);
    EXPECT_EQ(f.ShownTabs(), "cr_edit,cr_view,cr_handsets");
    f.Activate(activity);
    activity->OnCloseDocument();
    FlushDeletes();
    EXPECT_EQ(f.ShownTabs(), "cr_edit,cr_view,cr_handsets");
}

TEST(MainFrameRibbon, LeavingAnAnalysisViewTabForAnActivityFoldsTheRibbonButAnotherAnalysisDoesNot) {
    RibbonFrame f;
    f.frame->resize(1400, 900);
    f.frame->show();
    CZephkoraRibbonBar* bar = f.frame->GetRibbonBar();
    CDocument* first = f.NewDocument(f.app.GetAnalysisTemplate());
    CDocument* second = f.NewDocument(f.app.GetAnalysisTemplate());
    CDocument* activity = f.NewDocument(f.app.GetActivityTemplate());
    ASSERT_TRUE(first && second && activity);
    EXPECT_FALSE(bar->IsMinimised()); // the Edit tab was open

    f.Activate(first);
    bar->SetMinimised(false);
    ASSERT_TRUE(bar->SetActiveCategory(bar->GetCategoryIndex("an_view")));
    f.Activate(second);
    EXPECT_FALSE(bar->IsMinimised());
    f.Activate(activity);
    EXPECT_TRUE(bar->IsMinimised());

    // A click on the open tab shows its panels again, as a click on another tab does.
    const int open = bar->GetActiveCategory();
    ASSERT_GE(open, 0);
    ASSERT_FALSE(bar->CategoryPage(open)->isVisible());
    QTabBar* tabs = bar->Tabs();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(open).center());
    EXPECT_FALSE(bar->IsMinimised());
    EXPECT_EQ(bar->GetActiveCategory(), open);
    EXPECT_TRUE(bar->CategoryPage(open)->isVisible());
}

// The main window with each activity tab open, written to test-output/mainframe_ribbon/: every
// control of the tab is on screen, shows its label and a picture with something in it.
TEST(MainFrameRibbon, ScreenshotsOfEveryActivityTabShowEachControlsLabelAndPicture) {
    RibbonFrame f;
    f.frame->resize(1600, 900);
    f.frame->show();
    ASSERT_NE(f.NewDocument(f.app.GetActivityTemplate()), nullptr);
    CZephkoraRibbonBar* bar = f.frame->GetRibbonBar();
    const QString outDir = QDir::currentPath() + "/test-output/mainframe_ribbon";
    ASSERT_TRUE(QDir().mkpath(outDir));

    for (const QString& key : QString(kActivityTabs).split(',')) {
        const int index = bar->GetCategoryIndex(key);
        ASSERT_TRUE(bar->SetActiveCategory(index)) << key.toStdString();
        QCoreApplication::processEvents();
        const QImage shot = f.frame->grab().toImage();
        ASSERT_TRUE(shot.save(outDir + "/" + key + ".png")) << key.toStdString();
        // Every shown tab is whole, with room for its title.
        QTabBar* tabs = bar->Tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << key.toStdString() << " tab " << i;
            EXPECT_GE(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)));
        }
        QWidget* page = bar->CategoryPage(index);
        ASSERT_TRUE(page->isVisible());
        const CRibbonCategory& category = bar->Model().categories[index];
        int checked = 0;
        std::function<void(const CRibbonElement&)> check = [&](const CRibbonElement& e) {
            if (e.kind == RibbonKind::Group) {
                for (const CRibbonElement& member : e.subItems)
                    check(member);
                return;
            }
            const std::string where = key.toStdString() + " " + std::to_string(e.id);
            const QString label = e.text.IsNone() ? QString() : e.text.Resolve();
            if (e.kind == RibbonKind::Label) {
                bool found = false;
                for (QLabel* l : page->findChildren<QLabel*>())
                    found = found || (l->isVisible() && l->text() == label);
                EXPECT_TRUE(found) << where << " label " << label.toStdString();
                return;
            }
            if (e.id == 0 || e.kind == RibbonKind::Separator || e.kind == RibbonKind::RecentColourButton)
                return;
            QWidget* w = ShownControl(page, e.id);
            ASSERT_NE(w, nullptr) << where;
            ++checked;
            const QRect r(w->mapTo(f.frame, QPoint(0, 0)), w->size());
            EXPECT_TRUE(shot.rect().contains(r)) << where << " lies outside the window";
            EXPECT_TRUE(Drawn(shot, r)) << where << " shows nothing";
            if (auto* box = qobject_cast<QCheckBox*>(w)) {
                EXPECT_EQ(box->text(), label) << where;
                return;
            }
            auto* button = qobject_cast<QToolButton*>(w);
            if (!button)
                return; // boxes and the slider carry no label
            if (!label.trimmed().isEmpty()) {
                EXPECT_EQ(button->text(), label) << where;
                EXPECT_NE(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << where;
            }
            if (e.smallImage >= 0 || e.largeImage >= 0) {
                ASSERT_FALSE(button->icon().isNull()) << where;
                EXPECT_TRUE(HasInk(button->icon().pixmap(button->iconSize()).toImage())) << where;
            }
        };
        for (const CRibbonPanel& panel : category.panels)
            for (const CRibbonElement& e : panel.elements)
                check(e);
        EXPECT_GT(checked, 0) << key.toStdString();
    }

    // The scheme gallery shows the application's previews; the shading gallery both of its groups.
    auto* schemes = bar->Find<CRibbonGallery>(ID_FORMAT_SCHEME);
    ASSERT_NE(schemes, nullptr);
    ASSERT_EQ(schemes->GetCount(), 24);
    for (const QImage& picture : schemes->Pictures()) {
        EXPECT_EQ(picture.size(), QSize(64, 48));
        EXPECT_TRUE(Drawn(picture, picture.rect()));
    }
    auto* shading = bar->Find<CRibbonGallery>(ID_FORMAT_SHADING);
    ASSERT_NE(shading, nullptr);
    const QList<QImage> shades = shading->Pictures();
    ASSERT_EQ(shades.size(), 20);
    EXPECT_FALSE(Drawn(shades[0], shades[0].rect())); // style 0: the plain colour
    for (int i = 1; i < 20; ++i)
        EXPECT_TRUE(Drawn(shades[i], shades[i].rect())) << i;
}

TEST(MainFrameRibbon, FontBoxListsFixedNamesThatDrawThroughTheirSubstitutes) {
    EXPECT_TRUE(CMFCRibbonFontComboBox2::AvailableFixedFonts({}).isEmpty());
    EXPECT_EQ(CMFCRibbonFontComboBox2::AvailableFixedFonts({"Noto Sans", "Tahoma"}), QStringList{"Tahoma"});
    const QStringList stock = {"DejaVu Sans",     "DejaVu Serif",           "Liberation Mono",
                               "Liberation Sans", "Liberation Sans Narrow", "Liberation Serif"};
    EXPECT_EQ(CMFCRibbonFontComboBox2::AvailableFixedFonts(stock),
              (QStringList{"Arial", "Arial Black", "Arial Narrow", "Comic Sans MS", "Courier New", "Georgia",
                           "Impact", "Microsoft Sans Serif", "Tahoma", "Times New Roman", "Trebuchet MS",
                           "Verdana"}));
    // An installed family of a fixed name keeps its place among the substituted ones.
    EXPECT_EQ(CMFCRibbonFontComboBox2::AvailableFixedFonts({"Liberation Mono", "Symbol"}),
              (QStringList{"Courier New", "Symbol"}));
}

TEST_F(AppTest, StartUpBuildsTheSchemesAndNewWizardRecordsDrawFromThem) {
    TestSandbox sandbox;
    TestApp app;
    EXPECT_EQ(app.GetRandomScheme(), nullptr); // nothing built before start-up
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(app.m_schemes.GetSchemeCount(), 24);
    EXPECT_EQ(app.GetScheme(0)->m_fontName, "Tahoma");
    EXPECT_EQ(app.GetScheme(23)->m_fontName, "Impact");

    // Each random getter draws RandomIndex over its own group.
    for (int group = 1; group <= 3; ++group) {
        CrtSrand(4242);
        const int expected = RandomIndex(6);
        CrtSrand(4242);
        CScheme* drawn = group == 1   ? app.GetRandomScheme()
                         : group == 2 ? app.GetRandomScheme2()
                                      : app.GetRandomScheme3();
        EXPECT_EQ(drawn, app.m_schemes.GetGroup(group)[expected]) << group;
    }
    EXPECT_TRUE(app.m_schemes.GetGroup(2).contains(app.GetRandomListScheme()));
    EXPECT_TRUE(app.m_schemes.GetGroup(3).contains(app.GetRandomGroupScheme()));
    // A new wizard record takes a scheme of the second group.
    CrtSrand(99);
    const int expected = RandomIndex(6);
    CrtSrand(99);
    CWizardSettings settings;
    EXPECT_EQ(settings.scheme, app.m_schemes.GetGroup(2)[expected]);

    // The gallery's pictures are the strip's cells: face above, marked face below.
    const QList<QImage> pictures = app.GetSchemePictures();
    ASSERT_EQ(pictures.size(), 24);
    EXPECT_EQ(pictures[5], app.m_schemes.GetGalleryStrip().copy(5 * 64, 0, 64, 48));
    EXPECT_EQ(app.GetMainFrame()->GetRibbonBar()->Find<CRibbonGallery>(ID_FORMAT_SCHEME)->Pictures(),
              pictures);

    app.GetMainFrame()->close();
    app.ExitInstance();
    EXPECT_EQ(app.m_schemes.GetSchemeCount(), 0);
    EXPECT_EQ(app.GetRandomScheme(), nullptr);
    EXPECT_EQ(CWizardSettings().scheme, nullptr);
}

TEST_F(AppTest, QuickAccessLayoutIsSavedAtCloseAndRestoredAtTheNextStart) {
    TestSandbox sandbox;
    {
        TestApp app;
        ASSERT_TRUE(app.InitInstance());
        CZephkoraRibbonBar* bar = app.GetMainFrame()->GetRibbonBar();
        // A first start offers New, Open, Save, Undo and Redo.
        EXPECT_EQ(bar->GetQuickAccessCommands(),
                  (QList<UINT>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_UNDO, ID_EDIT_REDO}));
        // The teacher takes Save away and adds Print.
        bar->SetQuickAccessCommands({ID_FILE_NEW, ID_FILE_OPEN, ID_EDIT_UNDO, ID_EDIT_REDO, ID_FILE_PRINT});
        EXPECT_TRUE(app.GetMainFrame()->close());
        EXPECT_EQ(app.m_windowSettings.qatLayout, "57600|57601|57643|57644|57607|");
        app.ExitInstance();
    }
    {
        // Written to the user's settings file and read from there.
        QString stored;
        ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER).ReadString(kAppRegistryKey, "QAT", stored));
        EXPECT_EQ(stored, "57600|57601|57643|57644|57607|");
    }
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.GetMainFrame()->GetRibbonBar()->GetQuickAccessCommands(),
              (QList<UINT>{ID_FILE_NEW, ID_FILE_OPEN, ID_EDIT_UNDO, ID_EDIT_REDO, ID_FILE_PRINT}));
    app.GetMainFrame()->close();
    app.ExitInstance();
}

// ---- the application menu, the recent files and the link box ----

QToolButton* AppMenuButton(QWidget* panel, UINT id) {
    return panel->findChild<QToolButton*>(QStringLiteral("cmd_%1").arg(id));
}

QAction* DropDownEntry(QToolButton* button, UINT id) {
    if (!button || !button->menu())
        return nullptr;
    for (QAction* action : button->menu()->actions())
        if (action->objectName() == QStringLiteral("cmd_%1").arg(id))
            return action;
    return nullptr;
}

// The drop-down entry of a command that shows its description: a button inside the menu.
QToolButton* DescribedEntry(QToolButton* button, UINT id) {
    return button && button->menu()
               ? button->menu()->findChild<QToolButton*>(QStringLiteral("cmd_%1").arg(id))
               : nullptr;
}

// An output whose device never opens, as on a machine without sound.
class NoDeviceOutput : public CAudioOutput {
public:
    bool Start(CAudioMixer&, QString* error) override {
        *error = QStringLiteral("no audio output device");
        return false;
    }
    void Stop() override {}
};

TEST(MainFrameRibbon, WithoutSoundTheSoundMenuStillListsTheBuiltInEffects) {
    RibbonFrame f(std::make_unique<NoDeviceOutput>());
    ASSERT_FALSE(f.app.m_soundEngine.IsStarted());
    f.app.RegisterCommands();
    f.frame->show();
    QToolButton* menu = f.frame->GetRibbonBar()->findChild<QToolButton*>(QStringLiteral("cmd_8286"));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(DropDownEntry(menu, ID_SOUND_DEFAULT), nullptr) << "the default sound";
    for (int n = 1; n <= 21; ++n) {
        QAction* entry = DropDownEntry(menu, ID_SOUND_DEFAULT + UINT(n));
        ASSERT_NE(entry, nullptr) << n;
        EXPECT_EQ(entry->text(), f.app.GetSoundName(n)) << n;
        EXPECT_FALSE(entry->text().isEmpty()) << n;
    }
    EXPECT_EQ(DropDownEntry(menu, ID_SOUND_DEFAULT + 22), nullptr);
}

TEST(MainFrameRibbon, TheApplicationMenuClosesBeforeTheCommandOfASubItemRuns) {
    RibbonFrame f;
    f.app.RegisterCommands();
    f.frame->show();
    CZephkoraRibbonBar* bar = f.frame->GetRibbonBar();
    QWidget* panel = bar->ApplicationMenuPanel();
    ASSERT_NE(panel, nullptr);
    // Page setup stands in for the view's dialog; the message of a language change is answered.
    bool panelShownAtCommand = true;
    int setups = 0;
    f.frame->OnCommand(ID_FILE_PRINT_SETUP, [&] {
        ++setups;
        panelShownAtCommand = panel->isVisible();
    });
    QStringList messages;
    SetMessageBoxHandler([&](const QString& text, UINT) {
        messages << text;
        panelShownAtCommand = panel->isVisible();
        return IDOK;
    });

    const struct {
        const char* what;
        UINT entry;
        UINT sub;
        bool described;
    } cases[] = {
        {"New > New activity", ID_FILE_NEW, ID_FILE_NEW, true},
        {"Print > Page setup", ID_FILE_PRINT, ID_FILE_PRINT_SETUP, false},
        {"a language", ID_LANGUAGE_MENU, ID_LANGUAGE_GERMAN, false},
    };
    for (const auto& c : cases) {
        bar->ApplicationButton()->click();
        ASSERT_TRUE(panel->isVisible()) << c.what;
        QToolButton* entry = AppMenuButton(panel, c.entry);
        ASSERT_NE(entry, nullptr) << c.what;
        panelShownAtCommand = true;
        if (c.described) {
            QToolButton* sub = DescribedEntry(entry, c.sub);
            ASSERT_NE(sub, nullptr) << c.what;
            sub->click();
        } else {
            QAction* sub = DropDownEntry(entry, c.sub);
            ASSERT_NE(sub, nullptr) << c.what;
            CCommandRouter::Instance().UpdateAll();
            ASSERT_TRUE(sub->isEnabled()) << c.what;
            sub->trigger();
        }
        EXPECT_FALSE(panel->isVisible()) << c.what;
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(f.app.GetDocManager()->GetOpenDocumentCount(), 1) << "New made an activity";
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(messages.size(), 1) << "the language change was announced";
    EXPECT_FALSE(panelShownAtCommand) << "the panel went before the message showed";
    SetMessageBoxHandler({});
}

TEST(MainFrameRibbon, ARecentFileOpensOnOneClick) {
    RibbonFrame f;
    f.frame->show();
    const QString path = f.sandbox.Path() + QStringLiteral("/lesson.zkf");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("lesson");
    }
    f.app.SetRecentFileList(std::make_unique<CRecentFileList>(0, QStringLiteral("Recent File List"),
                                                              QStringLiteral("File%d"), 4));
    f.app.AddToRecentFileList(path);
    CZephkoraRibbonBar* bar = f.frame->GetRibbonBar();
    bar->ApplicationButton()->click();
    QWidget* panel = bar->ApplicationMenuPanel();
    ASSERT_TRUE(panel->isVisible());
    auto* list = panel->findChild<QListWidget*>(QStringLiteral("recentFiles"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    const QPoint at = list->visualItemRect(list->item(0)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(at), QPointF(list->viewport()->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &click);
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(f.app.GetDocManager()->GetOpenDocumentCount(), 1);
    CDocument* opened = f.frame->GetActiveDocument();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(QFileInfo(opened->GetPathName()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
}

TEST(MainFrameRibbon, PasteLinkFollowsClipboardChangesWithoutReadingItOnEveryUpdate) {
    RibbonFrame f;
    QClipboard* clipboard = QGuiApplication::clipboard();
    QAction* paste = CCommandRouter::Instance().Action(ID_LINK_PASTE);
    CCommandRouter& router = CCommandRouter::Instance();

    const struct {
        const char* text;
        bool enabled;
    } cases[] = {
        {"http://example.org/cat.png", true},
        {"https://example.org/dog.png", true},
        {"example.org/dog.png", false},
        {"ftp://example.org/dog.png", false},
        {"some words", false},
    };
    for (const auto& c : cases) {
        clipboard->setText(QString::fromUtf8(c.text));
        router.UpdateAll();
        EXPECT_EQ(paste->isEnabled(), c.enabled) << c.text;
    }
    clipboard->setText(QStringLiteral("https://example.org/dog.png"));
    router.UpdateAll();
    paste->trigger();
    EXPECT_EQ(f.frame->GetLinkText(), QStringLiteral("https://example.org/dog.png"));

    // A change the clipboard does not announce is not seen by the idle updates: they never read
    // the clipboard themselves.
    {
        const QSignalBlocker quiet(clipboard);
        clipboard->setText(QStringLiteral("no link"));
    }
    for (int idle = 0; idle < 3; ++idle)
        router.UpdateAll();
    EXPECT_TRUE(paste->isEnabled());
    emit clipboard->dataChanged();
    EXPECT_FALSE(paste->isEnabled()) << "the change is taken up as soon as it is announced";
    clipboard->clear();
}
