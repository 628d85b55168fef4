#pragma once
// The system clipboard as the program uses it: a text put there alone, and what kinds of data it
// offers now. The kinds are read when the clipboard announces a change and kept, so that the
// once-a-second enabling of commands never asks another program for its data.

#include <QObject>
#include <QString>

// Replaces everything on the clipboard by the text. Nothing happens without a clipboard.
void CopyTextToClipboard(const QString& text);

class CClipboardFormats : public QObject {
public:
    static CClipboardFormats& Instance();

    // A picture (any bitmap format) is on the clipboard.
    bool HasPicture() const { return m_picture; }
    // A text is on the clipboard.
    bool HasText() const { return m_text; }
    // Reads the formats the clipboard offers now; runs on every announced change.
    void Refresh();

private:
    CClipboardFormats();
    bool m_picture = false;
    bool m_text = false;
};
