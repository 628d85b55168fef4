#pragma once
// A safe page (platform/SafePage.h) told as text, for the tests' expectations and messages.

#include "platform/SafePage.h"

#include <QStringList>

#include <algorithm>

namespace safe_page_text {
using namespace safe_page;

// The page as a line per block: "h2 " before a heading, "* " or "1. " before a list item (indented
// by its depth), "> " for each list a paragraph stands in; runs in [b] [i] [u] [a URL] marks.
inline QString Described(const SafePage& page) {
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
inline int LongestUnbroken(const SafePage& page) {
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
inline int LongestMarkRun(const SafePage& page) {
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

inline QString PlainText(const SafePage& page) {
    QStringList lines;
    for (const SafeBlock& block : page.blocks) {
        QString line;
        for (const SafeRun& run : block.runs)
            line += run.text;
        lines << line;
    }
    return lines.join('\n');
}

// The characters of a page's text, as its bound counts them: a character beyond the basic plane,
// two units of the text, is one.
inline qint64 TextChars(const SafePage& page) {
    qint64 n = 0;
    for (const SafeBlock& block : page.blocks)
        for (const SafeRun& run : block.runs)
            n += std::count_if(run.text.begin(), run.text.end(), [](QChar c) { return !c.isLowSurrogate(); });
    return n;
}

// The page of the parts a reading handed on, joined into their blocks as the program joins them.
struct JoinedPage {
    SafePage page;
    int parts = 0;
    void Add(const SafeBlock& block, bool continues) {
        AppendSafeBlockPart(page, block, continues);
        ++parts;
    }
};
} // namespace safe_page_text
