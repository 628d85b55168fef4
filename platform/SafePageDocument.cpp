#include "platform/SafePageDocument.h"

#include <QPalette>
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

SafePageDocumentWriter::SafePageDocumentWriter(QTextDocument& document)
    : m_font(document.defaultFont()), m_linkBrush(QPalette().brush(QPalette::Link)) {
    document.setUndoRedoEnabled(false);
    document.clear();
    m_cursor = QTextCursor(&document);
}

void SafePageDocumentWriter::Append(const SafeBlock& block, bool continues) {
    m_cursor.beginEditBlock();
    if (!continues || m_first) {
        QTextBlockFormat blockFormat;
        blockFormat.setBottomMargin(kBlockSpacing);
        blockFormat.setIndent(block.listDepth);
        m_blockCharFormat = QTextCharFormat();
        if (block.kind == SafeBlockKind::Heading) {
            blockFormat.setHeadingLevel(block.headingLevel);
            m_blockCharFormat = HeadingFormat(m_font, block.headingLevel);
        }
        if (m_first)
            m_cursor.setBlockFormat(blockFormat);
        else
            m_cursor.insertBlock(blockFormat);
        m_cursor.setBlockCharFormat(m_blockCharFormat);
        m_first = false;
        // Items carry their marks as text: a list of the document's own renumbers its items at
        // every change, in a time that grows with the square of their number.
        if (block.kind == SafeBlockKind::ListItem)
            m_cursor.insertText(ItemMark(block), m_blockCharFormat);
    }
    AppendRuns(block.runs);
    m_cursor.endEditBlock();
}

void SafePageDocumentWriter::Append(const QList<SafeBlock>& blocks) {
    m_cursor.beginEditBlock();
    for (const SafeBlock& block : blocks)
        Append(block);
    m_cursor.endEditBlock();
}

void SafePageDocumentWriter::AppendRuns(const QList<SafeRun>& runs) {
    for (const SafeRun& run : runs) {
        QTextCharFormat format = m_blockCharFormat;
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
            format.setForeground(m_linkBrush);
        }
        m_cursor.insertText(run.text, format);
    }
}

void SafePageDocumentWriter::AppendCut(const QString& note) {
    m_cursor.beginEditBlock();
    if (!m_first)
        AppendRuns({SafePageCutMark()});
    SafeBlock noteBlock;
    noteBlock.runs.append(SafeRun{note, false, true, false, QUrl()});
    Append(noteBlock);
    m_cursor.endEditBlock();
}

void FillSafePageDocument(QTextDocument& document, const SafePage& page) {
    SafePageDocumentWriter writer(document);
    for (const SafeBlock& block : page.blocks)
        writer.Append(block);
}
