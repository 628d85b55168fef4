// The class register reached from the main window: the frame's commands bring it up in a layout,
// and while it is active the register's ribbon tabs reach its view and document through the
// router (layout check marks, the sign-in modes, the team box read by the team commands).

#include "ActivityCommandSupport.h"

#include "games/Interactive.h"
#include "results/RegistrationDoc.h"
#include "results/RegistrationView.h"
#include "services/TextHelpers.h"

namespace {

struct RegisterRibbon : ActivityCommands {
    void SetUp() override {
        ActivityCommands::SetUp();
        f.app.registerTemplate = f.app.MakeRegisterTemplate();
        ASSERT_NE(f.app.registerTemplate, nullptr);
        f.app.AddDocTemplate(f.app.registerTemplate);
    }
    static CRegistrationDoc* Register() { return CRegistrationDoc::LiveDocuments().value(0); }
};

TEST_F(RegisterRibbon, TheFrameBringsTheRegisterUpAndItsTabsReachIt) {
    // From the activity every way to the register is open.
    for (UINT id : {8468u, 8469u, 8470u, 8533u, 8362u, 33138u})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(Label(8488), GetText(1871)) << "the import button has a name of its own";

    Trigger(8468);
    ASSERT_TRUE(PumpUntil([] { return Register() != nullptr; }, 3000));
    CRegistrationDoc* registration = Register();
    ASSERT_TRUE(PumpUntil([&] { return f.frame->GetActiveChildDocument() == registration; }, 3000));
    EXPECT_EQ(registration->GetColumnLayout(), 0);
    EXPECT_TRUE(Checked(8468));
    EXPECT_FALSE(Checked(8470));
    EXPECT_FALSE(Enabled(8469)) << "no game result set";

    // The register's own view switches the layout; the document checks it.
    Trigger(8470);
    EXPECT_EQ(registration->GetColumnLayout(), 2);
    EXPECT_TRUE(Checked(8470));
    EXPECT_FALSE(Checked(8468));

    // Sign-in mode 0 is always offered; the handsets' modes want a connected receiver.
    EXPECT_TRUE(Enabled(8471));
    f.app.session.SetCurrentReceiver(nullptr);
    f.app.session.receiverConnected = false;
    EXPECT_FALSE(Enabled(8474));

    // The team commands read the ribbon's team box.
    auto* box = Bar()->Find<CRibbonEditBox>(8482);
    ASSERT_NE(box, nullptr);
    box->SetEditText(QStringLiteral("3"));
    Trigger(8479);
    EXPECT_EQ(f.app.session.GetTeamCount(), 3);
    // A box without a number from 1 to 8 shows the session's count again.
    box->SetEditText(QStringLiteral("12"));
    Trigger(8480);
    EXPECT_EQ(f.app.session.GetTeamCount(), 3);
    EXPECT_EQ(box->GetEditText(), QStringLiteral("3"));
}

} // namespace
