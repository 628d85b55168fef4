// The display commands through the real driver to the simulated colour receiver: what is committed
// is what the receiver is written, byte for byte; a picture's broadcast packets are kept for the
// receiver's resend requests; a refused command never reaches it.

#include "ColourReceiverFixture.h"

namespace {

// The output report of a committed command: report id 0, the payload length, the payload.
QByteArray ReportOf(const COutCom& c) {
    QByteArray report(SimulatedColourReceiver::Report({}).size(), '\0');
    report[1] = char(c.Length());
    for (int i = 0; i < c.Length(); ++i)
        report[2 + i] = char(c.Payload()[i]);
    return report;
}

} // namespace

TEST_F(ColourReceiverTest, CommittedCommandsAreWrittenAsCommitted) {
    ConnectAndPlay();
    // What the start-up queued is written before the test's own commands are counted.
    ASSERT_TRUE(WaitUntil([&] { return driver.GetDirectCount() == 0 && driver.GetBulkCount() == 0; }));
    std::vector<COutCom> committed;
    driver.SetCommitObserver([&](const COutCom& c) { committed.push_back(c); });
    const size_t before = sim.Written().size();

    CChip chip;
    chip.m_handset = 3;
    driver.BeginChipScreen(&chip, 0, false);
    driver.EmitClearScreen();
    driver.EmitText(1, CInterface_KV2_HID::kFont12, 4, 20, QStringLiteral("Hello"), 5, false);
    driver.EmitShowScreen();
    ASSERT_TRUE(driver.CommitCommand());

    std::vector<BYTE> pixels(100), palette(30);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = BYTE(i);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = BYTE(200 + i);
    ASSERT_EQ(driver.EmitPicture(14, 16, 3, 0, 0, 10, 10, pixels.data(), 100, palette.data(), 30, 255), 3);
    ASSERT_EQ(committed.size(), 4u);

    ASSERT_TRUE(sim.WaitForWrites(before + 4));
    const std::vector<QByteArray> written = WrittenAfter(before);
    ASSERT_EQ(written.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(SimulatedColourReceiver::Hex(written[i], 64),
                  SimulatedColourReceiver::Hex(ReportOf(committed[i]), 64))
            << i;
    EXPECT_EQ(SimulatedColourReceiver::Hex(written[0], 8), QStringLiteral("00 11 C0 01 03 20 01 10"));

    // The receiver asks for the middle packet again: the kept copy is written once more.
    services.ClearLog();
    sim.Inject({0xE3, 15, 0});
    Tick(1);
    ASSERT_TRUE(sim.WaitForWrites(before + 5));
    EXPECT_EQ(SimulatedColourReceiver::Hex(WrittenAfter(before + 4).at(0), 64),
              SimulatedColourReceiver::Hex(ReportOf(committed[2]), 64));
    EXPECT_TRUE(services.Logged(QStringLiteral("BC REQUEST 15 RESENT")));
}

TEST_F(ColourReceiverTest, RefusedCommandsNeverReachTheReceiver) {
    ConnectAndPlay();
    // What the start-up queued is written before the test's own commands are counted.
    ASSERT_TRUE(WaitUntil([&] { return driver.GetDirectCount() == 0 && driver.GetBulkCount() == 0; }));
    const size_t before = sim.Written().size();
    CChip chip;
    chip.m_handset = 9;

    driver.BeginChipScreen(&chip, 0, false);
    driver.EmitText(1, 0, 0, 0, QString(80, QLatin1Char('z')), 0, false);
    driver.EmitShowScreen();
    EXPECT_FALSE(driver.CommitCommand());

    // The next command is the first the receiver sees.
    driver.BeginChipScreen(&chip, 0, false);
    driver.EmitShowScreen();
    ASSERT_TRUE(driver.CommitCommand());
    ASSERT_TRUE(sim.WaitForWrites(before + 1));
    const std::vector<QByteArray> written = WrittenAfter(before);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(SimulatedColourReceiver::Hex(written[0], 7), QStringLiteral("00 05 C0 02 09 20 0D"));
    EXPECT_EQ(services.Log().filter(QStringLiteral("Handset command refused")).size(), 1);
}
