// What a failed check prints of the program's named codes and of pictures: names and numbers, a
// picture's size, format and pixels, where GoogleTest would print the bytes of the object.

#include "document/GameType.h"
#include "handsets/KV2InPacket.h"
#include "support/TestSupport.h"
#include "wall/DrawMode.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(FailureMessages, NameTheProgramsCodesAndDescribePictures) {
    EXPECT_EQ(testing::PrintToString(GameType::PublicPoll), "GameType::PublicPoll (0)");
    EXPECT_EQ(testing::PrintToString(DrawMode::Plain), "DrawMode::Mark (1)");
    EXPECT_EQ(testing::PrintToString(KV2InPacket::Keys), "KV2InPacket::Keys (226)");
    // A stored number no name has is kept, and printed as the number it is.
    EXPECT_EQ(testing::PrintToString(GameType(42)), "GameType(42)");
    EXPECT_EQ(NameOf(GameType::PrivateRank), "PrivateRank");

    QImage small(2, 1, QImage::Format_ARGB32_Premultiplied);
    small.setPixel(0, 0, 0xff102030);
    small.setPixel(1, 0, 0x80000000);
    const std::string printed = testing::PrintToString(small);
    EXPECT_NE(printed.find("QSize(2, 1)"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Format_ARGB32_Premultiplied"), std::string::npos) << printed;
    EXPECT_NE(printed.find("ff102030 80000000"), std::string::npos) << printed;
    // Pictures that differ in one pixel print differently.
    QImage other = small.copy();
    other.setPixel(1, 0, 0x80000001);
    EXPECT_NE(testing::PrintToString(other), printed);
    EXPECT_EQ(testing::PrintToString(QImage()), "a null QImage");
}
