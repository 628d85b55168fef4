#pragma once
// The wizard's dialog in the window tests: the command that opens it waits in the dialog's own
// loop, so what the test does in the dialog is queued to run once the dialog is up.

#include "support/WaitForEvent.h"
#include "ui/ActivityCommandSupport.h"
#include "wizard/CreateDlg.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <chrono>
#include <functional>

// Set when the last act queued on a wizard's dialog has run.
inline bool g_wizardActed = false;
// The look-outs started so far: one that is no longer the last stops looking.
inline int g_wizardLookouts = 0;

// Looks for the wizard's dialog every few milliseconds until it is up, a later look-out starts or
// the wait is called a hang.
inline void LookForWizard(std::function<void(CCreateDlg&)> act, int lookout,
                          std::chrono::steady_clock::time_point giveUp) {
    QTimer::singleShot(5, [act = std::move(act), lookout, giveUp]() mutable {
        if (lookout != g_wizardLookouts)
            return;
        if (auto* dialog = qobject_cast<CCreateDlg*>(QApplication::activeModalWidget())) {
            act(*dialog);
            g_wizardActed = true;
            return;
        }
        if (std::chrono::steady_clock::now() < giveUp)
            LookForWizard(std::move(act), lookout, giveUp);
    });
}

// Runs act on the wizard's dialog once it is up, while the command that opened it waits. Building
// the dialog and its samples takes a while on a busy machine, so the look-out lasts until the
// dialog is up or the tests' hang limit has passed; the caller's own wait then fails, naming the
// command.
inline void WhenWizardOpens(std::function<void(CCreateDlg&)> act) {
    g_wizardActed = false;
    LookForWizard(std::move(act), ++g_wizardLookouts, std::chrono::steady_clock::now() + kHangLimit);
}

// Stops the look-out, after a command that must open no wizard has run (it would have opened it
// while it ran).
inline void StopLookingForWizard() {
    ++g_wizardLookouts;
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
