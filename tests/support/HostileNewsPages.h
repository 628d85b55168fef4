#pragma once
// Pages a hostile or broken web service could send as news, each within the web client's 4 MiB
// reply cap: the pages that kept the program busy for seconds to minutes when Qt laid out what the
// service wrote (words inside tables nested in each other, one endless word, a million cells, one
// row of thousands), pages that cost an HTML parser its time (elements nested thousands deep, end
// tags that close nothing, a tag of endless attributes), and a grid of generated ones: tables
// nested 0 to 200 deep around text of 2 K to 1 M characters, in words of 6 letters or one of 262,000,
// in one cell or spread over a row of 2,900. Each names a word it begins with, which the window
// shows.

#include <QList>
#include <QString>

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
