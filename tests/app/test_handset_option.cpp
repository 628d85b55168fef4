// The automatic-joining command (ID_TOGGLE_AUTO_JOIN) is offered only by a receiver that supports the handset
// option, and passes the changed setting on to it.

#include "app/StartupTestSupport.h"
#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "platform/framework/CommandUI.h"
#include "services/CommandIds.h"
#include "session/Interactive.h"
#include "support/RecordingDriver.h"

TEST_F(AppTest, TheAutoJoinCommandFollowsTheCurrentReceiversHandsetOption) {
    TestSandbox sandbox;
    TestApp app;
    CRecordingDriver driver;
    const auto enabled = [&] {
        CCmdUI ui(ID_TOGGLE_AUTO_JOIN);
        app.UpdateCommand(&ui);
        return ui.enabled;
    };

    EXPECT_FALSE(enabled()); // no receiver
    app.m_session.SetCurrentReceiver(&driver);
    for (int option : {0, 1, 0}) {
        driver.handsetOption = option;
        EXPECT_EQ(enabled(), option != 0) << option;
    }
    driver.handsetOption = 1;
    app.m_autoJoin = 0;
    ASSERT_TRUE(app.ExecuteCommand(ID_TOGGLE_AUTO_JOIN));
    EXPECT_EQ(app.m_autoJoin, 1);
    EXPECT_EQ(app.GetAutoJoin(), 1); // what the driver reads when it sends the option
    ASSERT_TRUE(app.ExecuteCommand(ID_TOGGLE_AUTO_JOIN));
    EXPECT_EQ(app.m_autoJoin, 0);
    EXPECT_EQ(driver.calls, QStringList({"SendAutoJoinOption", "SendAutoJoinOption"}));

    // The colour receiver does not offer it.
    app.m_session.SetCurrentReceiver(&ColourReceiverOf(app.m_session));
    EXPECT_FALSE(enabled());
    app.m_session.SetCurrentReceiver(nullptr);
    EXPECT_FALSE(enabled());
}
