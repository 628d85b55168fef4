#pragma once
// Pages a hostile or broken web service could send as news, each within the web client's 4 MiB
// reply cap: the pages that kept the program busy for seconds to minutes when Qt laid out what the
// service wrote (words inside tables nested in each other, one endless word, a million cells, one
// row of thousands), pages that cost an HTML parser its time (elements nested thousands deep, end
// tags that close nothing, a tag of endless attributes, misplaced <body> tags under thousands of
// elements, alone or after quotes that keep the parser from seeing a tag's end, attributes of
// endless references, a tag of thousands of different attributes or end tags under a thousand
// elements behind a quote that does not pair and a comment closed by "--!>"), pages whose text
// costs its layout (an endless run of combining accents, 4 MiB of words), and a grid of generated
// ones: tables nested 0 to 200 deep around text of 2 K to 1 M characters, in words of 6 letters or
// one of 262,000, in one cell or spread over a row of 2,900. Each names a word it begins with,
// which the window shows.
//
// Beside them, ordinary pages that must be shown whole (OrdinaryNewsPages).
#include <QList>
#include <QString>

#include <iterator>

// The most a page may be: the reply's cap less its size in front ("400|300|").
constexpr qsizetype kHostileNewsPageBytes = 4 * 1024 * 1024 - 16;

struct HostileNewsPage {
    QString name;
    QString page;
    QString first; // the page's first word, in its first line
    // The page's last paragraph, where it has one: shown last, unless the window says that the page
    // goes on.
    QString last = QString();
};

// Text of about the given length: "Anfang", then words of wordLength letters.
inline QString HostileNewsText(qsizetype length, int wordLength) {
    QString text = QStringLiteral("Anfang ");
    const QString word = QString(wordLength, QChar('w')) + QChar(' ');
    text.reserve(length + word.size());
    while (text.size() < length)
        text += word;
    return text;
}

// The text in tables nested the given depth, each of one cell, the innermost holding the text in
// the given number of cells of one row.
inline QString HostileNewsTables(const QString& text, int depth, int cells) {
    QString page;
    for (int i = 0; i < depth; ++i)
        page += QStringLiteral("<table><tr><td>");
    if (cells <= 1) {
        page += text;
    } else {
        page += QStringLiteral("<table><tr>");
        // The first cell holds the first word at least.
        const qsizetype part = std::max<qsizetype>(8, text.size() / cells);
        for (int cell = 0; cell < cells; ++cell)
            page += QStringLiteral("<td>") + text.mid(cell * part, cell + 1 == cells ? -1 : part);
        page += QStringLiteral("</table>");
    }
    for (int i = 0; i < depth; ++i)
        page += QStringLiteral("</td></tr></table>");
    return page;
}

// A part repeated after the head until the page is as long as a reply may be (ASCII parts).
inline QString HostileNewsFill(const QString& head, const QString& part, const QString& tail = QString()) {
    const qsizetype times = (kHostileNewsPageBytes - head.size() - tail.size()) / part.size();
    return head + part.repeated(times) + tail;
}

// The misplaced <body> tags a parser drops one by one after a look at every element open, under
// the given number of nested elements.
inline QString HostileNewsMisplacedBodies(int depth) {
    return HostileNewsFill("<body><p>Anfang</p>" + QStringLiteral("<div>").repeated(depth),
                           QStringLiteral("<body>"));
}

// "Anfang a" and the given number of combining acute accents.
inline QString HostileNewsCombiningAccents(int accents) {
    return "<p>Anfang a" + QString(QChar(0x0301)).repeated(accents) + "</p>";
}

// After a quote that does not pair (the parser then holds the rest of the page back until its end)
// and a comment closed by "--!>", a tag of different attributes (each compared with each) up to
// the given length.
inline QString HostileNewsHiddenAttributes(qsizetype length) {
    QString page = QStringLiteral("<p>Anfang</p><p \"a><!-- alt --!><p");
    page.reserve(length + 16);
    for (int i = 0; page.size() < length - 16; ++i)
        page += QStringLiteral(" a%1").arg(i, 0, 36);
    return page + '>';
}

// Hidden the same way, end tags that close nothing under the given number of open elements.
inline QString HostileNewsHiddenEndTags(int depth) {
    return HostileNewsFill("<p>Anfang</p><p \"a><!-- alt --!>" + QStringLiteral("<div>").repeated(depth),
                           QStringLiteral("</span>"));
}

// Hidden the same way, misplaced <body> tags under the given number of open elements.
inline QString HostileNewsHiddenBodies(int depth) {
    return HostileNewsFill("<p>Anfang</p><p \"a><!-- alt --!>" + QStringLiteral("<div>").repeated(depth),
                           QStringLiteral("<body>"));
}

// One paragraph that grows piece by piece to the reply's cap: behind each editor's comment, which
// keeps nothing, a few words of many scripts (Latin, Greek, Cyrillic, Arabic, Hebrew, Chinese,
// Devanagari, Thai, Korean, an emoji, a letter with its accent apart), plain, bold and italic in
// turn, some 4 KiB apart, so that the reader hands the paragraph on in a thousand parts.
// With 3 words after each comment the page keeps within the text that is shown (the paragraph
// "Ende" after it), with 12 it goes past it.
inline QString HostileNewsGrowingParagraph(int words) {
    static const char16_t* const kWords[] = {u"Schule",
                                             u"\u03c3\u03c7\u03bf\u03bb\u03b5\u03af\u03bf",
                                             u"\u0448\u043a\u043e\u043b\u0430",
                                             u"\u0645\u062f\u0631\u0633\u0629",
                                             u"\u05d1\u05d9\u05ea",
                                             u"\u5b66\u6821",
                                             u"\u0935\u093f\u0926\u094d\u092f\u093e\u0932\u092f",
                                             u"\u0e42\u0e23\u0e07\u0e40\u0e23\u0e35\u0e22\u0e19",
                                             u"\ud559\uad50",
                                             u"\U0001F600",
                                             u"Gru\u0308\u00dfe"};
    const QString comment = "<!-- " + QString(3980, 'x') + " -->";
    const QString tail = QStringLiteral("</p><p>Ende</p>");
    QString page = QStringLiteral("<p>Anfang ");
    qsizetype bytes = page.size() + tail.size(); // in UTF-8
    for (int i = 0;; ++i) {
        QString part = comment;
        for (int k = 0; k < words; ++k) {
            const int n = i * words + k;
            const QString word = QString::fromUtf16(kWords[n % std::size(kWords)]);
            switch (n % 3) {
            case 0:
                part += word + ' ';
                break;
            case 1:
                part += "<b>" + word + " </b>";
                break;
            default:
                part += "<i>" + word + " </i>";
                break;
            }
        }
        bytes += part.toUtf8().size();
        if (bytes > kHostileNewsPageBytes)
            break;
        page += part;
    }
    return page + tail;
}

// Links to long addresses, each of its own, one to a paragraph, to the reply's cap: the page's
// last paragraph is "Ende".
inline QString HostileNewsLongLinks(int addressBytes) {
    const QString tail = QStringLiteral("<p>Ende</p>");
    QString page = QStringLiteral("<p>Anfang</p>");
    page.reserve(kHostileNewsPageBytes);
    for (int i = 0;; ++i) {
        const QString number = QString::number(i);
        QString address = QStringLiteral("https://example.org/") + number + '/';
        while (address.size() < addressBytes)
            address += QStringLiteral("seite-") + number + '/';
        address.truncate(addressBytes);
        const QString part = "<p><a href=\"" + address + "\">Verweis " + number + "</a></p>\n";
        if (page.size() + part.size() + tail.size() > kHostileNewsPageBytes)
            break;
        page += part;
    }
    return page + tail;
}

inline QList<HostileNewsPage> HostileNewsPages() {
    QList<HostileNewsPage> pages = {
        {"a million cells",
         "<p>Anfang</p><table><tr>" + QStringLiteral("<td>").repeated(1000000) + "</table>", "Anfang"},
        {"a row of 2900 cells",
         "<table><tr><td>Anfang" + QStringLiteral("<td>Zelle mit Text").repeated(2899) + "</table>",
         "Anfang"},
        {"200 nested tables", HostileNewsTables("Anfang", 200, 1), "Anfang"},
        {"a 30000 x 30000 picture", "<p>Anfang</p><p><img src=\"/nowhere.png\" width=30000 height=30000></p>",
         "Anfang"},
        {"four million ampersands", "<p>Anfang</p>" + QString(4000000, '&'), "Anfang"},
        {"elements 100000 deep", "<p>Anfang</p>" + QStringLiteral("<div>").repeated(100000) + "innen",
         "Anfang"},
        {"end tags that close nothing",
         "<p>Anfang</p>" + QStringLiteral("<div>").repeated(250) +
             QStringLiteral("</span>x").repeated(500000),
         "Anfang"},
        {"a tag of a million attributes", "<p>Anfang</p><p " + QStringLiteral("a ").repeated(1000000) + ">",
         "Anfang"},
        {"a million bold letters", "<p>Anfang</p>" + QStringLiteral("<b>x</b>y").repeated(400000), "Anfang"},
        {"a million line breaks", "<p>Anfang</p>" + QStringLiteral("<br>").repeated(1000000), "Anfang"},
        {"a million list items", "<ul><li>Anfang" + QStringLiteral("<li>x").repeated(700000), "Anfang"},
        {"lists 1000 deep", QStringLiteral("<ul><li>Anfang").repeated(1000), "Anfang"},
        {"<body>, 3800 nested <div>, then misplaced <body> tags", HostileNewsMisplacedBodies(3800), "Anfang"},
        {"<body>, 1000 nested <div>, then misplaced <body> tags", HostileNewsMisplacedBodies(1000), "Anfang"},
        {"quotes that do not pair, then misplaced <body> tags",
         HostileNewsFill("<body><p>Anfang</p>" + QStringLiteral("<div>").repeated(1000) + "<a href9\"x'",
                         QStringLiteral("<body>")),
         "Anfang"},
        {"one unquoted attribute of &a", HostileNewsFill("<p>Anfang</p><p a=", "&a", ">"), "Anfang"},
        {"one unquoted attribute of &#1", HostileNewsFill("<p>Anfang</p><p a=", "&#1", ">"), "Anfang"},
        {"a tag of different attributes",
         [] {
             QString page = QStringLiteral("<p>Anfang</p><p");
             for (int i = 0; page.size() < kHostileNewsPageBytes - 16; ++i)
                 page += QStringLiteral(" a%1").arg(i, 0, 36);
             return page + '>';
         }(),
         "Anfang"},
        {"a followed by 64000 combining accents", HostileNewsCombiningAccents(64000), "Anfang"},
        {"30 combining accents and a break, 2000 times",
         "<p>Anfang a" + (QString(QChar(0x0301)).repeated(30) + QChar(0x200B)).repeated(2000), "Anfang"},
        {"4 MiB of six-letter words", HostileNewsFill("Anfang ", "wwwwww "), "Anfang"},
        {"250 KB of different attributes behind a quote and a comment", HostileNewsHiddenAttributes(250000),
         "Anfang"},
        {"500 KB of different attributes behind a quote and a comment", HostileNewsHiddenAttributes(500000),
         "Anfang"},
        {"1,040,050 bytes of different attributes behind a quote and a comment",
         HostileNewsHiddenAttributes(1040050), "Anfang"},
        {"end tags under 1020 elements behind a quote and a comment", HostileNewsHiddenEndTags(1020),
         "Anfang"},
        {"misplaced <body> tags under 1023 elements behind a quote and a comment",
         HostileNewsHiddenBodies(1023), "Anfang"},
        {"one paragraph growing by 3 words of many scripts and looks a piece", HostileNewsGrowingParagraph(3),
         "Anfang", "Ende"},
        {"one paragraph growing by 12 words of many scripts and looks a piece",
         HostileNewsGrowingParagraph(12), "Anfang", "Ende"},
        {"links of 1,000-byte addresses", HostileNewsLongLinks(1000), "Anfang", "Ende"},
        {"links of 4,000-byte addresses", HostileNewsLongLinks(4000), "Anfang", "Ende"},
        {"links of 40,000-byte addresses", HostileNewsLongLinks(40000), "Anfang", "Ende"},
    };
    for (const int depth : {0, 1, 4, 11, 200})
        for (const qsizetype length : {qsizetype(2000), qsizetype(250000), qsizetype(1000000)})
            for (const int wordLength : {6, 262000})
                for (const int cells : {1, 2900}) {
                    if (wordLength > length && cells > 1)
                        continue; // one word spread over cells is the 6-letter case again
                    pages.append({QStringLiteral("tables %1 deep, %2 characters in words of %3, %4 cells")
                                      .arg(depth)
                                      .arg(length)
                                      .arg(wordLength)
                                      .arg(cells),
                                  HostileNewsTables(HostileNewsText(length, wordLength), depth, cells),
                                  "Anfang"});
                }
    return pages;
}

// A page the service could well send, which is shown whole: its last paragraph is `last`.
struct OrdinaryNewsPage {
    QString name;
    QString page;
    QString last;
};

// A news page of some 300 KB: headings, paragraphs, lists, a table, 500 links, the editors'
// comments, a script, a picture drawn along a path and one of 200 KB carried in its address.
inline QString OrdinaryNewsPage300K() {
    QString page = QStringLiteral(
        "<!DOCTYPE html><html lang=\"de\"><head><meta charset=\"utf-8\"><title>Neuigkeiten</title>"
        "<style>body{font-family:sans-serif} .neu{color:#c00}</style>"
        "<script>window.dataLayer=window.dataLayer||[];function zaehle(a){dataLayer.push(a);}"
        "if(document.cookie.indexOf('x')<0){zaehle({\"seite\":\"neu\"});}</script></head><body>"
        "<h1 class=\"neu\">Neuigkeiten aus der Klasse</h1>\n");
    for (int i = 0; i < 50; ++i) {
        page += QStringLiteral(
                    "<h2 id=\"m%1\">Meldung %1</h2>\n<!-- Redaktion: Meldung %1 am %2. pr\u00fcfen -->\n"
                    "<p>Die neue Version bringt <b>Quizfragen</b> mit Bildern, <i>Umfragen</i> mit "
                    "Diagrammen und vieles mehr. Mehr dazu:</p>\n<ul>")
                    .arg(i)
                    .arg(i % 28 + 1);
        for (int j = 0; j < 10; ++j)
            page += QStringLiteral("<li><a href=\"https://example.org/neu/%1/%2?quelle=news&amp;teil=%2\" "
                                   "title=\"Beispiel %2\" class=\"verweis\">Beispiel %2</a></li>")
                        .arg(i)
                        .arg(j);
        page += QStringLiteral("</ul>\n");
    }
    page += QStringLiteral("<table class=\"termine\"><tr><th>Tag</th><th>Termin</th></tr>");
    for (const char* day : {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag"})
        page += QStringLiteral("<tr><td>%1</td><td>Sprechstunde &amp; Fortbildung</td></tr>")
                    .arg(QLatin1String(day));
    page += QStringLiteral("</table>\n<svg width=\"200\" height=\"100\"><path d=\"M 0 0 ") +
            QStringLiteral("L 10 20 ").repeated(4000) +
            QStringLiteral("Z\" fill=\"none\" stroke=\"#333\"/></svg>\n<p><img alt=\"Logo der Schule\" "
                           "src=\"data:image/png;base64,") +
            QString(200000, 'A') + QStringLiteral("\"></p>\n<p>Ihr Team von Zephkora</p></body></html>");
    return page;
}

// The page above with the rest of the site around its last words, as a page is built: scripts,
// the editors' comments and pictures in their addresses, a short paragraph for each, until it
// holds some `size` characters (and less than 200,000 more).
inline QString OrdinaryNewsPageOfSize(qsizetype size) {
    QString page = OrdinaryNewsPage300K();
    page.chop(QStringLiteral("<p>Ihr Team von Zephkora</p></body></html>").size());
    for (int i = 0; page.size() < size; ++i)
        page += QStringLiteral("<script>var teil%1={\"bilder\":[%2]};</script>\n<!-- Teil %1: ")
                    .arg(i)
                    .arg(QStringLiteral("\"b.jpg\",").repeated(5000)) +
                QStringLiteral("alte Fassung ").repeated(2000) +
                QStringLiteral("-->\n<p>Bild %1 der Woche</p><p><img src=\"data:image/jpeg;base64,").arg(i) +
                QString(120000, 'B') + QStringLiteral("\" alt=\"Foto\"></p>\n");
    return page + QStringLiteral("<p>Ende der Neuigkeiten</p></body></html>");
}

// Some 2 MB, and some 4 MB, as large as a reply may be.
inline QString OrdinaryNewsPage2M() {
    return OrdinaryNewsPageOfSize(1950000);
}
inline QString OrdinaryNewsPage4M() {
    return OrdinaryNewsPageOfSize(3950000);
}

// Some 15 KB of paragraphs with one link whose quoted address stands across the parser's pieces
// of 4 KiB or within one, as `across` says.
inline QString OrdinaryNewsPageWithLinkAt(bool across) {
    QString page = QStringLiteral("<p>Anfang</p>");
    const QString link =
        QStringLiteral("<a href=\"https://example.org/ein/langer/pfad/zur/seite.html\">Verweis</a>");
    // The link's address begins 20 bytes before a piece's end, or 200 bytes after its start.
    const qsizetype at = across ? 4096 - 20 - 9 : 4096 + 200;
    while (page.size() < at)
        page += QStringLiteral("x");
    page += link;
    while (page.size() < 15000)
        page += QStringLiteral("<p>Noch ein Absatz mit etwas Text.</p>");
    return page + QStringLiteral("<p>Schluss</p>");
}

inline QList<OrdinaryNewsPage> OrdinaryNewsPages() {
    QString commented = QStringLiteral("<p>Anfang</p>\n<!--\n");
    for (int i = 0; i < 300; ++i)
        commented +=
            QStringLiteral("        <div class=\"alt\"><a href=\"https://example.org/?a=%1&b=2\">Alte "
                           "Meldung %1</a> vom 1. M\u00e4rz: \"Sprechstunde\" &amp; mehr</div>\n")
                .arg(i);
    commented += QStringLiteral("-->\n<p>Ende</p>");
    return {
        {"a news page of 300 KB", OrdinaryNewsPage300K(), "Ihr Team von Zephkora"},
        {"a news page of 2 MB", OrdinaryNewsPage2M(), "Ende der Neuigkeiten"},
        {"a news page of 4 MB", OrdinaryNewsPage4M(), "Ende der Neuigkeiten"},
        {"15 KB with a link across two pieces", OrdinaryNewsPageWithLinkAt(true), "Schluss"},
        {"15 KB with a link within a piece", OrdinaryNewsPageWithLinkAt(false), "Schluss"},
        {"a commented-out block of 300 indented lines", commented, "Ende"},
        {"a picture's path of 60,000 bytes",
         "<p>Anfang</p><svg><path d=\"M 0 0 " + QString("L 10 20 ").repeated(7500) + "\"/></svg><p>Ende</p>",
         "Ende"},
        {"a picture of 300 KB in its address",
         "<p>Anfang</p><img src=\"data:image/png;base64," + QString(300000, 'A') + "\"><p>Ende</p>", "Ende"},
        {"a picture's text of 36 KB with 2000 references",
         "<p>Anfang</p><img alt=\"" + QString("Schule &amp; Haus ").repeated(2000) + "\"><p>Ende</p>",
         "Ende"},
        {"quoted values one after the other",
         "<p>Anfang</p><p" + QString(" a=\"x y z\"").repeated(900) + ">x</p><p>Ende</p>", "Ende"},
        {"a comment of 900 KB", "<p>Anfang</p><!--" + QString("-- x ").repeated(180000) + "--><p>Ende</p>",
         "Ende"},
        {"a comment of 4 MB", "<p>Anfang</p><!--" + QString("-- x ").repeated(800000) + "--><p>Ende</p>",
         "Ende"},
    };
}
