/*
 * Checks the help pages on disk as the reader would get them: the raw HTML is read from the
 * application's help folder, then parsed by QTextDocument for its title and plain text. The first
 * test walks the folder and gathers titles and link targets into two sets, which are judged after
 * the loop, once all pages have been read. The second test reads a single page and looks up the
 * text that follows a given term.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
QString HelpFolder() {
    return GetAppFolder() + "/help";
}

// A file that can't be opened gives the same empty string as an empty file, so callers need only
// test for emptiness.
QString ReadPage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
} // namespace

// Every page the program asks for exists, carries a title, runs no script, and links only to pages
// of the folder that exist or to web addresses.
TEST(HelpPages, EveryPageIsTitledScriptFreeAndItsLinksLeadSomewhere) {
    const QDir folder(HelpFolder());
    ASSERT_TRUE(folder.exists()) << HelpFolder().toStdString();
    // File names must match those in the folder exactly; they are checked for existence here and
    // looked up again among the link targets at the end.
    const QStringList asked = {"index.html",
                               "mode_select.html",
                               "mode_mark.html",
                               "mode_hide.html",
                               "mode_peek.html",
                               "mode_obselect.html",
                               "mode_pen.html",
                               "mode_highlight.html",
                               "mode_shape.html",
                               "mode_eraser.html",
                               "mode_text.html",
                               "mode_camera.html",
                               "ribbon_edit.html",
                               "ribbon_tools.html",
                               "ribbon_view.html",
                               "ribbon_layout.html",
                               "ribbon_insert.html",
                               "ribbon_format.html",
                               "ribbon_handsets.html",
                               "ribbon_an_edit.html",
                               "ribbon_an_view.html",
                               "ribbon_an_handsets.html",
                               "ribbon_cr_edit.html",
                               "ribbon_cr_view.html",
                               "ribbon_cr_handsets.html"};
    for (const QString& name : asked)
        EXPECT_TRUE(folder.exists(name)) << name.toStdString();

    // Group 1 is the text between double quotes, so a link has to be written with double quotes to
    // be checked.
    const QRegularExpression link(QStringLiteral("href\\s*=\\s*\"([^\"]*)\""),
                                  QRegularExpression::CaseInsensitiveOption);
    QSet<QString> reached;
    const QStringList pages = folder.entryList({"*.html"}, QDir::Files, QDir::Name);
    // The folder may hold more pages than the list asks for; the extra ones go through the same
    // checks below.
    EXPECT_GE(pages.size(), asked.size());
    QSet<QString> titles;
    for (const QString& name : pages) {
        const QString html = ReadPage(folder.filePath(name));
        // Stops the whole test, since an unreadable page would add no links and make the later set
        // checks misleading.
        ASSERT_FALSE(html.isEmpty()) << name.toStdString();
        QTextDocument document;
        document.setHtml(html);
        const QString title = document.metaInformation(QTextDocument::DocumentTitle).trimmed();
        EXPECT_FALSE(title.isEmpty()) << name.toStdString();
        titles.insert(title);
        // Each page says something beyond its title.
        EXPECT_GT(document.toPlainText().trimmed().size(), title.size() + 40) << name.toStdString();
        EXPECT_FALSE(html.contains(QLatin1String("<script"), Qt::CaseInsensitive)) << name.toStdString();
        EXPECT_FALSE(html.contains(QLatin1String("javascript:"), Qt::CaseInsensitive)) << name.toStdString();
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            const QUrl url(target);
            if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
                EXPECT_TRUE(url.isValid() && !url.host().isEmpty()) << target.toStdString();
                continue;
            }
            // The path leaves out any fragment, so "index.html#top" is looked up as "index.html".
            // A link of "#top" alone has an empty path and fails the check, as does any other
            // scheme, such as mailto.
            const QString file = url.path();
            EXPECT_TRUE(url.scheme().isEmpty() && !file.contains("..") && folder.exists(file))
                << name.toStdString() << " -> " << target.toStdString();
            reached.insert(file);
        }
    }
    // The set drops duplicates: 25 pages with one shared title leave 24 titles.
    EXPECT_EQ(titles.size(), pages.size()); // no two pages share a title
    // The index reaches every page.
    for (const QString& name : asked)
        EXPECT_TRUE(reached.contains(name)) << name.toStdString();
}

// The eraser's page says what the tool does to a drawing: a drag cuts a gap out of a pen or
// highlighter line, which goes on in pieces; only a click takes a whole shape away.
TEST(HelpPages, TheEraserPageSaysADragCutsGapsAndAClickTakesAWholeShape) {
    QTextDocument document;
    document.setHtml(ReadPage(HelpFolder() + "/mode_eraser.html"));
    // Blank lines are dropped so that a term's description is the very next entry.
    const QStringList entries = document.toPlainText().split(u'\n', Qt::SkipEmptyParts);
    const auto entryAfter = [&](const QString& term) {
        // Matches a whole entry, not a part of one, so the term must stand in a block of its own.
        // A missing term, or one in last place, gives an empty string, which fails the checks
        // below.
        const qsizetype at = entries.indexOf(term);
        return at >= 0 && at + 1 < entries.size() ? entries[at + 1] : QString();
    };
    const QString drag = entryAfter(QStringLiteral("Drag over a line"));
    EXPECT_TRUE(drag.contains(QLatin1String("gap"))) << drag.toStdString();
    EXPECT_TRUE(drag.contains(QLatin1String("pieces"))) << drag.toStdString();
    const QString click = entryAfter(QStringLiteral("Click a shape or a picture"));
    EXPECT_TRUE(click.contains(QLatin1String("whole"))) << click.toStdString();
}
