#pragma once
// The three side panes that show pages of the web service (text bank, image bank, activity bank)
// and the text bank's list of pupils' texts, as the application and the main window use them.
// The panes themselves come later; until then the plain implementation keeps what it was asked
// to show (captions, listed entries, opened addresses) and answers the search boxes' texts.

#include <QList>
#include <QString>
#include <QStringList>

// The entries themselves (CChipAnswer, CTextResource) belong to the games.
#include "session/TextResource.h"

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
