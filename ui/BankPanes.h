#pragma once
// The three side panes that show pages of the web service (text bank, image bank, activity bank)
// and the text bank's list of pupils' texts, as the application and the main window use them. The
// main window owns its panes and answers them (CMainFrame::GetBankPanes); the application reaches
// them through the main window it owns. This plain one is the panes of no window: it shows
// nothing, keeps nothing and its search boxes are empty.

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
    virtual bool HasTextBankPane() const { return false; }
    virtual void SetTextBankCaption(const QString& caption) {}
    virtual void ClearTextBankList() {}
    virtual void AddTextBankItem(CTextResource* entry) {}
    // The text of a pane's search box.
    virtual QString GetSearchText(Pane pane) const { return QString(); }
    // Opens a built address in a pane's browser as it is (its values are encoded once already).
    virtual void ShowUrl(Pane pane, const QString& address) {}
    // Shows a page of the program's own in a pane (no service configured).
    virtual void ShowText(Pane pane, const QString& text) {}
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
