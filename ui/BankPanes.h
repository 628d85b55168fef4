#pragma once
// The three side panes that show pages of the web service (text bank, image bank, activity bank)
// and the text bank's list of pupils' texts, as the application and the main window use them.
// The panes themselves come later; until then the plain implementation keeps what it was asked
// to show (captions, listed entries, opened addresses) and answers the search boxes' texts.

#include <QList>
#include <QString>
#include <QStringList>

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
// description (the tooltip) and the picture of the pupil's chip.
class CTextResource {
public:
    CTextResource() = default;
    // From a chip's answer: the display text replaces CR LF by "|" and "_" by a space and is cut
    // to 34 characters and "..." beyond 35; the description quotes the text with its time.
    CTextResource(const CChipAnswer& chip, int tag);
    // From the answer the chip holds.
    CTextResource(const CChip& chip, int tag) : CTextResource(CChipAnswer::FromChip(chip), tag) {}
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

class CBankPanes {
public:
    enum Pane { TextBank, ImageBank, ActivityBank };

    virtual ~CBankPanes() = default;

    // False while the text-bank pane has no window.
    virtual bool HasTextBankPane() const { return true; }
    virtual void SetTextBankCaption(const QString& caption) { textBankCaption = caption; }
    virtual void ClearTextBankList() { listed.clear(); }
    virtual void AddTextBankItem(CTextResource* entry) { listed.append(entry); }
    // The text of a pane's search box.
    virtual QString GetSearchText(Pane pane) const { return searchText[pane]; }
    // Opens a built address in a pane's browser as it is (its values are encoded once already).
    virtual void ShowUrl(Pane pane, const QString& address) { shown.append({pane, address}); }
    // Shows a page of the program's own in a pane (no service configured).
    virtual void ShowText(Pane pane, const QString& text) { shown.append({pane, text}); }

    QString textBankCaption;
    QList<CTextResource*> listed;
    QString searchText[3];
    QList<QPair<Pane, QString>> shown;

    static CBankPanes& Instance();
    // Installs a replacement (not owned); null restores the plain one.
    static void SetInstance(CBankPanes* panes);
    // The main window's real panes (not owned), reached while no replacement is installed.
    static void SetFramePanes(CBankPanes* panes);
};

// The search addresses of the panes: the query and the other values each encoded on their own,
// in the order the service expects. The account goes only to the service's own host (the password
// only over https).
QString TextBankSearchAddress(const QString& base, const QString& query, const QString& install, int release,
                              const QString& language);
QString ImageBankSearchAddress(const QString& base, const QString& query, const QString& install, int release,
                               const QString& language);
QString ActivitySearchAddress(const QString& base, const QString& query, const QString& email,
                              const QString& password, const QString& install, int release,
                              const QString& language);
