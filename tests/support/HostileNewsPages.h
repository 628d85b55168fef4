#pragma once
// Pages a hostile or broken web service could send as news, each within the web client's 4 MiB
// reply cap: the pages that kept the program busy for seconds to minutes when Qt laid out what the
// service wrote (words inside tables nested in each other, one endless word, a million cells, one
// row of thousands), pages that cost an HTML parser its time (elements nested thousands deep, end
// tags that close nothing, a tag of endless attributes, misplaced <body> tags under thousands of
// elements, alone or after quotes that keep the parser from seeing a tag's end, attributes of
// endless references), pages whose text costs its layout (an endless run
// of combining accents, 4 MiB of words), and a grid of generated ones: tables nested 0 to 200 deep
// around text of 2 K to 1 M characters, in words of 6 letters or one of 262,000, in one cell or
// spread over a row of 2,900. Each names a word it begins with, which the window shows.
#include <QList>
#include <QString>

// The most a page may be: the reply's cap less its size in front ("400|300|").
constexpr qsizetype kHostileNewsPageBytes = 4 * 1024 * 1024 - 16;

struct HostileNewsPage {
    QString name;
    QString page;
    QString first; // the page's first word, in its first line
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
