// The command frame of the serial receivers in a command record: the frame length, the start byte,
// the second length, the payload and the check byte, built whole and mended after a change in place.

#include "session/Interface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Bytes 1 .. N + 1 of the record: the frame length and the frame itself.
std::vector<int> Frame(const COutCom& record) {
    std::vector<int> bytes;
    const int n = record.m_bytes[1];
    for (int i = 1; i <= n + 1 && i < COutCom::kRecordSize; ++i)
        bytes.push_back(record.m_bytes[size_t(i)]);
    return bytes;
}

} // namespace

TEST(CommandFrame, OneTwoAndFiveBytePayloadsAreFramedWithTheirCheckByte) {
    COutCom channel, start, zeros;
    channel.AddTwoBytes(0xD0, 5);
    EXPECT_EQ(Frame(channel), std::vector<int>({5, 0x3A, 3, 0xD0, 5, 0xEC}));
    start.AddByte(0xC0);
    EXPECT_EQ(Frame(start), std::vector<int>({4, 0x3A, 2, 0xC0, 0xF8}));
    zeros.AddFiveBytes(0, 0, 0, 0, 0);
    EXPECT_EQ(Frame(zeros), std::vector<int>({8, 0x3A, 6, 0, 0, 0, 0, 0, 0x3A ^ 6}));
    // Each call replaces the frame rather than adding to it.
    channel.AddByte(0xB2);
    EXPECT_EQ(Frame(channel), std::vector<int>({4, 0x3A, 2, 0xB2, 0x3A ^ 2 ^ 0xB2}));
    // The flag bytes stay as they were made.
    EXPECT_EQ(channel.ReportId(), 0);
    EXPECT_EQ(channel.Flag(), 0);
}

TEST(CommandFrame, FinishingAgainAfterAChangeInPlaceMendsTheCheckByteOnly) {
    COutCom record;
    record.AddTwoBytes(0xD0, 5);
    record.m_bytes[5] = 9; // another channel
    record.FinishFrame();
    EXPECT_EQ(Frame(record), std::vector<int>({5, 0x3A, 3, 0xD0, 9, 0x3A ^ 3 ^ 0xD0 ^ 9}));
}

TEST(CommandFrame, APayloadTooLongForTheReportOrALengthThatDoesNotFitIsRefused) {
    std::vector<BYTE> payload(64, 0x11);
    COutCom record;
    record.SetFrame(payload.data(), 64);
    EXPECT_EQ(record.m_bytes[1], 0); // nothing framed
    record.SetFrame(payload.data(), 63);
    EXPECT_EQ(record.m_bytes[1], 66);
    EXPECT_EQ(record.m_bytes[3], 64);
    BYTE check = 0x3A ^ 64;
    for (int i = 0; i < 63; ++i)
        check ^= 0x11;
    EXPECT_EQ(record.m_bytes[67], check);
    EXPECT_EQ(record.Flag(), 0); // the check byte stays out of the flag byte

    // A record whose length byte holds no frame that fits is left alone.
    for (int n : {0, 2, 67, 200}) {
        COutCom broken;
        broken.m_bytes[1] = BYTE(n);
        broken.FinishFrame();
        EXPECT_EQ(broken.m_bytes[3], 0) << n;
        EXPECT_EQ(broken.Flag(), 0) << n;
    }
}
