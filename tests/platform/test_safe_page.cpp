// A page from outside becomes its safe page: the few kinds of block and run it may hold, the text
// and web links of the page and nothing else it says, within the bounds of what is shown whatever
// the page is. The page reader reads so; here the parser reads in the test's own process.
#include "platform/SafePage.h"
#include "platform/SafePageDocument.h"
#include "platform/pagereader/SafePageParser.h"
#include "support/HostileNewsPages.h"
#include "support/SafeDocumentCheck.h"
#include "support/SafePageText.h"

#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

#include <chrono>

// Names the bound that cut a page, in a failure's message.
void PrintTo(SafePageCut cut, std::ostream* out) {
    static const char* const kNames[] = {"none", "text", "depth"};
    *out << kNames[int(cut)];
}

namespace {
using namespace safe_page;
using namespace safe_page_text;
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
        // A block that ends in a long word leaves no break before the next block's first word.
        {"<p>" + QString(80, 'w') + "</p><p>Ende</p>",
         QString(40, 'w') + QChar(0x200B) + QString(40, 'w') + "\nEnde"},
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

// Whatever a page holds, what is kept of it stays within the bounds of what is shown: the text
// kept, every word broken where a line may end, lists nested no deeper than they are shown,
// elements nested no deeper than the parser is let go. What came before the bound is kept. (What
// only time bounds, the page reader's process, has tests of its own: test_page_reader.cpp.)
TEST(SafePage, AnyPageIsKeptWithinTheBoundsOfWhatIsShown) {
    auto repeated = [](const QString& part, qsizetype times) { return part.repeated(times); };
    const struct {
        const char* name;
        QString html;
        QString first; // the text the page begins with
        SafePageCut cut;
    } cases[] = {
        {"one long word", "<p>Anfang " + QString(50000, 'w') + " Ende</p>", "Anfang", SafePageCut::None},
        {"4 MB of words", "<p>Anfang " + repeated("Wort ", 800000), "Anfang", SafePageCut::Text},
        {"a million line breaks", "<p>Anfang" + repeated("<br>", 1000000), "Anfang", SafePageCut::Text},
        {"a million paragraphs", "<p>Anfang" + repeated("<p>x", 1000000), "Anfang", SafePageCut::Text},
        {"a million cells", "<p>Anfang</p><table><tr>" + repeated("<td>", 1000000), "Anfang",
         SafePageCut::None},
        {"a million bold letters", "<p>Anfang" + repeated("<b>x</b>y", 400000), "Anfang", SafePageCut::Text},
        {"lists 30 deep", repeated("<ul><li>Anfang", 30), "Anfang", SafePageCut::None},
        {"elements 5000 deep", repeated("<div>", 5000) + "innen", "", SafePageCut::Depth},
        {"tables 200 deep", repeated("<table><tr><td>", 200) + "Anfang" + repeated("</td></tr></table>", 200),
         "Anfang", SafePageCut::None},
        {"end tags that close nothing", "<p>Anfang" + repeated("<div>", 250) + repeated("</span>x", 500000),
         "Anfang", SafePageCut::Text},
        {"four million ampersands", "<p>Anfang" + QString(4000000, '&'), "Anfang", SafePageCut::Text},
        {"a comment never closed", "<p>Anfang<!--" + repeated("x ", 1000000), "Anfang", SafePageCut::None},
        {"misplaced <body> tags under 3800 elements", HostileNewsMisplacedBodies(3800), "Anfang",
         SafePageCut::Depth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SafePageReading reading;
        const SafePage page = ReadSafePage(c.html, QUrl(), &reading);
        EXPECT_EQ(reading.cutBy, c.cut);
        EXPECT_EQ(page.cut, c.cut != SafePageCut::None);
        if (!c.first.isEmpty()) {
            ASSERT_FALSE(page.blocks.isEmpty());
            EXPECT_TRUE(page.blocks.front().runs.front().text.startsWith(c.first))
                << Described(page).left(100).toStdString();
        }
        EXPECT_LE(reading.textChars, kMaxTextChars);
        EXPECT_LE(TextChars(page), kMaxTextChars + 2);
        EXPECT_LE(LongestUnbroken(page), kMaxWordChars);
        EXPECT_LT(reading.deepest, kMaxDepth);
        for (const SafeBlock& block : page.blocks)
            EXPECT_LE(block.listDepth, kMaxListDepth);
    }
}

// Ordinary pages up to the web client's reply cap are read whole, whatever they hold beside their
// text: the editors' comments, scripts, pictures drawn along paths or carried in their addresses,
// long texts of attributes, a link's address across two of the parser's pieces.
TEST(SafePage, OrdinaryPagesAreReadWhole) {
    for (const OrdinaryNewsPage& c : OrdinaryNewsPages()) {
        SCOPED_TRACE(c.name.toStdString());
        SafePageReading reading;
        const SafePage page = ReadSafePage(c.page, QUrl(), &reading);
        EXPECT_EQ(reading.cutBy, SafePageCut::None);
        EXPECT_FALSE(page.cut);
        const QString text = PlainText(page);
        EXPECT_TRUE(text.endsWith(c.last)) << text.right(80).toStdString();
    }
}

// The reading hands each block on as it ends, and after each piece what the block being read
// holds so far: joined, the parts are the page read at once, however the page's bytes arrive
// (a character's bytes apart, a control or a mark of direction across two pieces among them).
TEST(SafePage, ThePartsHandedOnAreThePageHoweverItsBytesArrive) {
    QString longParagraph = QStringLiteral("<p>Anfang ");
    for (int i = 0; longParagraph.size() < 3 * kPieceBytes; ++i)
        longParagraph +=
            QStringLiteral("Wort%1 <b>fett</b> <a href='https://example.org/%1'>Verweis</a>  ").arg(i);
    longParagraph +=
        QString::fromUtf8("\u00e4\u20ac\U0001F600\u202Edreh\u202C\x0c") + "</p><pre>  a\n\n b </pre>";
    const QString pages[] = {longParagraph, OrdinaryNewsPage300K(),
                             "<ul><li>eins<li>" + QStringLiteral("zwei ").repeated(3000) + "</ul><p>x</p>"};
    for (const QString& html : pages) {
        SafePageReading whole;
        const QString expected = Described(ReadSafePage(html, QUrl("https://example.org/"), &whole));
        EXPECT_GT(whole.parts, 1);
        const QByteArray bytes = html.toUtf8();
        for (const qsizetype slice :
             {qsizetype(1), qsizetype(3), qsizetype(kPieceBytes - 1), qsizetype(65536)}) {
            SCOPED_TRACE(slice);
            JoinedPage joined;
            SafePageParser parser(QUrl("https://example.org/"), [&](const SafeBlock& block, bool continues) {
                joined.Add(block, continues);
            });
            for (qsizetype at = 0; at < bytes.size(); at += slice)
                parser.Feed(bytes.constData() + at, std::min(slice, bytes.size() - at));
            EXPECT_EQ(parser.Finish(), SafePageCut::None);
            EXPECT_EQ(Described(joined.page), expected);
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
