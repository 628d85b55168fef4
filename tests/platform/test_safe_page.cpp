// A page from outside becomes its safe page: the few kinds of block and run it may hold, the text
// and web links of the page and nothing else it says, read within bounds whatever the page is.
#include "platform/SafePage.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {
using namespace safe_page;

// The page as a line per block: "h2 " before a heading, "* " or "1. " before a list item (indented
// by its depth), "> " for each list a paragraph stands in; runs in [b] [i] [u] [a URL] marks.
QString Described(const SafePage& page) {
    QStringList lines;
    for (const SafeBlock& block : page.blocks) {
        QString line;
        if (block.kind == SafeBlockKind::Heading)
            line += QStringLiteral("h%1 ").arg(block.headingLevel);
        else if (block.kind == SafeBlockKind::ListItem)
            line += QString(2 * (block.listDepth - 1), ' ') +
                    (block.numbered ? QString::number(block.number) + ". " : QString("* "));
        else
            line += QString("> ").repeated(block.listDepth);
        for (const SafeRun& run : block.runs) {
            QString text = run.text;
            text.replace(QChar(kLineBreak), "<br>");
            if (run.bold)
                text = "[b]" + text + "[/b]";
            if (run.italic)
                text = "[i]" + text + "[/i]";
            if (run.underline)
                text = "[u]" + text + "[/u]";
            if (run.link.isValid())
                text = "[a " + run.link.toString() + "]" + text + "[/a]";
            line += text;
        }
        lines << line;
    }
    return lines.join('\n');
}

// The longest stretch of a page's text in which no line may break.
int LongestUnbroken(const SafePage& page) {
    int longest = 0;
    for (const SafeBlock& block : page.blocks) {
        int run = 0;
        for (const SafeRun& r : block.runs)
            for (char32_t c : r.text.toUcs4()) {
                run = (c == ' ' || c == kWordBreak || c == kLineBreak) ? 0 : run + 1;
                longest = std::max(longest, run);
            }
    }
    return longest;
}

qint64 TextChars(const SafePage& page) {
    qint64 n = 0;
    for (const SafeBlock& block : page.blocks)
        for (const SafeRun& run : block.runs)
            n += run.text.size();
    return n;
}
} // namespace

// Of what a page says, its text, blocks, lists, emphasis and web links are kept; its attributes,
// pictures, styles, scripts and tables are not.
TEST(SafePage, KeepsTheTextAndTheFewKindsOfBlockAndRunAndNothingElse) {
    const struct {
        QString html;
        QString shown;
    } cases[] = {
        {"<h2 title='<img src=\"/dev/zero\">'></h2><pre title='<img "
         "src=\"/dev/zero\">'>\n\n</pre><p>Text</p>",
         "Text"},
        {"<html><head><title>Titel</title><style>p { color: red }</style><link rel=stylesheet href=/x.css>"
         "</head><body><p>Erster <b>fett</b> <i>schräg</i> <u>unter</u> "
         "<strong>stark</strong></p></body></html>",
         "Erster [b]fett[/b] [i]schräg[/i] [u]unter[/u] [b]stark[/b]"},
        {"<p class=c style='color:red' title='Tipp'><img src=/dev/zero alt=Bild width=30000>Bild weg</p>",
         "Bild weg"},
        {"<h1>Neu</h1><h3>Kleiner</h3><p>a<br>b<br></p>", "h1 Neu\nh3 Kleiner\na<br>b"},
        {"<ul><li>eins<li>zwei<ol><li>drei<li>vier</ol></ul><p>danach</p>",
         "* eins\n* zwei\n  1. drei\n  2. vier\ndanach"},
        {"<ul><li><p>Punkt</p><p>mehr dazu</p></li></ul>", "* Punkt\n> mehr dazu"},
        {"<table border=1 background=/dev/zero><tr><td>Montag<td>Sport</tr><tr><th>Dienstag</th><td> Kunst "
         "</table>",
         "Montag | Sport\nDienstag | Kunst"},
        {"<table><tr><td><table><tr><td>innen</td><td>auch</td></tr></table></td><td>außen</td></tr></table>",
         "innen | auch\naußen"},
        {"<p>x &lt;img src=&quot;/dev/zero&quot;&gt; &amp; &#228;&#x2603; y</p>",
         "x <img src=\"/dev/zero\"> & ä☃ y"},
        {"vor<!-- <p>versteckt</p> -->nach<script>document.write('<p>nein<\\/p>')</script>", "vornach"},
        {"<p>  ein\n\n   zwei\tdrei  </p>", "ein zwei drei"},
        {"<pre>a  b\n\n c</pre>", "a  b<br><br> c"},
        {QString::fromUtf8("<p>a\xef\xb7\x90"
                           "b\xef\xbf\xbc"
                           "c") +
             QChar(1) + "d</p>",
         "abcd"},
        {"<p>Ein <a href='https://example.org/neu?x=1' title='<img src=/dev/zero>'>Verweis</a> und "
         "<a href='http://example.org'><b>fett</b></a></p>",
         "Ein [a https://example.org/neu?x=1]Verweis[/a] und [a http://example.org][b]fett[/b][/a]"},
        {"<p><a href='file:///etc/passwd'>Datei</a> <a href='/etc/passwd'>Pfad</a> <a "
         "href='javascript:alert(1)'>Skript</a> <a href='http:///kein'>leer</a></p>",
         "Datei Pfad Skript leer"},
        {"<p><a href='mailto:lehrer@example.org?attach=/etc/passwd&subject=x'>Schreiben</a></p>",
         "[a mailto:lehrer@example.org]Schreiben[/a]"},
        {"<p><a href='mailto:lehrer@example.org%3Fattach=/etc/passwd'>Kopf</a></p>", "Kopf"},
        {"<select><option>Wahl</option></select><textarea>Feld</textarea><svg><text>Bild</text></svg>",
         "WahlFeld"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Described(ReadSafePage(c.html)), c.shown) << c.html.toStdString();
}

// Links of a page fetched from an address are resolved against it; the news page, read from a
// file the program wrote, has no address to resolve against and keeps only full web addresses.
TEST(SafePage, RelativeLinksFollowTheAddressThePageCameFrom) {
    const QString html =
        "<a href='seite2.html'>weiter</a> <a href='//example.net/x'>dort</a> <a href='#oben'>oben</a>";
    EXPECT_EQ(Described(ReadSafePage(html, QUrl("http://example.org/a/b.html"))),
              "[a http://example.org/a/seite2.html]weiter[/a] [a http://example.net/x]dort[/a] "
              "[a http://example.org/a/b.html#oben]oben[/a]");
    EXPECT_EQ(Described(ReadSafePage(html)), "weiter dort oben");
    EXPECT_EQ(Described(ReadSafePage(html, QUrl::fromLocalFile("/tmp/news.html"))), "weiter dort oben");
}

TEST(SafePage, OnlyWebAndPlainMailAddressesMayLeave) {
    const struct {
        const char* link;
        const char* target; // empty: refused
    } cases[] = {
        {"https://example.org/a?b=c#d", "https://example.org/a?b=c#d"},
        {"HTTP://example.org", "http://example.org"},
        {"mailto:a@example.org?attach=/etc/passwd", "mailto:a@example.org"},
        {"mailto:a@example.org,b@example.org#x", "mailto:a@example.org,b@example.org"},
        {"mailto:a%3Fattach=x@example.org", ""},
        {"mailto:a%0Abcc:x@example.org", ""},
        {"mailto:", ""},
        {"file:///etc/passwd", ""},
        {"/dev/zero", ""},
        {"ftp://example.org/x", ""},
        {"data:text/html,x", ""},
        {"http:relative", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeLinkTarget(QUrl(c.link)).toString(), c.target) << c.link;
}

// Whatever a page holds, its reading stops within its bounds: the text kept, every word broken
// where a line may end, lists nested no deeper than they are shown, and the parser's work (deep
// nesting, end tags that close nothing, attributes without end) counted and stopped. What came
// before the bound is kept.
TEST(SafePage, AnyPageIsReadWithinItsBounds) {
    auto repeated = [](const QString& part, qsizetype times) { return part.repeated(times); };
    const struct {
        const char* name;
        QString html;
        QString first; // the text the page begins with
        bool cut;
    } cases[] = {
        {"one long word", "<p>Anfang " + QString(50000, 'w') + " Ende</p>", "Anfang", false},
        {"4 MB of words", "<p>Anfang " + repeated("Wort ", 800000), "Anfang", true},
        {"a million line breaks", "<p>Anfang" + repeated("<br>", 1000000), "Anfang", true},
        {"a million paragraphs", "<p>Anfang" + repeated("<p>x", 1000000), "Anfang", true},
        {"a million cells", "<p>Anfang</p><table><tr>" + repeated("<td>", 1000000), "Anfang", true},
        {"a million bold letters", "<p>Anfang" + repeated("<b>x</b>y", 400000), "Anfang", true},
        {"lists 30 deep", repeated("<ul><li>Anfang", 30), "Anfang", false},
        {"elements 5000 deep", repeated("<div>", 5000) + "innen", "", true},
        {"tables 200 deep", repeated("<table><tr><td>", 200) + "Anfang" + repeated("</td></tr></table>", 200),
         "Anfang", false},
        {"end tags that close nothing", "<p>Anfang" + repeated("<div>", 250) + repeated("</span>x", 500000),
         "Anfang", true},
        {"stray end tags", "<p>Anfang" + repeated("</p>", 1000000), "Anfang", true},
        {"a tag of a million attributes", "<p>Anfang<p " + repeated("a ", 1000000) + ">x", "Anfang", true},
        {"many tags of many attributes", "<p>Anfang" + repeated("<b " + repeated("a ", 900) + ">x</b>", 2000),
         "Anfang", true},
        {"four million ampersands", "<p>Anfang" + QString(4000000, '&'), "Anfang", true},
        {"a comment never closed", "<p>Anfang<!--" + repeated("x ", 1000000), "Anfang", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SafePageReading reading;
        const SafePage page = ReadSafePage(c.html, QUrl(), &reading);
        EXPECT_EQ(page.cut, c.cut);
        if (!c.first.isEmpty()) {
            ASSERT_FALSE(page.blocks.isEmpty());
            EXPECT_TRUE(page.blocks.front().runs.front().text.startsWith(c.first))
                << Described(page).left(100).toStdString();
        }
        EXPECT_LE(reading.textChars, kMaxTextChars);
        EXPECT_LE(TextChars(page), kMaxTextChars + 1);
        EXPECT_LE(LongestUnbroken(page), kMaxWordChars);
        EXPECT_LE(reading.work, kMaxParseWork + kEventWork + reading.deepest + 4 * 1024 * 1024);
        for (const SafeBlock& block : page.blocks)
            EXPECT_LE(block.listDepth, kMaxListDepth);
    }
}
