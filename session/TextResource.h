#pragma once
// One pupil text of the application's text bank: what a text game hands over when a pupil sends a
// message. The games make the entries from a chip; the application keeps them and the main
// window's text-bank pane lists them.

#include <QString>

class tile;
class CChip;

// What a text-bank entry takes of a pupil's chip when a text game hands its answer over: the
// handset id (1..250), the answer, and the bound pupil's third name (the one the pupil edits from
// the handset).
struct CChipAnswer {
    int id = 1;
    QString text;
    QString thirdName;
    // The chip's handset, text answer and pupil.
    static CChipAnswer FromChip(const CChip& chip);
};

// One pupil text of the text bank: its kind, the tile of the wall that the answer belongs to (or
// null; cleared when that tile goes), and the text; for the pane's list, a short display text, a
// description (the tooltip) and the picture of the pupil's chip. Every text is kept as the pupil
// typed it and shown as plain text.
class CTextResource {
public:
    CTextResource() = default;
    // From a chip's answer: the display text replaces CR LF by "|" and "_" by a space and is cut
    // to 34 characters and "..." beyond 35; the description quotes the text with its time.
    CTextResource(const CChipAnswer& chip, int tag);
    // From the answer the chip holds, of a kind.
    CTextResource(const CChip& chip, int tag) : CTextResource(CChipAnswer::FromChip(chip), tag) {}
    // From the message the chip holds, bound to a tile of the wall or to none.
    CTextResource(const CChip& chip, tile* boundTile);
    virtual ~CTextResource() = default;

    QString GetResourceText() const { return m_text; }
    QString GetDisplayText() const { return m_displayText.isEmpty() ? m_text : m_displayText; }
    bool HasIcon() const { return m_iconIndex >= 0; }
    int GetIconIndex() const { return m_iconIndex; }

    int m_type = 0;
    tile* m_tile = nullptr;
    QString m_text;
    QString m_description;
    QString m_displayText;
    int m_iconIndex = -1; // 23 + handset id for an answer
};
