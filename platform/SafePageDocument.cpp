#include "platform/SafePageDocument.h"

#include <QHash>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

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

QTextListFormat::Style BulletOf(int depth) {
    constexpr QTextListFormat::Style kBullets[] = {QTextListFormat::ListDisc, QTextListFormat::ListCircle,
                                                   QTextListFormat::ListSquare};
    return kBullets[(std::max(depth, 1) - 1) % 3];
}
} // namespace

void FillSafePageDocument(QTextDocument& document, const SafePage& page) {
    document.setUndoRedoEnabled(false);
    document.clear();
    const QFont font = document.defaultFont();
    const QBrush linkBrush = QPalette().brush(QPalette::Link);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    QHash<int, QTextList*> lists; // by the page's list number
    bool first = true;
    for (const SafeBlock& block : page.blocks) {
        QTextBlockFormat blockFormat;
        blockFormat.setBottomMargin(kBlockSpacing);
        QTextCharFormat blockCharFormat;
        if (block.kind == SafeBlockKind::Heading) {
            blockFormat.setHeadingLevel(block.headingLevel);
            blockCharFormat = HeadingFormat(font, block.headingLevel);
        }
        if (block.kind != SafeBlockKind::ListItem)
            blockFormat.setIndent(block.listDepth);
        if (first)
            cursor.setBlockFormat(blockFormat);
        else
            cursor.insertBlock(blockFormat);
        cursor.setBlockCharFormat(blockCharFormat);
        first = false;
        if (block.kind == SafeBlockKind::ListItem) {
            QTextList*& list = lists[block.list];
            if (list) {
                list->add(cursor.block());
            } else {
                QTextListFormat listFormat;
                listFormat.setStyle(block.numbered ? QTextListFormat::ListDecimal
                                                   : BulletOf(block.listDepth));
                listFormat.setIndent(std::max(block.listDepth, 1));
                list = cursor.createList(listFormat);
            }
        }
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
