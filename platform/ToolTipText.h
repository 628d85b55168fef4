#pragma once
// Text from outside the program (a web page's titles, a file's name, a pupil's answer) in a
// tooltip. Qt's tooltips guess whether a text is mark-up, and mark-up loads every picture it names,
// from the teacher's disk too (a device such as /dev/zero is read without end). So such text goes
// to a tooltip as mark-up that holds nothing but the text, escaped, and no longer than a tooltip
// lays out at once. Header only: the web engine module, which links nothing of the program, uses it.

#include <QChar>
#include <QString>

// Characters of a tooltip shown; a longer text ends in an ellipsis.
constexpr qsizetype kMaxToolTipChars = 1024;

inline QString PlainTextToolTip(const QString& text) {
    if (text.isEmpty())
        return QString();
    QString shown = text.left(kMaxToolTipChars);
    if (shown.size() < text.size()) {
        // A character outside the basic plane is shown whole or not at all.
        if (shown.back().isHighSurrogate())
            shown.chop(1);
        shown += QChar(0x2026);
    }
    // Line breaks of the text stay; long lines wrap as in any tooltip.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + shown.toHtmlEscaped() +
           QStringLiteral("</p>");
}
