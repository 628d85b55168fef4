// The text bank shows the pupils' answers with the chips of their handsets: the pictures are the
// chips as the wall draws them, and an entry takes its text and pupil from the chip.

#include "results/Student.h"
#include "services/CommandIds.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/SessionServices.h"
#include "ui/BankPanes.h"
#include "ui/SidePanes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage Expected(int id, int team) {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    CChip chip(id, team);
    chip.Draw(painter, 1, 0, 15, false);
    return picture;
}

TEST(ChipPictures, TheTextBankDrawsEveryHandsetAsItsChipInItsTeamsColour) {
    SessionServices services;
    FakeClock clock;
    CInteractive session;
    session.ConnectHandset(3, 5, false, 0);
    CSearchBar bank(8314, CBankPanes::TextBank, ID_SEARCH_TEXT_BANK, nullptr);
    bank.BuildChipImages(&session);
    ASSERT_EQ(bank.ChipPictureCount(), 274);
    // Handset 3 joined in team 5; handset 4 has no chip and takes the colour of its index.
    EXPECT_EQ(bank.ChipPicture(23 + 3).convertToFormat(QImage::Format_RGB32), Expected(3, 5));
    EXPECT_EQ(bank.ChipPicture(23 + 4).convertToFormat(QImage::Format_RGB32), Expected(4, 3));
    EXPECT_NE(Expected(3, 5), Expected(3, 2));
    // Without a session every handset takes the colour of its index.
    bank.BuildChipImages();
    EXPECT_EQ(bank.ChipPicture(23 + 3).convertToFormat(QImage::Format_RGB32), Expected(3, 2));
    EXPECT_EQ(bank.ChipPicture(23 + 250).convertToFormat(QImage::Format_RGB32), Expected(250, 1));
}

TEST(ChipPictures, AnEntryTakesTheChipsAnswerAndItsPupilsThirdName) {
    FakeClock clock;
    CChip chip(7, 0);
    chip.m_text = QStringLiteral("snow_flake\r\nrain");
    CStudent pupil(4);
    pupil.m_displayName = QStringLiteral("Ann");
    chip.m_student = &pupil;
    const CTextResource entry(chip, 2);
    EXPECT_EQ(entry.m_type, 2);
    EXPECT_EQ(entry.GetResourceText(), chip.m_text);
    EXPECT_EQ(entry.GetDisplayText(), QStringLiteral("snow flake|rain"));
    EXPECT_EQ(entry.GetIconIndex(), 30);
    EXPECT_EQ(entry.m_description, QStringLiteral("\"snow_flake|rain\" (Ann, 05:06:07)"));
    chip.m_student = nullptr;
    EXPECT_EQ(CTextResource(chip, 0).m_description, QStringLiteral("\"snow_flake|rain\" (05:06:07)"));
}

} // namespace
