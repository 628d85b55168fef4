// The help in German: a first start in German shows every help page in German, where the program
// asks for a page and where the teacher clicks a link of the German index, and a page that has no
// German copy shows the general one.

#include "ActivityCommandSupport.h"

#include "BuildPaths.h"
#include "platform/Paths.h"
#include "services/CommandIds.h"
#include "ui/SidePanes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>

namespace german_help {

const QString kGerman = QStringLiteral("deu_");

// The pages of the help folder that are no language's own copy.
QStringList GeneralPages(const QString& folder) {
    QStringList pages;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name))
        if (!name.startsWith(kGerman))
            pages << name;
    return pages;
}

QString TitleOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    return document.metaInformation(QTextDocument::DocumentTitle);
}

// A data folder of the test's own, the program's while the object lives.
struct DataFolder {
    QTemporaryDir dir;
    QByteArray saved = qgetenv("ZEPHKORA_DATA_DIR");
    void Use() const { qputenv("ZEPHKORA_DATA_DIR", QFile::encodeName(dir.path())); }
    ~DataFolder() {
        if (saved.isEmpty())
            qunsetenv("ZEPHKORA_DATA_DIR");
        else
            qputenv("ZEPHKORA_DATA_DIR", saved);
    }
};

// A first start in the language of the code, with a new activity in front and the help pane slid
// out and pinned, as the teacher pins it.
struct HelpStart {
    ViewFixture f;
    CWebBar* help = nullptr;

    explicit HelpStart(const char* language) : f(true, language) {
        f.app.OnFileNew();
        // Tiles on the page, for the tile modes.
        if (auto* doc = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument()))
            FillSamplePage(*doc->GetWall());
        help = f.frame->GetHelpPane();
        if (!help)
            return;
        f.frame->GetAutoHideStrip()->TabOf(help)->click();
        qobject_cast<CPaneTitleBar*>(help->titleBarWidget())->PinButton()->click();
        QCoreApplication::processEvents();
    }
    QTextBrowser* Browser() const { return help->HelpBrowser(); }
    QString Shown() const { return Browser()->source().fileName(); }

    // A click on the link of the shown page that leads to target, where the pane shows it.
    bool ClickLink(const QString& target) const {
        QTextBrowser* browser = Browser();
        QTextDocument* document = browser->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().anchorHref() != target)
                    continue;
                QTextCursor cursor(document);
                cursor.setPosition(fragment.position() + fragment.length() / 2);
                browser->setTextCursor(cursor);
                browser->ensureCursorVisible();
                QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  browser->cursorRect(cursor).center());
                return true;
            }
        }
        return false;
    }
};

} // namespace german_help

using german_help::HelpStart;

// Every help page has a German page, and a German start reaches each of them from the German index
// by a click on its link, and back by the page's own link to the index.
TEST(GermanHelp, EveryPageShowsInGermanByClicksFromTheGermanIndex) {
    HelpStart s("deu");
    ASSERT_NE(s.help, nullptr);
    ASSERT_TRUE(s.help->isVisible());
    const QString folder = CWebBar::HelpFolder();
    const QStringList pages = german_help::GeneralPages(folder);
    ASSERT_GT(pages.size(), 20);
    // The pane shows the page of the ribbon's tab, in German, with a way to the German index.
    EXPECT_EQ(s.Shown(), german_help::kGerman + "ribbon_edit.html");
    ASSERT_TRUE(s.ClickLink(german_help::kGerman + "index.html"));
    ASSERT_EQ(s.Shown(), german_help::kGerman + "index.html");
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QString german = german_help::kGerman + page;
        ASSERT_TRUE(QFile::exists(folder + '/' + german)) << "no German page";
        if (page == QLatin1String("index.html"))
            continue;
        ASSERT_TRUE(s.ClickLink(german)) << "the German index has no link to it";
        EXPECT_EQ(s.Shown(), german);
        EXPECT_EQ(s.Browser()->documentTitle(), german_help::TitleOf(folder + '/' + german));
        EXPECT_NE(s.Browser()->documentTitle(), german_help::TitleOf(folder + '/' + page));
        ASSERT_TRUE(s.ClickLink(german_help::kGerman + "index.html")) << "no way back to the index";
        ASSERT_EQ(s.Shown(), german_help::kGerman + "index.html");
    }
}

// Where the program asks for a page (a tool chosen on the ribbon, a tab opened, or any page by its
// name as the analysis and the class register ask), the German page shows.
TEST(GermanHelp, ThePagesTheProgramAsksForShowInGerman) {
    HelpStart s("deu");
    ASSERT_NE(s.help, nullptr);
    const QString folder = CWebBar::HelpFolder();
    const struct {
        UINT command;
        const char* page;
    } tools[] = {{ID_MODE_SELECT, "mode_select.html"},
                 {ID_MODE_MARK, "mode_mark.html"},
                 {ID_MODE_HIDE, "mode_hide.html"},
                 {ID_MODE_PEEK, "mode_peek.html"},
                 {ID_MODE_OBJECT_SELECT, "mode_obselect.html"},
                 {ID_MODE_PEN, "mode_pen.html"},
                 {ID_MODE_HIGHLIGHTER, "mode_highlight.html"},
                 {ID_MODE_SHAPE, "mode_shape.html"},
                 {ID_MODE_ERASER, "mode_eraser.html"},
                 {ID_MODE_TEXT, "mode_text.html"},
                 {ID_MODE_CAMERA, "mode_camera.html"}};
    for (const auto& t : tools) {
        SCOPED_TRACE(t.page);
        ActivityCommands::Updated(t.command)->trigger();
        EXPECT_EQ(s.Shown(), german_help::kGerman + t.page);
    }
    CRibbonBar* bar = s.f.frame->GetRibbonBar();
    for (const char* tab : {"tools", "insert", "layout", "format", "view", "handsets", "edit"}) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(bar->SetActiveCategory(bar->GetCategoryIndex(tab)));
        EXPECT_EQ(s.Shown(), german_help::kGerman + "ribbon_" + tab + ".html");
    }
    for (const QString& page : german_help::GeneralPages(folder)) {
        SCOPED_TRACE(page.toStdString());
        s.f.frame->ShowHelpPage(page);
        EXPECT_EQ(s.Shown(), german_help::kGerman + page);
        EXPECT_EQ(s.Browser()->documentTitle(),
                  german_help::TitleOf(folder + '/' + german_help::kGerman + page));
    }
}

// A page without a German copy shows the general page in German; its neighbours stay German. In
// English the general pages show.
TEST(GermanHelp, APageWithoutAGermanCopyShowsTheGeneralOne) {
    // The shipped help without the German pen page, and the shipped languages.
    german_help::DataFolder data;
    ASSERT_TRUE(data.dir.isValid());
    const QString shipped = CWebBar::HelpFolder();
    ASSERT_TRUE(QDir().mkpath(data.dir.path() + "/help"));
    for (const QString& name : QDir(shipped).entryList({QStringLiteral("*.html")}, QDir::Files)) {
        if (name != QLatin1String("deu_mode_pen.html")) {
            ASSERT_TRUE(QFile::copy(shipped + '/' + name, data.dir.path() + "/help/" + name));
        }
    }
    ASSERT_TRUE(QFile::link(QStringLiteral(ZK_BUILD_DATA_DIR) + "/language", data.dir.path() + "/language"));
    data.Use();

    const struct {
        const char* language;
        const char* pen;
        const char* eraser;
    } cases[] = {{"deu", "mode_pen.html", "deu_mode_eraser.html"},
                 {"eng", "mode_pen.html", "mode_eraser.html"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        HelpStart s(c.language);
        ASSERT_NE(s.help, nullptr);
        ActivityCommands::Updated(ID_MODE_PEN)->trigger();
        EXPECT_EQ(s.Shown(), c.pen);
        ActivityCommands::Updated(ID_MODE_ERASER)->trigger();
        EXPECT_EQ(s.Shown(), c.eraser);
    }
}
