// Reset Receiver (ID_HARDWARE_RESET) on a colour receiver the session gave up because it never confirmed its
// mode: the command is offered, and it tries the device again.

#include "app/StartupTestSupport.h"
#include "handsets/KV2Receiver.h"
#include "platform/framework/CommandUI.h"
#include "services/CommandIds.h"
#include "session/Interactive.h"
#include "support/SimulatedColourReceiver.h"
#include "support/WatchedReceivers.h"

TEST_F(AppTest, ResetReceiverTriesAGivenUpColourReceiverAgain) {
    TestSandbox sandbox;
    SteppingClock clock(5); // the driver's waits for an answer end by the clock
    SimulatedColourReceiver receiver;
    receiver.modeAnswer = -1; // never answers the mode request
    TestApp app;
    const ColourLinkWatch watch(app.m_session);
    const auto offered = [&] {
        CCmdUI ui(ID_HARDWARE_RESET);
        app.UpdateCommand(&ui);
        return ui.enabled;
    };
    const auto modeRequests = [&] {
        int count = 0;
        for (const QByteArray& report : receiver.Written())
            count += report == SimulatedColourReceiver::Report({0x01, 0x02}) ? 1 : 0;
        return count;
    };
    // About 20 s of the session's ticks: a start-up every 3 s until the device is given up.
    for (int i = 0; i < 4000; ++i)
        app.m_session.PollTick(nullptr);
    const int given = modeRequests();
    ASSERT_EQ(given, CInterface_KV2_HID::kModeFailuresBeforeGivingUp * CInterface_KV2_HID::kModeAttempts);
    ASSERT_TRUE(app.m_session.HasGivenUpReceiver());
    EXPECT_TRUE(offered());

    ASSERT_TRUE(app.ExecuteCommand(ID_HARDWARE_RESET));
    EXPECT_EQ(modeRequests(), given + CInterface_KV2_HID::kModeAttempts);
    EXPECT_FALSE(app.m_session.HasGivenUpReceiver());
    EXPECT_FALSE(offered()); // nothing connected, nothing given up
}
