#pragma once
// What a text document built from a page of outside HTML may hold, checked format by format: no
// frame, table or list object, no picture, no tooltip, no property that a page could have set (a style, a
// size, a colour of its own), links only to addresses that may leave the program, none of the
// characters the document keeps for its own marks, no word longer than a line may break in, no
// more marks in a row than Unicode's stream-safe form allows, and no bidirectional embedding,
// override or isolate.

#include "platform/SafePage.h"

#include <QSet>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

// The first thing wrong with the document, or an empty text.
inline QString SafeDocumentFault(const QTextDocument& document) {
    if (!document.rootFrame()->childFrames().isEmpty())
        return QStringLiteral("a frame or table");
    const QSet<int> blockProperties = {QTextFormat::HeadingLevel, QTextFormat::BlockIndent,
                                       QTextFormat::BlockBottomMargin};
    const QSet<int> charProperties = {QTextFormat::FontWeight,         QTextFormat::FontPointSize,
                                      QTextFormat::FontPixelSize,      QTextFormat::FontItalic,
                                      QTextFormat::TextUnderlineStyle, QTextFormat::IsAnchor,
                                      QTextFormat::AnchorHref,         QTextFormat::ForegroundBrush};
    const QTextFrameFormat rootFormat = document.rootFrame()->frameFormat();
    for (const QTextFormat& format : document.allFormats()) {
        QSet<int> allowed;
        if (format.isImageFormat())
            return QStringLiteral("a picture");
        if (format.isFrameFormat()) {
            if (format != rootFormat)
                return QStringLiteral("a frame's format");
            continue;
        }
        if (format.isListFormat())
            return QStringLiteral("a list");
        if (format.isBlockFormat())
            allowed = blockProperties;
        else if (format.isCharFormat())
            allowed = charProperties;
        else
            return QStringLiteral("a format of type %1").arg(format.type());
        const QMap<int, QVariant> properties = format.properties();
        for (auto it = properties.begin(); it != properties.end(); ++it)
            if (!allowed.contains(it.key()))
                return QStringLiteral("property 0x%1 of a format of type %2")
                    .arg(it.key(), 0, 16)
                    .arg(format.type());
        if (format.isCharFormat()) {
            const QString href = format.toCharFormat().anchorHref();
            if (!href.isEmpty() && SafeLinkTarget(QUrl(href)).toString(QUrl::FullyEncoded) != href)
                return QStringLiteral("a link to ") + href;
        }
    }
    for (QTextObject* object : document.findChildren<QTextObject*>())
        if (object != document.rootFrame())
            return QStringLiteral("an object of the document (a list or frame)");
    qint64 chars = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // Characters, as the reader bounds them: a character of two halves is one.
        const QList<uint> characters = text.toUcs4();
        chars += characters.size() + 1;
        int unbroken = 0;
        int marks = 0;
        for (char32_t c : characters) {
            if (c == 0xFFFC || (c >= 0xFDD0 && c <= 0xFDEF) || c == 0x2029)
                return QStringLiteral("a character of the document's own: U+%1").arg(uint(c), 4, 16);
            if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
                return QStringLiteral("a control of direction: U+%1").arg(uint(c), 4, 16);
            // Invisible characters of format between marks do not end their run.
            if (QChar::isMark(c)) {
                if (++marks > safe_page::kMaxCombiningRun)
                    return QStringLiteral("more than %1 marks in a row").arg(safe_page::kMaxCombiningRun);
            } else if (QChar::category(c) != QChar::Other_Format) {
                marks = 0;
            }
            unbroken = (c == ' ' || c == '\t' || c == safe_page::kWordBreak || c == safe_page::kLineBreak)
                           ? 0
                           : unbroken + 1;
            if (unbroken > safe_page::kMaxWordChars)
                return QStringLiteral("a word of more than %1 characters").arg(safe_page::kMaxWordChars);
        }
    }
    // The kept text, and below a page cut short a paragraph of the program's own that says so.
    constexpr qint64 kCutNoteChars = 256;
    if (chars > safe_page::kMaxTextChars + 2 + kCutNoteChars)
        return QStringLiteral("%1 characters").arg(chars);
    return QString();
}
