#pragma once
// The owner's hold on a popup shown without holding its caller: a context menu opened with
// QMenu::popup, a mini toolbar. Such a popup runs the command of a chosen entry or button from
// inside its own handling of the click, and the command may run a dialog's loop. Qt runs a deletion
// deferred during that click from the dialog's loop already, so a popup that went away as it hid
// (deleteLater on hiding, Qt::WA_DeleteOnClose) would be freed under the click it still handles. The popup
// kept here stays after it hides; the next one takes its place, and the one before goes once the event that
// replaced it has been handled (the tile's mini button opens the tile menu from its own click).

#include <QPointer>

template <class Popup> class CKeptPopup {
public:
    CKeptPopup() = default;
    // The popup is its parent widget's child too, watched here: whichever goes first ends it.
    ~CKeptPopup() { delete m_popup.data(); }
    CKeptPopup(const CKeptPopup&) = delete;
    CKeptPopup& operator=(const CKeptPopup&) = delete;

    // Takes the popup about to be shown, which must not delete itself when it closes; the one kept
    // before is hidden and goes.
    Popup* Keep(Popup* popup) {
        if (m_popup && m_popup != popup) {
            m_popup->hide();
            m_popup->deleteLater();
        }
        m_popup = popup;
        return popup;
    }
    // The popup kept last, shown or hidden; null once its owner widget took it away.
    Popup* Get() const { return m_popup; }
    // The popup kept last while it is on the screen.
    Popup* Shown() const { return m_popup && m_popup->isVisible() ? m_popup.data() : nullptr; }

private:
    QPointer<Popup> m_popup;
};
