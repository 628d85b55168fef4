#pragma once
// The session's windows are these dialogs: the firmware update window on the colour receiver's
// driver, the buzzer window and the radio level dialog over the window that owns them (the main
// window, given at start-up). The application makes this before its session and ends it after.

#include "session/ReceiverWindows.h"

#include <QPointer>

class QWidget;

class CReceiverDlgWindows : public CReceiverWindows {
public:
    // The window the buzzer window and the radio level dialog open over; until it is given, or
    // once it has gone, they open on their own.
    void SetOwner(QWidget* owner) { m_owner = owner; }

    bool RunFirmwareUpdate(CInteractive& session, CInterface& receiver, bool captionHidden) const override;
    void RunBuzzer(CChip& chip) const override;
    bool RunRadioLevel(CInteractive& session, CInterface& receiver) const override;

private:
    QPointer<QWidget> m_owner;
};
