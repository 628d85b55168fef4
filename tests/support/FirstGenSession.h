#pragma once
// A session with a first-generation HID receiver connected, for the tests that play a lesson
// through it: the driver started on the simulated receiver (SimulatedFirstGenReceiver), its set-up
// run to the end, and made the session's current receiver, as the session leaves a receiver it
// has connected.

#include "handsets/FirstGenHidReceiver.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"

#include <QString>

// A session host that shows no set-up progress.
class QuietSessionHost : public CSessionHost {
public:
    void ShowSetupProgress(int, int, const QString&) override {}
    void HideSetupProgress(const QString&) override {}
};

// False when the driver does not start or its set-up does not end.
inline bool StartFirstGenReceiver(CInteractive& session, CInterface_KV1_HID& driver) {
    if (driver.Initialise(&session) != 1)
        return false;
    for (int guard = 0; driver.IsSetupPending() && guard < 1000; ++guard)
        driver.StepSetup();
    if (driver.IsSetupPending())
        return false;
    session.SetCurrentReceiver(&driver);
    return true;
}
