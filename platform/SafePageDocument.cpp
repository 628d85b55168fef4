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

QTextBlockFormat SafePageDocumentWriter::BlockFormat(const SafeBlock& block) const {
    QTextBlockFormat format;
    format.setBottomMargin(kBlockSpacing);
    format.setIndent(block.listDepth);
    if (block.kind == SafeBlockKind::Heading)
        format.setHeadingLevel(block.headingLevel);
    return format;
}

QTextCharFormat SafePageDocumentWriter::BlockCharFormat(const SafeBlock& block) const {
    return block.kind == SafeBlockKind::Heading ? HeadingFormat(m_font, block.headingLevel)
                                                : QTextCharFormat();
}

void SafePageDocumentWriter::BeginBlock(const SafeBlock& block) {
    m_blockCharFormat = BlockCharFormat(block);
    if (m_begun && block.SamePlace(m_begunPlace)) {
        // Begun with the blocks before it, its formats set.
    } else if (m_first || m_begun) {
        m_cursor.setBlockFormat(BlockFormat(block));
        m_cursor.setBlockCharFormat(m_blockCharFormat);
    } else {
        m_cursor.insertBlock(BlockFormat(block), m_blockCharFormat);
    }
    m_first = false;
    m_begun = false;
    // Items carry their marks as text: a list of the document's own renumbers its items at every
    // change, in a time that grows with the square of their number.
    if (block.kind == SafeBlockKind::ListItem)
        m_cursor.insertText(ItemMark(block), m_blockCharFormat);
}

void SafePageDocumentWriter::Append(const SafeBlock& block, bool continues) {
    m_cursor.beginEditBlock();
    if (continues && m_begun) {
        // The part goes on the block before the one begun, which goes.
        m_cursor.deletePreviousChar();
        m_begun = false;
    }
    if (!continues || m_first)
        BeginBlock(block);
    AppendRuns(block.runs);
    m_cursor.endEditBlock();
}

void SafePageDocumentWriter::Append(const QList<SafeBlock>& blocks, const SafeBlock* next) {
    if (blocks.isEmpty())
        return;
    m_cursor.beginEditBlock();
    for (const SafeBlock& block : blocks) {
        BeginBlock(block);
        AppendRuns(block.runs);
    }
    if (next) {
        m_cursor.insertBlock(BlockFormat(*next), BlockCharFormat(*next));
        m_begun = true;
        m_begunPlace = *next;
        m_begunPlace.runs.clear();
    }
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

SafeBlock SafePageDocumentWriter::NoteBlock(const QString& note) {
    SafeBlock block;
    block.runs.append(SafeRun{note, false, true, false, QUrl()});
    return block;
}

void FillSafePageDocument(QTextDocument& document, const SafePage& page) {
    SafePageDocumentWriter writer(document);
    for (const SafeBlock& block : page.blocks)
        writer.Append(block);
}
