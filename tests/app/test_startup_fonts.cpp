// The colour handsets' fonts are loaded once at start-up, once the main frame is there.

#include "app/StartupTestSupport.h"
#include "ui/MainFrame.h"

namespace {

TEST_F(AppTest, StartUpLoadsTheThreeHandsetFontsOnceAfterTheMainFrame) {
    TestSandbox sandbox;
    // Declared outside the inner block so that the log can still be read once the application has
    // shut down and been destroyed.
    QString logPath;
    {
        TestApp app;
        logPath = app.LogFilePath();
        ASSERT_TRUE(app.InitInstance());
        app.GetMainFrame()->close();
        app.ExitInstance();
    }
    const QStringList log = LogTexts(logPath);
    const qsizetype frameLoaded = log.indexOf("mainframe resources loaded");
    const qsizetype menus = log.indexOf("mainframe menus loaded");
    // indexOf gives -1 for a text that is not in the log, so this must hold before the position
    // can serve as a lower bound.
    ASSERT_GE(frameLoaded, 0);
    ASSERT_GT(menus, frameLoaded);
    for (int font = 0; font < 3; ++font) {
        const QString opening = QStringLiteral("opening font file #%1 '").arg(font);
        // Fonts 0, 1 and 2 give kv2font8.dat, kv2font12.dat and kv2font16.dat.
        const QString file = QStringLiteral("/fonts/kv2font%1.dat'").arg(8 + 4 * font);
        // Stays -1 when no opening is found, which also fails the order check below, since
        // frameLoaded is at least 0.
        qsizetype at = -1;
        int count = 0;
        for (qsizetype i = 0; i < log.size(); ++i) {
            if (log[i].startsWith(opening)) {
                ++count;
                at = i;
                EXPECT_TRUE(log[i].endsWith(file)) << log[i].toStdString();
            }
        }
        EXPECT_EQ(count, 1) << "font " << font;
        EXPECT_GT(at, frameLoaded) << "font " << font;
        EXPECT_LT(at, menus) << "font " << font;
    }
    // Each file's glyphs were read: a count follows every opening.
    int loaded = 0;
    for (const QString& line : log)
        if (line.startsWith("loaded ") && line.endsWith(" characters"))
            ++loaded;
    EXPECT_EQ(loaded, 3);
}

} // namespace
