/*
 * Turns a list of key and command pairs into shortcuts of one window that send their commands to
 * the command router. The constructor keeps the list and makes a QShortcut per entry; an activated
 * shortcut hands its own copy of the entry to SendCommand, which chooses the router call by the
 * entry's whileDisabled flag. CommandOf reads the same list and runs nothing.
 */
#include "platform/framework/Accelerators.h"

#include "platform/framework/CommandIds.h"
#include "platform/framework/CommandRouter.h"

#include <QShortcut>
#include <QWidget>

QList<CAccelerator> CAcceleratorTable::StandardKeys() {
    // Fixed sequences rather than the platform theme's: the same keys on every desktop, and Ctrl+Y
    // for Redo as Windows users of the program know it beside the desktops' Ctrl+Shift+Z.
    return {
        {QKeySequence(Qt::CTRL | Qt::Key_N), ID_FILE_NEW},
        {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
        {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), ID_FILE_SAVE_AS},
        {QKeySequence(Qt::CTRL | Qt::Key_P), ID_FILE_PRINT},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), ID_EDIT_REDO},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), ID_EDIT_REDO},
        {QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT},
        {QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE},
        {QKeySequence(Qt::CTRL | Qt::Key_A), ID_EDIT_SELECT_ALL},
        {QKeySequence(Qt::Key_Delete), ID_EDIT_CLEAR},
    };
}

CAcceleratorTable::CAcceleratorTable(QWidget* window, const QList<CAccelerator>& entries)
    : m_entries(entries) {
    setObjectName(QStringLiteral("acceleratorTable"));
    for (const CAccelerator& entry : m_entries) {
        // The shortcut has two owners, the window as its QObject parent and m_shortcuts. The table
        // must be destroyed first, which takes the shortcuts out of the window's children;
        // otherwise the unique_ptrs would delete them a second time.
        auto shortcut = std::make_unique<QShortcut>(entry.key, window, nullptr, nullptr, Qt::WindowShortcut);
        // Held keys repeat their command, as they do on the other platforms.
        shortcut->setAutoRepeat(true);
        connect(shortcut.get(), &QShortcut::activated, this, [entry] { SendCommand(entry); });
        m_shortcuts.push_back(std::move(shortcut));
    }
}

CAcceleratorTable::~CAcceleratorTable() = default;

UINT CAcceleratorTable::CommandOf(const QKeySequence& key) const {
    for (const CAccelerator& entry : m_entries)
        if (entry.key == key)
            return entry.command;
    return 0;
}

// While the router holds commands, both calls queue the command and return true before it has run.
bool CAcceleratorTable::SendCommand(const CAccelerator& entry) {
    CCommandRouter& router = CCommandRouter::Instance();
    if (entry.whileDisabled)
        return router.Execute(entry.command);
    return router.ExecuteIfEnabled(entry.command);
}
