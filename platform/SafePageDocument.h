#pragma once
// A text document made from a safe page (platform/SafePage.h) with the document's own calls, block
// by block and run by run: paragraphs, headings, list items, line breaks, bold, italic, underline
// and links. Every format in it is set here; none comes from the page, so the document holds no
// tooltip, picture, table, list object or style sheet, and laying it out costs time in proportion
// to its text.

#include "platform/SafePage.h"

class QTextDocument;

// Replaces what the document holds with the page, in the document's default font.
void FillSafePageDocument(QTextDocument& document, const SafePage& page);
