#pragma once
// The wizard's dialog in the window tests: the command that opens it waits in the dialog's own
// loop, so what the test does in the dialog is queued to run once the dialog is up.

#include "ui/ActivityCommandSupport.h"
#include "wizard/CreateDlg.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <functional>

// Set when the last act queued on a wizard's dialog has run.
inline bool g_wizardActed = false;

// Runs act on the wizard's dialog once it is up, while the command that opened it waits.
inline void WhenWizardOpens(std::function<void(CCreateDlg&)> act, int tries = 200) {
    g_wizardActed = false;
    QTimer::singleShot(5, [act = std::move(act), tries]() mutable {
        if (auto* dialog = qobject_cast<CCreateDlg*>(QApplication::activeModalWidget())) {
            act(*dialog);
            g_wizardActed = true;
            return;
        }
        if (tries > 0)
            WhenWizardOpens(std::move(act), tries - 1);
    });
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
