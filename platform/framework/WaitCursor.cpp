/*
 * Pushes a wait cursor onto Qt's override stack and pops it once, on Restore or destruction;
 * m_shown prevents a second pop, which could remove another owner's cursor.
 */
#include "platform/framework/WaitCursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

CWaitCursor::CWaitCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_shown = true;
    }
}

CWaitCursor::~CWaitCursor() {
    Restore();
}

void CWaitCursor::Restore() {
    if (m_shown) {
        QGuiApplication::restoreOverrideCursor();
        m_shown = false;
    }
}
