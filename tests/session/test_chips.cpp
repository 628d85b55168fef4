// A pupil's chip on its own: message numbers, the number it shows, its team colours, typed
// numbers, hops and its picture, drawn at the view's device pixel ratio.

#include "results/Student.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/RecordingDriver.h"
#include "support/SessionServices.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(Chip, MessageNumbersRunOneToFifteenAndAStored255GivesZeroNext) {
    const struct {
        int stored;
        std::vector<int> numbers;
    } cases[] = {
        {1, {1, 2, 3}},
        {14, {14, 15, 1, 2}},
        {255, {255, 0, 1}},
        {0, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        CChip chip(5, 0);
        // Each call hands out the stored value and then moves on, so the first number of a row is
        // the stored one. From 14 the calls give 14, 15, 1, 2: after 15 the count goes back to 1,
        // and 0 comes up again only if it was stored or follows 255.
        chip.m_sequence = c.stored;
        std::vector<int> numbers;
        for (size_t i = 0; i < c.numbers.size(); ++i)
            numbers.push_back(chip.NextSequenceNumber());
        EXPECT_EQ(numbers, c.numbers) << c.stored;
    }
    // A new chip starts at 1.
    CChip fresh(9, 2);
    EXPECT_EQ(fresh.NextSequenceNumber(), 1);
}

TEST(Chip, OnlyHandsetsOneTo250ShowTheirNumber) {
    const struct {
        int id;
        const char* text;
    } cases[] = {{0, "?"}, {251, "?"}, {-3, "?"}, {1, "1"}, {250, "250"}, {37, "37"}};
    for (const auto& c : cases)
        EXPECT_EQ(CChip(c.id, 0).GetNumberText(), QString::fromLatin1(c.text)) << c.id;
}

TEST(Chip, TeamColoursAndTheirLighterShade) {
    const struct {
        int team;
        QColor body, light;
    } cases[] = {
        {0, {255, 90, 90}, {255, 200, 200}},   {1, {255, 255, 90}, {255, 255, 200}},
        {2, {90, 255, 90}, {200, 255, 200}},   {3, {90, 255, 255}, {200, 255, 255}},
        {4, {90, 90, 255}, {200, 200, 255}},   {5, {255, 90, 255}, {255, 200, 255}},
        {6, {60, 60, 60}, {110, 110, 110}},    {7, {225, 225, 225}, {255, 255, 255}},
        {8, {225, 225, 225}, {245, 245, 245}}, {-1, {225, 225, 225}, {245, 245, 245}},
    };
    for (const auto& c : cases) {
        CChip chip(3, c.team);
        // The team number is kept as it was passed, even 8 or -1, which have no colour of their
        // own. Those two share the grey body of team 7 but get 245 and not 255 as the lighter
        // shade.
        EXPECT_EQ(chip.m_colour, c.team);
        EXPECT_EQ(chip.m_bodyColour, c.body) << c.team;
        EXPECT_EQ(chip.m_lightColour, c.light) << c.team;
        EXPECT_EQ(chip.m_lightBrush.color(), c.light) << c.team;
        // The body and shadow brushes carry alpha 64, about a quarter opaque, while the light
        // brush is solid.
        EXPECT_EQ(chip.m_bodyBrush.color(), QColor(c.body.red(), c.body.green(), c.body.blue(), 64))
            << c.team;
        EXPECT_EQ(chip.m_shadowBrush.color(), QColor(0, 0, 0, 64)) << c.team;
    }
}

TEST(Chip, TypedDigitsMoreThanFiveSecondsApartStartANewNumber) {
    FakeClock clock;
    SessionServices services;
    CInteractive session;
    // Destroyed before the session, being declared after it, so the session has to drop its
    // pointer to this receiver before the test ends. Going back to no receiver after the loop does
    // that, and turns the time-out on again for the last check.
    CRecordingDriver driver;
    const struct {
        const char* what;
        bool cursorKeys;
        uint32_t start;
        std::vector<uint32_t> gaps; // before each digit after the first
        int number;
    } cases[] = {
        {"one second apart", false, 1000, {1000, 1000}, 123},
        {"six seconds apart", false, 1000, {6000, 1000}, 23},
        {"5000 ms is not too late", false, 1000, {5000}, 12},
        {"across the tick count's wrap", false, 0xFFFFF000u, {3000}, 12},
        {"handsets with cursor keys never time out", true, 1000, {6000, 60000}, 123},
    };
    for (const auto& c : cases) {
        // Each case starts with a newly connected handset, so digits or times left by the row
        // before cannot reach it.
        session.RemoveAllChips();
        session.SetCurrentReceiver(c.cursorKeys ? &driver : nullptr);
        CChip* chip = session.ConnectHandset(4, -1, false, 0);
        clock.ticks = c.start;
        chip->AddDigit(1);
        int digit = 2;
        for (uint32_t gap : c.gaps) {
            // The gap counts from the digit before, not from the first. With gaps of 6000 and 1000
            // the digits come at 1000, 7000 and 8000 ms: the 2 throws away the 1, the 3 joins the
            // 2, and 23 is left.
            clock.ticks += gap;
            chip->AddDigit(digit++);
        }
        EXPECT_EQ(chip->TakeNumber(), c.number) << c.what;
        // Taken: the digits are gone.
        EXPECT_EQ(chip->TakeNumber(), 0) << c.what;
    }
    // A number left standing too long is not taken.
    session.SetCurrentReceiver(nullptr);
    CChip* chip = session.FindChip(4);
    chip->AddDigit(7);
    // One millisecond past the 5000 that the table still accepts. The limit is checked on taking
    // the number too, not just on typing the next digit.
    clock.ticks += 5001;
    EXPECT_EQ(chip->TakeNumber(), 0);
}

TEST(Chip, WithMoreThanFortyChipsNoneHopsOrFliesToTheStack) {
    SessionServices services;
    FakeClock clock;
    // 40 is the last count that animates and 41 the first that does not. Each count gets its own
    // session, so the chips of one do not add to the other.
    for (int count : {40, 41}) {
        CInteractive session;
        session.SetWallArea(CRect(30, 0, 630, 400));
        for (int id = 1; id <= count; ++id)
            session.ConnectHandset(id, -1, false, 0);
        const bool animates = count <= 40;
        CChip* chip = session.GetChip(0);
        chip->Hop(true);
        EXPECT_EQ(chip->m_bounceSpeed, animates ? 1.0 : 0.0) << count;
        EXPECT_EQ(chip->m_bounceCountdown, animates ? 50 : 0) << count;
        // A chip still bouncing does not start again.
        chip->m_bounceCountdown = 0;
        // The first hop left the bounce speed at 1, which marks the chip as still bouncing. With
        // the countdown set to 0 by hand, a restart would show as 50.
        chip->Hop(true);
        EXPECT_EQ(chip->m_bounceCountdown, 0) << count;

        // Empties the record so that the list compared below holds nothing but what the jump
        // itself plays.
        services.sounds.clear();
        CChip* other = session.GetChip(1);
        other->JumpToStack();
        // Going to the stack does not depend on the count: the chip is stacked, gets its target
        // and plays its sound either way. Only the spin and the highlight are left out above 40.
        EXPECT_TRUE(other->IsStacked()) << count;
        EXPECT_EQ(other->m_targetX, 632) << count;
        EXPECT_EQ(other->m_spinning, animates ? 1 : 0) << count;
        EXPECT_EQ(other->m_highlight, animates ? 200 : 0) << count;
        EXPECT_EQ(services.sounds, QStringList{QStringLiteral("8 -1500 0 22050")}) << count;
    }
}

TEST(Chip, MotionBouncesAndReachesItsTarget) {
    CChip chip(1, 0);
    chip.m_x = 0;
    chip.m_y = 0;
    chip.m_targetX = 100;
    chip.m_targetY = 0;
    chip.m_size = 10;
    chip.m_targetSize = 14;
    chip.m_moving = 1;
    chip.m_bounceSpeed = 1;
    chip.StepMotion();
    EXPECT_EQ(chip.m_x, 20);
    EXPECT_EQ(chip.m_size, 11);
    EXPECT_DOUBLE_EQ(chip.m_bounceOffset, 1.0);
    // The offset moves by the old speed first, here 1. Then the speed loses 0.03 and is damped by
    // 0.95, giving 0.9215. Swapping the two steps would make the offset 0.9215 as well.
    EXPECT_DOUBLE_EQ(chip.m_bounceSpeed, (1 - 0.03) * 0.95);
    for (int i = 0; i < 10; ++i)
        chip.StepMotion();
    // After eleven steps in all, position and size must equal their targets exactly, without
    // stopping short or running past, and the moving flag must be cleared.
    EXPECT_EQ(chip.m_x, 100);
    EXPECT_EQ(chip.m_size, 14);
    EXPECT_FALSE(chip.m_moving);
}

// --- the picture ---

struct Drawn {
    // Measured in device pixels, unlike the square, so any lookup has to multiply the square's
    // coordinates by the ratio.
    QImage image;
    QRect square; // in logical pixels
};

constexpr int kSide = 60;
const QColor kBackground(255, 255, 255);

// One chip drawn in game on the wall at (10, 10) into an image of the given device pixel ratio.
Drawn DrawChip(CChip& chip, qreal ratio) {
    Drawn drawn;
    // 80 is the chip's side of 60 with a margin of 10 all round. At ratio 2 the image is 160
    // pixels wide, while the drawing calls below keep the same logical coordinates.
    drawn.image = QImage(int(80 * ratio), int(80 * ratio), QImage::Format_ARGB32_Premultiplied);
    drawn.image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, so it must be filled before the chip is painted and
    // pixels are counted.
    drawn.image.fill(kBackground);
    QPainter painter(&drawn.image);
    chip.Draw(painter, 10, 10, kSide, true);
    painter.end();
    drawn.square = QRect(10, 10, kSide, kSide);
    return drawn;
}

// Pixels of the square (device pixels) for which the test holds.
template <typename Test> int Count(const Drawn& drawn, qreal ratio, Test test) {
    int count = 0;
    // QRect::bottom() is the last row inside, 69 here, hence the added 1. At ratio 2 the rows run
    // from 20 to 139.
    for (int y = int(drawn.square.top() * ratio); y < int((drawn.square.bottom() + 1) * ratio); ++y)
        for (int x = int(drawn.square.left() * ratio); x < int((drawn.square.right() + 1) * ratio); ++x)
            if (test(drawn.image.pixelColor(x, y)))
                ++count;
    return count;
}

bool NearWhite(const QColor& c) {
    // The limit lies below 225, so the grey body of team 7 passes as near white too. Use this test
    // on darker chips.
    return c.red() > 215 && c.green() > 215 && c.blue() > 215;
}
bool NearBlack(const QColor& c) {
    // The limit lies below the 60 of team 6's body, so that dark chip does not count as black by
    // its body colour.
    return c.red() < 40 && c.green() < 40 && c.blue() < 40;
}

class ChipPicture : public ::testing::TestWithParam<qreal> {
protected:
    qreal Ratio() const { return GetParam(); }
    QColor At(const Drawn& drawn, double x, double y) const {
        // Takes logical offsets from the square's corner. An x of 4.5 gives pixel 14 at ratio 1
        // and 29 at ratio 2; the halves keep the point within the same logical pixel.
        return drawn.image.pixelColor(int((drawn.square.left() + x) * Ratio()),
                                      int((drawn.square.top() + y) * Ratio()));
    }
};

TEST_P(ChipPicture, EveryTeamIsDrawnAndSaved) {
    QImage sheet(int(8 * 80 * Ratio()), int(80 * Ratio()), QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(Ratio());
    sheet.fill(kBackground);
    for (int team = 0; team < 8; ++team) {
        // The ids run 7, 37, 67 up to 217, so numbers of one, two and three digits are drawn, all
        // in the range that shows a number.
        CChip chip(team * 30 + 7, team);
        chip.m_place = ChipPlace::OnWall;
        const Drawn drawn = DrawChip(chip, Ratio());
        // The picture is made at the view's ratio, so its pixels are the screen's.
        EXPECT_EQ(chip.m_picture.width(), int(kSide * Ratio())) << team;
        EXPECT_EQ(chip.m_picture.devicePixelRatio(), Ratio()) << team;
        // The body's gradient: the top-left corner lighter than the bottom-right one.
        const QColor light = At(drawn, 4, 4), body = At(drawn, kSide - 5, kSide - 5);
        EXPECT_GE(light.lightness(), body.lightness()) << team;
        EXPECT_NEAR(body.red(), chip.m_bodyColour.red(), 30) << team;
        // The number: white on the dark chip of team 6, black on every other.
        const int white = Count(drawn, Ratio(), NearWhite);
        const int black = Count(drawn, Ratio(), NearBlack);
        if (team == 6) {
            // The number's area grows with the square of the ratio: at least 10 pixels are asked
            // for at ratio 1 and 40 at ratio 2.
            EXPECT_GT(white, 10 * Ratio() * Ratio()) << team;
        } else {
            EXPECT_GT(black, 10 * Ratio() * Ratio()) << team;
        }
        // Lives for one pass of the loop, so no painter is active on the sheet when it is saved.
        QPainter painter(&sheet);
        painter.drawImage(QPoint(team * 80, 0), drawn.image);
    }
    // QImage::save does not create folders, so the path has to exist first. The ratio in the file
    // name keeps the two runs from overwriting each other.
    QDir().mkpath(QStringLiteral("test-output/games"));
    EXPECT_TRUE(sheet.save(QStringLiteral("test-output/games/chips_ratio%1.png").arg(int(Ratio()))));
}

TEST_P(ChipPicture, ABouncedChipsNumberGlows) {
    CChip still(8, 0);
    still.m_place = ChipPlace::OnWall;
    CChip glowing(8, 0);
    glowing.m_place = ChipPlace::OnWall;
    glowing.m_bounceCountdown = 50;
    // On the red chip the glow's pale blue shows where the plain number is black.
    auto pale = [](const QColor& c) { return c.green() > 225 && c.blue() > 225; };
    const Drawn plain = DrawChip(still, Ratio());
    const Drawn glow = DrawChip(glowing, Ratio());
    // Red's body and lighter shade have at most 200 in green and blue, under the limit of 225.
    // White would pass it, so a count of zero also shows that no background is left inside the
    // square.
    EXPECT_EQ(Count(plain, Ratio(), pale), 0);
    EXPECT_GT(Count(glow, Ratio(), pale), 10 * Ratio() * Ratio());
    // Drawing itself counts the glow down by one, so the number of draws, not the clock, decides
    // how long it lasts.
    EXPECT_EQ(glowing.m_bounceCountdown, 49);
    // The glow fades frame by frame: each drawing makes the picture anew.
    DrawChip(glowing, Ratio());
    EXPECT_EQ(glowing.m_bounceCountdown, 48);
    // In the waiting column nothing glows.
    CChip waiting(8, 0);
    // The place is left as the constructor set it. Drawn there, the chip must also keep its full
    // countdown.
    waiting.m_bounceCountdown = 50;
    EXPECT_EQ(Count(DrawChip(waiting, Ratio()), Ratio(), pale), 0);
    EXPECT_EQ(waiting.m_bounceCountdown, 50);
}

TEST_P(ChipPicture, ABlockedChipIsCrossed) {
    CChip open(8, 2);
    open.m_place = ChipPlace::OnWall;
    CChip blocked(8, 2);
    blocked.m_place = ChipPlace::OnWall;
    blocked.m_blocked = 1;
    const Drawn a = DrawChip(open, Ratio());
    const Drawn b = DrawChip(blocked, Ratio());
    // On both diagonals, away from the number: darker on the crossed chip.
    for (const QPointF& p : {QPointF(10.5, 10.5), QPointF(kSide - 10.5, 10.5), QPointF(10.5, kSide - 10.5)}) {
        // The margin of 20 in lightness keeps a slight difference in shading from passing as a
        // cross.
        EXPECT_LT(At(b, p.x(), p.y()).lightness() + 20, At(a, p.x(), p.y()).lightness())
            << p.x() << "," << p.y();
    }
    // Beside the diagonals the two are the same.
    EXPECT_EQ(At(b, kSide / 2.0, 6.5), At(a, kSide / 2.0, 6.5));
}

TEST_P(ChipPicture, TheDarkChipsFrameIsWhite) {
    CChip plain(8, 6);
    plain.m_place = ChipPlace::OnWall;
    CChip grabbing(8, 6);
    grabbing.m_place = ChipPlace::OnWall;
    grabbing.m_grab = TileHold::Carrying;
    const Drawn a = DrawChip(plain, Ratio());
    const Drawn b = DrawChip(grabbing, Ratio());
    // The frame runs 4 pixels in from the edge (pen 2 at this size).
    EXPECT_TRUE(NearWhite(At(b, 4.5, kSide / 2.0))) << At(b, 4.5, kSide / 2.0).name().toStdString();
    // The same spot without the hold is the control: it shows that the white comes from the frame
    // and not from the chip itself.
    EXPECT_FALSE(NearWhite(At(a, 4.5, kSide / 2.0)));
    // A light chip's frame is black.
    CChip light(8, 7);
    light.m_place = ChipPlace::OnWall;
    light.m_grab = TileHold::Carrying;
    EXPECT_TRUE(NearBlack(At(DrawChip(light, Ratio()), 4.5, kSide / 2.0)));
}

TEST_P(ChipPicture, AFadedChipIsPaleAndLeavesThePictureAlone) {
    CChip chip(8, 4);
    chip.m_place = ChipPlace::OnWall;
    chip.m_fade = 2;
    const Drawn drawn = DrawChip(chip, Ratio());
    // A faded chip is painted straight to the target, so no picture is stored that a later draw at
    // full strength could pick up by mistake.
    EXPECT_TRUE(chip.m_picture.isNull());
    EXPECT_EQ(Count(drawn, Ratio(), NearBlack), 0);
    // Faint body colour over the white background.
    const QColor middle = At(drawn, 3.5, 3.5);
    EXPECT_GT(middle.lightness(), 180);
    // Team 4's body is (90, 90, 255), so blue above red shows that the team colour still comes
    // through.
    EXPECT_GT(middle.blue(), middle.red());
}

INSTANTIATE_TEST_SUITE_P(DevicePixelRatios, ChipPicture, ::testing::Values(1.0, 2.0));

TEST(Chip, APlainSquareForListsIsGreyOutlined) {
    CChip chip(12, 3);
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    chip.DrawPlain(painter, 5, 5, 24);
    painter.end();
    EXPECT_EQ(image.pixelColor(5, 15), QColor(200, 200, 210));
    // With its left edge at 5 and a side of 24, the last column is 5 + 24 - 1 = 28. Column 29 must
    // stay untouched.
    EXPECT_EQ(image.pixelColor(28, 15), QColor(200, 200, 210));
    EXPECT_EQ(image.pixelColor(29, 15), QColor(Qt::white));
}

} // namespace

namespace {

TEST(Chip, TheLabelNamesTheNewWayOfTypingForAFewFramesUnlessHandsetsHaveCursorKeys) {
    SessionServices services{{1768, QStringLiteral("Predictive text")},
                             {1769, QStringLiteral("Letters")},
                             {1770, QStringLiteral("A much longer name for numbers")}};
    FakeClock clock;
    CInteractive session;
    CChip* chip = session.ConnectHandset(5, -1, false, 0);
    CStudent pupil(3);
    pupil.m_displayName = QStringLiteral("Al");
    // This session has no class list to bind the handset to a pupil, so the pupil is set by hand.
    chip->m_student = &pupil;
    QImage image(400, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);

    auto labelWidth = [&](TextEntryMode mode) {
        chip->SetTextEntryMode(mode);
        // Set after the mode change, so the count is known whatever that call did to it. At 2, one
        // draw shows the label and leaves 1.
        chip->m_modeLabelCountdown = 2;
        chip->Draw(painter, 10, 10, 20, true);
        EXPECT_EQ(chip->m_modeLabelCountdown, 1);
        return chip->m_labelRect.width();
    };
    const int name = labelWidth(TextEntryMode::LowerCase);
    const int numbers = labelWidth(TextEntryMode::Numeric);
    const int letters = labelWidth(TextEntryMode::SentenceCase);
    EXPECT_GT(name, 0);
    // Text widths depend on the font, so only their order is compared.
    EXPECT_GT(numbers, letters);
    EXPECT_GT(letters, name);
    // The label starts beside the chip.
    EXPECT_EQ(chip->m_labelRect.left(), 10 + 20 + 1 - 1);

    // Counted out: no label.
    chip->m_modeLabelCountdown = 0;
    // Drawing has to empty the rectangle left by the label before, or the old area would still
    // look occupied.
    chip->Draw(painter, 10, 10, 20, true);
    EXPECT_TRUE(chip->m_labelRect.isEmpty());
    // Handsets with cursor keys show their mode themselves.
    CRecordingDriver driver;
    session.SetCurrentReceiver(&driver);
    chip->m_modeLabelCountdown = 5;
    chip->Draw(painter, 10, 10, 20, true);
    EXPECT_TRUE(chip->m_labelRect.isEmpty());
    EXPECT_EQ(chip->m_modeLabelCountdown, 5);
    // The receiver and the pupil are both destroyed before the session, as they are declared after
    // it. Both pointers are cleared here so that the session and its chip do not end up holding
    // dead objects.
    session.SetCurrentReceiver(nullptr);
    chip->m_student = nullptr;
}

} // namespace
