/*
 * Routes the box's edit actions through one command table: the constructor binds each command id
 * to a handler, and a chosen menu item runs its id through ExecuteCommand, so both places must use
 * the same ids. The Insert key bypasses the table and calls OnInsertSymbol directly. That method
 * rewrites the whole text with the symbol added, then puts back the focus and the caret.
 */
#include "wizard/SymbolEdit.h"

#include "services/CommandIds.h"
#include "services/TextHelpers.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTextCursor>

CSymbolEdit::CSymbolEdit(QWidget* parent, const CWizardSources& sources)
    : QPlainTextEdit(parent), CWnd(this), m_sources(sources) {
    OnCommand(ID_EDIT_CUT, [this] { cut(); });
    OnCommand(ID_EDIT_COPY, [this] { copy(); });
    OnCommand(ID_EDIT_PASTE, [this] { paste(); });
    OnCommand(ID_EDIT_CLEAR, [this] { clear(); });
    OnCommand(ID_EDITOR_SELECT_ALL, [this] { selectAll(); });
    OnCommand(ID_EDITOR_INSERT_SYMBOL, [this] { OnInsertSymbol(); });
}

std::unique_ptr<QMenu> CSymbolEdit::CreateContextMenu() {
    auto owned = std::make_unique<QMenu>();
    QMenu* menu = owned.get();
    const auto add = [this, menu](const QString& text, UINT id) {
        QAction* action = menu->addAction(text);
        action->setData(int(id));
        connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    };
    add(::GetText(504), ID_EDIT_CUT);
    add(::GetText(505), ID_EDIT_COPY);
    add(::GetText(506), ID_EDIT_PASTE);
    add(::GetText(1756), ID_EDIT_CLEAR);
    add(::GetText(613), ID_EDITOR_SELECT_ALL);
    menu->addSeparator();
    add(::GetText(339) + QStringLiteral("..."), ID_EDITOR_INSERT_SYMBOL);
    return owned;
}

void CSymbolEdit::OnInsertSymbol() {
    const int start = textCursor().selectionStart();
    const uint chosen = m_sources.PickSymbol(this);
    QString value = toPlainText();
    // The text is read after the picker returns, so a start taken before it could lie past the end
    // and is cut to the length.
    const int at = start < 0 ? int(value.size()) : std::min(start, int(value.size()));
    int caret = at + 1;
    if (chosen) {
        // A code point above U+FFFF takes two QChars, so the caret later moves by the string's
        // size, not by 1.
        const QString symbol = QString::fromUcs4(reinterpret_cast<const char32_t*>(&chosen), 1);
        // The symbol goes in front of the selection, which stays in the text.
        value.insert(at, symbol);
        setPlainText(value);
        caret = at + int(symbol.size());
    }
    setFocus(Qt::OtherFocusReason);
    QTextCursor cursor = textCursor();
    // setPlainText puts the cursor at the start, so the caret is placed anew. The limit matters
    // when nothing was picked at the end of the text, where at + 1 would pass it.
    cursor.setPosition(std::min(caret, int(toPlainText().size())));
    setTextCursor(cursor);
}

void CSymbolEdit::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    menu->exec(event->globalPos());
    event->accept();
}

void CSymbolEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        OnInsertSymbol();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
