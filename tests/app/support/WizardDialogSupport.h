#pragma once
// The wizard's dialog in the window tests: the command that opens it waits in the dialog's own
// loop, so what the test does in the dialog is queued to run once the dialog is up.

#include "app/ActivityCommandSupport.h"
#include "wizard/CreateDlg.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QTimer>

#include <functional>

// Set when the last act queued on a wizard's dialog has run.
inline bool g_wizardActed = false;

// Looks for the wizard's dialog every few milliseconds until it is up or giveUp has passed.
inline void LookForWizard(std::function<void(CCreateDlg&)> act, QDeadlineTimer giveUp) {
    QTimer::singleShot(5, [act = std::move(act), giveUp]() mutable {
        if (auto* dialog = qobject_cast<CCreateDlg*>(QApplication::activeModalWidget())) {
            act(*dialog);
            g_wizardActed = true;
            return;
        }
        if (!giveUp.hasExpired())
            LookForWizard(std::move(act), giveUp);
    });
}

// Runs act on the wizard's dialog once it is up, while the command that opened it waits. Building
// the dialog and its samples takes a while on a busy machine, so the look-out lasts until the
// dialog is up or giveUpMs have passed; the caller's own wait then fails, naming the command.
inline void WhenWizardOpens(std::function<void(CCreateDlg&)> act, int giveUpMs = 15000) {
    g_wizardActed = false;
    LookForWizard(std::move(act), QDeadlineTimer(giveUpMs));
}

// A click on the row of the kind list that holds that kind.
inline void ClickRowOfKind(CCreateDlg& d, WizardKind kind) {
    QListWidget* list = d.GetKindList();
    for (int row = 0; row < d.GetKindRowCount(); ++row) {
        if (d.GetKindAtRow()[size_t(row)] != kind)
            continue;
        const QPoint at = list->visualItemRect(list->item(row)).center();
        SendMouse(list->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(list->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        return;
    }
    ADD_FAILURE() << "no row of kind " << StoredValue(kind);
}
