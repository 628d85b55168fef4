#pragma once
// A window's accelerator table: keys that send command ids. A key runs its command the way a menu
// entry does: the command's update handler is asked first, and the key of a disabled command does
// nothing. The key is taken in both cases, so it never reaches the widget under the focus as
// typing. An entry may be marked to run its command also while the command's controls are greyed
// out. Editable text fields keep their own editing keys (copy, paste, undo, Delete) while they have
// the focus.

#include "platform/Types.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QShortcut>
#include <memory>
#include <vector>

class QShortcut;
class QWidget;

struct CAccelerator {
    QKeySequence key;
    UINT command = 0;
    // Runs even while the update handler disables the command.
    bool whileDisabled = false;
};

class CAcceleratorTable : public QObject {
    Q_OBJECT
public:
    // The keys a Linux desktop gives the framework's standard commands: New, Open, Save, Save As,
    // Print, Undo, Redo, Cut, Copy, Paste, Select All and Delete.
    static QList<CAccelerator> StandardKeys();

    // The keys work while the focus lies in the window. The window keeps the table: the table's
    // shortcuts are the window's children, and the table ends them before the window goes.
    CAcceleratorTable(QWidget* window, const QList<CAccelerator>& entries);
    ~CAcceleratorTable() override;

    const QList<CAccelerator>& Entries() const { return m_entries; }
    // The command a key sends; 0 when the table has no entry for it.
    UINT CommandOf(const QKeySequence& key) const;

    // What a key of the table does: the command runs unless its update handler disables it (or
    // the entry runs while disabled). True when the command ran.
    static bool SendCommand(const CAccelerator& entry);

private:
    QList<CAccelerator> m_entries;
    std::vector<std::unique_ptr<QShortcut>> m_shortcuts;
};
