#include "platform/SafePageDocument.h"

#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// A heading's size to the text's, from the first level to the sixth.
constexpr qreal kHeadingScale[] = {2.0, 1.5, 1.17, 1.0, 0.83, 0.67};
// Space below each block, in pixels.
constexpr qreal kBlockSpacing = 6;

QTextCharFormat HeadingFormat(const QFont& font, int level) {
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    const qreal scale = kHeadingScale[std::clamp(level, 1, 6) - 1];
    if (font.pointSizeF() > 0)
        format.setFontPointSize(font.pointSizeF() * scale);
    else if (font.pixelSize() > 0)
        format.setProperty(QTextFormat::FontPixelSize, qRound(font.pixelSize() * scale));
    return format;
}

// A list item's mark before its text: its number, or a bullet that changes with the depth.
QString ItemMark(const SafeBlock& block) {
    if (block.numbered)
        return QString::number(block.number) + QStringLiteral(". ");
    constexpr char16_t kBullets[] = {0x2022, 0x25E6, 0x25AA};
    return QString(QChar(kBullets[(std::max(block.listDepth, 1) - 1) % 3])) + QChar(' ');
}
} // namespace

void FillSafePageDocument(QTextDocument& document, const SafePage& page) {
    document.setUndoRedoEnabled(false);
    document.clear();
    const QFont font = document.defaultFont();
    const QBrush linkBrush = QPalette().brush(QPalette::Link);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    bool first = true;
    for (const SafeBlock& block : page.blocks) {
        QTextBlockFormat blockFormat;
        blockFormat.setBottomMargin(kBlockSpacing);
        blockFormat.setIndent(block.listDepth);
        QTextCharFormat blockCharFormat;
        if (block.kind == SafeBlockKind::Heading) {
            blockFormat.setHeadingLevel(block.headingLevel);
            blockCharFormat = HeadingFormat(font, block.headingLevel);
        }
        if (first)
            cursor.setBlockFormat(blockFormat);
        else
            cursor.insertBlock(blockFormat);
        cursor.setBlockCharFormat(blockCharFormat);
        first = false;
        // Items carry their marks as text: a list of the document's own renumbers its items at
        // every change, in a time that grows with the square of their number.
        if (block.kind == SafeBlockKind::ListItem)
            cursor.insertText(ItemMark(block), blockCharFormat);
        for (const SafeRun& run : block.runs) {
            QTextCharFormat format = blockCharFormat;
            if (run.bold)
                format.setFontWeight(QFont::Bold);
            if (run.italic)
                format.setFontItalic(true);
            if (run.underline)
                format.setFontUnderline(true);
            if (run.link.isValid()) {
                format.setAnchor(true);
                format.setAnchorHref(run.link.toString(QUrl::FullyEncoded));
                format.setFontUnderline(true);
                format.setForeground(linkBrush);
            }
            cursor.insertText(run.text, format);
        }
    }
    cursor.endEditBlock();
}
