#pragma once
// The edit box of the creation wizard's longer free texts (a passage, a quiz question): its own
// context menu with the edit commands and the symbol picker, and the Insert key for a symbol. The
// symbol goes in front of any selection and the selection stays.
//
// The picker itself belongs to the main window's layer: the box asks the wizard's sources it is
// made with, and with the plain ones no symbol is inserted.

#include "platform/Types.h"
#include "platform/framework/Wnd.h"
#include "wizard/WizardSources.h"

#include <QPlainTextEdit>
#include <memory>

class QMenu;

class CSymbolEdit : public QPlainTextEdit, public CWnd {
    Q_OBJECT
public:
    // The sources outlive the box.
    explicit CSymbolEdit(QWidget* parent = nullptr, const CWizardSources& sources = CWizardSources::Plain());

    QString GetText() const { return toPlainText(); }
    void SetText(const QString& text) { setPlainText(text); }

    // The context menu as the right button shows it; the caller owns it.
    std::unique_ptr<QMenu> CreateContextMenu();
    // Asks the picker for a symbol and inserts it at the selection's start.
    void OnInsertSymbol();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const CWizardSources& m_sources;
};
