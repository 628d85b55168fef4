// A page from outside becomes its safe page: the few kinds of block and run it may hold, the text
// and web links of the page and nothing else it says, read within bounds whatever the page is.
#include "platform/SafePage.h"
#include "platform/SafePageDocument.h"
#include "support/HostileNewsPages.h"
#include "support/SafeDocumentCheck.h"

#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

#include <chrono>

// Names the bound that cut a page, in a failure's message.
void PrintTo(SafePageCut cut, std::ostream* out) {
    static const char* const kNames[] = {"none", "text", "work", "depth", "time", "unread", "size"};
    *out << kNames[int(cut)];
}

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

// The longest run of marks (letters' accents, enclosing marks) in a page's text, the invisible
// characters of format between them aside.
int LongestMarkRun(const SafePage& page) {
    int longest = 0;
    for (const SafeBlock& block : page.blocks) {
        int run = 0;
        for (const SafeRun& r : block.runs)
            for (char32_t c : r.text.toUcs4()) {
                if (QChar::isMark(c))
                    longest = std::max(longest, ++run);
                else if (QChar::category(c) != QChar::Other_Format)
                    run = 0;
            }
    }
    return longest;
}

QString PlainText(const SafePage& page) {
    QStringList lines;
    for (const SafeBlock& block : page.blocks) {
        QString line;
        for (const SafeRun& run : block.runs)
            line += run.text;
        lines << line;
    }
    return lines.join('\n');
}

qint64 TextChars(const SafePage& page) {
    qint64 n = 0;
    for (const SafeBlock& block : page.blocks)
        for (const SafeRun& run : block.runs)
            n += run.text.size();
    return n;
}
} // namespace

// Of what a page says, its text, blocks, lists, emphasis and web links are kept; its attributes
// (titles among them), pictures, styles, scripts and tables are not.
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
        {QString::fromUtf8("<head><meta charset=\"iso-8859-1\"><meta http-equiv=\"Content-Type\" "
                           "content=\"text/html; charset=koi8-r\"></head><p>Gr\u00fc\u00dfe \u20ac</p>"),
         QString::fromUtf8("Grüße €")},
        {QString::fromUtf8("<p>a\x0c") + QChar(0) + "b" + QChar(0xFFFF) + "c" + QChar(0xFFFE) + "</p>", "a b"
                                                                                                        "c"},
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
    for (const auto& c : cases) {
        const SafePage page = ReadSafePage(c.html);
        EXPECT_EQ(Described(page), c.shown) << c.html.toStdString();
        // Nor does the document built from it hold anything else: no tooltip of a title, no style.
        QTextDocument document;
        FillSafePageDocument(document, page);
        EXPECT_EQ(SafeDocumentFault(document), QString()) << c.html.toStdString();
    }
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
// before the bound is kept. The reading's time is held still here, as the bounds but time are what
// this test is about (time has tests of its own): pages whose cost only time bounds are read whole,
// where the real clock would cut them or not as the machine is fast.
TEST(SafePage, AnyPageIsReadWithinItsBounds) {
    const SafePageBudget timeStandsStill{[] { return std::chrono::nanoseconds(0); }};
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
        // Dropped by the parser unreported, some 0.2 to 0.4 s of processor time: time bounds it.
        {"stray end tags", "<p>Anfang" + repeated("</p>", 1000000), "Anfang", false},
        {"a tag of a million attributes", "<p>Anfang<p " + repeated("a ", 1000000) + ">x", "Anfang", true},
        // Each tag within the attributes held back, some 0.3 to 0.6 s in all: time bounds it.
        {"many tags of many attributes", "<p>Anfang" + repeated("<b " + repeated("a ", 900) + ">x</b>", 2000),
         "Anfang", false},
        {"four million ampersands", "<p>Anfang" + QString(4000000, '&'), "Anfang", true},
        {"a comment never closed", "<p>Anfang<!--" + repeated("x ", 1000000), "Anfang", true},
        {"misplaced <body> tags under 3800 elements", HostileNewsMisplacedBodies(3800), "Anfang", true},
        {"a tag of 100,000 different attributes",
         [] {
             QString page = QStringLiteral("<p>Anfang<p");
             for (int i = 0; i < 100000; ++i)
                 page += QStringLiteral(" a%1").arg(i);
             return page + '>';
         }(),
         "Anfang", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SafePageReading reading;
        const SafePage page = ReadSafePage(c.html, QUrl(), &reading, timeStandsStill);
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
        EXPECT_LT(reading.deepest, kMaxDepth);
        EXPECT_EQ(reading.cutBy != SafePageCut::None, c.cut);
        for (const SafeBlock& block : page.blocks)
            EXPECT_LE(block.listDepth, kMaxListDepth);
    }
}

namespace {
// A clock of processor time that moves by a step each time it is read: the reading reads it once
// before each piece.
struct ReadingPieceClock {
    std::chrono::nanoseconds step;
    std::chrono::nanoseconds now{0};
    std::chrono::nanoseconds operator()() { return now += step; }
};
} // namespace

// The reading is bounded by its processor time, which it asks between pieces: misplaced <body>
// tags under a thousand elements cost the parser a look at each element open and are dropped
// without a report, so no count of the reports sees that work. On a clock that moves a
// millisecond a piece, the page stops after the budget's pieces and shows what came before;
// an ordinary page within them is read whole.
TEST(SafePage, TheReadingStopsWhenItsTimeIsSpent) {
    const SafePageBudget budget{ReadingPieceClock{std::chrono::milliseconds(1)},
                                std::chrono::milliseconds(40)};
    const int budgetPieces = 40;

    SafePageReading reading;
    SafePage page = ReadSafePage(HostileNewsMisplacedBodies(1000), QUrl(), &reading, budget);
    EXPECT_TRUE(page.cut);
    EXPECT_EQ(reading.cutBy, SafePageCut::Time);
    EXPECT_LE(reading.pieces, budgetPieces);
    EXPECT_LE(reading.bytesRead, qint64(budgetPieces) * kPieceBytes);
    EXPECT_LT(reading.work, kMaxParseWork);
    EXPECT_TRUE(PlainText(page).startsWith("Anfang")) << PlainText(page).left(80).toStdString();

    // 39 pieces of paragraphs, and the page's end.
    QString ordinary;
    for (int i = 0; ordinary.size() < 39 * kPieceBytes; ++i)
        ordinary += QStringLiteral("<p>Absatz %1 <!-- %2 --></p>").arg(i).arg(QString(100, 'x'));
    ordinary += "<p>Ende</p>";
    page = ReadSafePage(ordinary, QUrl(), &reading, budget);
    EXPECT_FALSE(page.cut);
    EXPECT_EQ(reading.cutBy, SafePageCut::None);
    EXPECT_TRUE(PlainText(page).endsWith("Ende"));
}

// With the reading thread's own processor time, the same page is cut all the same (its parser's
// work takes seconds), and what came before shows; nested past the depth allowed, it stops there.
TEST(SafePage, MisplacedBodyTagsUnderDeepElementsAreCut) {
    const struct {
        int depth;
        SafePageCut cutBy;
    } cases[] = {{1000, SafePageCut::Time}, {3800, SafePageCut::Depth}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        SafePageReading reading;
        const SafePage page = ReadSafePage(HostileNewsMisplacedBodies(c.depth), QUrl(), &reading);
        EXPECT_TRUE(page.cut);
        EXPECT_EQ(reading.cutBy, c.cutBy);
        EXPECT_EQ(PlainText(page), QString("Anfang") + kWordBreak + QChar(0x2026));
    }
}

// What the parser holds back until a construct ends is paid for at once by the piece that ends
// it, so it is bounded apart: a tag's attributes (compared each with each), references (each
// reported as an error), bytes (a megabyte, of a comment too). A page past them shows what came before;
// ordinary pages with long comments, paths of pictures drawn in the page, pictures in their addresses, long
// texts of attributes are read whole.
TEST(SafePage, WhatTheParserHoldsBackIsBoundedAndOrdinaryPagesAreReadWhole) {
    QString attributes = QStringLiteral("<p>Anfang</p><p");
    for (int i = 0; i < 20000; ++i)
        attributes += QStringLiteral(" a%1").arg(i);
    attributes += '>';
    QString commented = QStringLiteral("<p>Anfang</p>\n<!--\n");
    for (int i = 0; i < 300; ++i)
        commented +=
            QStringLiteral("        <div class=\"alt\"><a href=\"https://example.org/?a=%1&b=2\">Alte "
                           "Meldung %1</a> vom 1. M\u00e4rz: \"Sprechstunde\" &amp; mehr</div>\n")
                .arg(i);
    commented += QStringLiteral("-->\n<p>Ende</p>");
    const struct {
        const char* name;
        QString html;
        SafePageCut cutBy;
    } cases[] = {
        {"a tag of 20000 different attributes", attributes, SafePageCut::Unread},
        {"an unquoted attribute of 40000 &a", "<p>Anfang</p><p a=" + QString("&a").repeated(40000) + ">",
         SafePageCut::Unread},
        {"an unquoted attribute of 40000 &#1", "<p>Anfang</p><p a=" + QString("&#1").repeated(40000) + ">",
         SafePageCut::Unread},
        {"2 MB of text without a tag", "<p>Anfang " + QString("&amp;").repeated(400000), SafePageCut::Unread},
        {"quotes that do not pair, then misplaced <body> tags under 1000 elements",
         "<body><p>Anfang</p>" + QString("<div>").repeated(1000) + "<a href9\"x'" +
             QString("<body>").repeated(100000),
         SafePageCut::Unread},
        {"a commented-out block of 300 indented lines", commented + "<p>Ende</p>", SafePageCut::None},
        {"a picture's path of 60,000 bytes",
         "<p>Anfang</p><svg><path d=\"M 0 0 " + QString("L 10 20 ").repeated(7500) + "\"/></svg><p>Ende</p>",
         SafePageCut::None},
        {"a picture of 300 KB in its address",
         "<p>Anfang</p><img src=\"data:image/png;base64," + QString(300000, 'A') + "\"><p>Ende</p>",
         SafePageCut::None},
        {"a picture's text of 36 KB with 2000 references",
         "<p>Anfang</p><img alt=\"" + QString("Schule &amp; Haus ").repeated(2000) + "\"><p>Ende</p>",
         SafePageCut::None},
        {"quoted values one after the other",
         "<p>Anfang</p><p" + QString(" a=\"x y z\"").repeated(900) + ">x</p><p>Ende</p>", SafePageCut::None},
        {"a comment of 900 KB", "<p>Anfang</p><!--" + QString("-- x ").repeated(180000) + "--><p>Ende</p>",
         SafePageCut::None},
        {"a comment of 4 MB", "<p>Anfang</p><!--" + QString("-- x ").repeated(800000) + "--><p>Ende</p>",
         SafePageCut::Unread},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SafePageReading reading;
        const SafePage page = ReadSafePage(c.html, QUrl(), &reading);
        EXPECT_EQ(reading.cutBy, c.cutBy);
        const QString text = PlainText(page);
        EXPECT_TRUE(text.startsWith("Anfang")) << text.left(80).toStdString();
        if (c.cutBy == SafePageCut::None) {
            EXPECT_TRUE(text.endsWith("Ende")) << text.right(80).toStdString();
        } else {
            EXPECT_TRUE(page.cut);
            EXPECT_LE(reading.bytesRead, kMaxUnreadBytes + 2 * kPieceBytes);
        }
    }
}

// Laying out costs time in proportion to the text only while marks keep to Unicode's stream-safe
// form: no more than 30 in a row, whether a break, a soft hyphen or a change of look stands between
// them or not. Other characters that join the one before them are kept to as many; text within
// the form keeps all of its marks.
TEST(SafePage, NoMoreThanThirtyMarksFollowOneAnother) {
    const QString accent(QChar(0x0301));
    const QString thirty = accent.repeated(30);
    const QString zalgo = ("a" + thirty + " ").repeated(100);
    const struct {
        const char* name;
        QString html;
        int marks; // kept in all
    } cases[] = {
        {"64000 accents", HostileNewsCombiningAccents(64000), 30},
        {"64000 enclosing circles", "<p>a" + QString(QChar(0x20DD)).repeated(64000), 30},
        {"30 accents and a break", "<p>a" + (thirty + QChar(0x200B)).repeated(2000), 30},
        {"30 accents and a soft hyphen", "<p>a" + (thirty + QChar(0x00AD)).repeated(2000), 30},
        {"30 accents and a mark of direction", "<p>a" + (thirty + QChar(0x200F)).repeated(2000), 30},
        {"accents in changing looks", "<p>a" + ("<b>" + thirty + "</b>" + thirty).repeated(1000), 30},
        {"accents in a preformatted block", "<pre>a" + accent.repeated(5000) + "</pre>", 30},
        {"letters of 30 accents each", "<p>" + zalgo, 3000},
        {"accents on spaces", "<p>a" + (" " + thirty).repeated(100), 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SafePage page = ReadSafePage(c.html);
        EXPECT_LE(LongestMarkRun(page), kMaxCombiningRun);
        int marks = 0;
        for (char32_t ch : PlainText(page).toUcs4())
            marks += QChar::isMark(ch) ? 1 : 0;
        EXPECT_EQ(marks, c.marks);
    }
    // Joiners, emoji modifiers and tags, the parts of a Hangul syllable spelt out, signs set before
    // a number: each joins the character beside it into one cluster the layout takes whole, and
    // none grows past the run allowed.
    const struct {
        const char* name;
        QString unit;
        int kept; // -1: as many as stand in clusters of their own
    } joiners[] = {
        {"joined emoji", QString::fromUcs4(U"\u200D\U0001F468"), -1},
        {"emoji modifiers", QString::fromUcs4(U"\U0001F3FD"), 30},
        {"emoji tags", QString::fromUcs4(U"\U000E0067"), 30},
        {"vowels of a Hangul syllable", QString(QChar(0x1161)), 30},
        {"a sign set before a number", QString(QChar(0x0600)), 30},
    };
    for (const auto& c : joiners) {
        SCOPED_TRACE(c.name);
        const QString text = PlainText(ReadSafePage("<p>x" + c.unit.repeated(10000)));
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
        qsizetype longest = 0;
        for (qsizetype from = 0, to = clusters.toNextBoundary(); to > 0;
             from = to, to = clusters.toNextBoundary())
            longest = std::max<qsizetype>(longest, text.mid(from, to - from).toUcs4().size());
        EXPECT_LE(longest, 1 + kMaxCombiningRun);
        const QList<uint> unit = c.unit.toUcs4();
        int kept = 0;
        for (char32_t ch : text.toUcs4())
            kept += unit.contains(uint(ch)) ? 1 : 0;
        if (c.kept >= 0) {
            EXPECT_EQ(kept, c.kept);
        }
    }
}

// A page cannot turn its text around: the bidirectional embeddings, overrides and isolates are
// dropped, written or referred to; the marks of a direction stay.
TEST(SafePage, NoControlOfDirectionIsKept) {
    const QString html = QString::fromUtf8("<p>abc\u202Edef\u202C ghi &#x202E;jkl&#x202D;&#x202A;&#x202B;"
                                           "m&#x2066;n&#x2067;o&#x2068;p&#x2069; \u200Fq\u200Er\u061Cs</p>"
                                           "<pre>\u202Ex&#8238;y</pre>");
    EXPECT_EQ(PlainText(ReadSafePage(html)),
              QString::fromUtf8("abcdef ghi jklmnop \u200Fq\u200Er\u061Cs\nxy"));
}
