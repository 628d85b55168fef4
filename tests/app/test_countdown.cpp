// The countdown window on a fake clock: the time typed into the ribbon, the ticks that draw only
// on a new second with their beeps, the tick counter's wrap, a late tick, pausing by real clicks,
// and Enter or Escape closing it through the frame.

#include "ActivityCommandSupport.h"
#include "ViewTestSupport.h"

#include "services/CommandIds.h"
#include "support/FakeClock.h"
#include "ui/CountdownWnd.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

TEST(CountdownText, SecondsOrMinutesAndTwoDigitSeconds) {
    const struct {
        const char* text;
        int seconds;
    } cases[] = {{"5", 5},       {"2:30", 150},     {"0:60", 60}, {"60:00", 3600}, {"15:00", 900},
                 {"3600", 3600}, {":05", 5},        {"2:3", 0},   {"1:2:03", 0},   {"60:01", 0},
                 {"", 0},        {"3601", 0},       {"1:5a", 0},  {"-5", 0},       {" 5", 0},
                 {"2:300", 0},   {"99999999999", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseCountdownText(QString::fromLatin1(c.text)), c.seconds) << '"' << c.text << '"';
}

struct Countdown : ::testing::Test {
    FakeClock clock;
    ViewFixture f;
    std::unique_ptr<CTimerDlg> dlg;
    QStringList sounds;

    void SetUp() override {
        CTimerDlg::SetSoundPlayer([this](int n, int volume, int pan, int frequency) {
            sounds << QStringLiteral("%1 (%2, %3, %4)").arg(n).arg(volume).arg(pan).arg(frequency);
        });
        dlg = std::make_unique<CTimerDlg>(f.frame);
        dlg->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        CTimerDlg::SetSoundPlayer({});
        dlg.reset();
    }
    bool Running() const {
        for (const QTimer* t : dlg->findChildren<QTimer*>())
            if (t->isActive())
                return true;
        return false;
    }
    // One tick of the window's timer at the clock's time, as its message arrives.
    void Tick() { dlg->SendMessage(WM_TIMER, CTimerDlg::TIMER_COUNTDOWN, 0); }
    // Ticks every 200 ms until the count stops; each drawing with the sounds played with it.
    QStringList RunToEnd(int limitMs) {
        QStringList shown;
        for (int elapsed = 0; elapsed < limitMs && Running(); elapsed += 200) {
            clock.ticks += 200;
            const int draws = dlg->DrawCount();
            sounds.clear();
            Tick();
            if (dlg->DrawCount() != draws)
                shown << dlg->TimeText() +
                             (sounds.isEmpty() ? QString() : QStringLiteral(" ") + sounds.join(','));
            else
                EXPECT_TRUE(sounds.isEmpty()) << "a sound without a new second";
        }
        return shown;
    }
    static QStringList Expected60() {
        QStringList want;
        want << QStringLiteral("1:00 6 (-1500, 0, 22050)");
        for (int s = 59; s >= 4; --s)
            want << QStringLiteral("0:%1").arg(s, 2, 10, QLatin1Char('0'));
        for (int s = 3; s >= 1; --s)
            want << QStringLiteral("0:0%1 7 (-500, 1000, 22050)").arg(s);
        want << QStringLiteral("0:00 8 (0, -1000, 22050)");
        return want;
    }
    QRgb Pixel(int x, int y) const { return dlg->BackBuffer().pixel(x, y); }
    void Click() {
        const QPoint at(20, 20);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(dlg->mapToGlobal(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dlg.get(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(dlg->mapToGlobal(at)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(dlg.get(), &release);
    }
};

TEST_F(Countdown, SixtySecondsBeepAtTheMinuteInTheLastSecondsAndAtZero) {
    dlg->StartCountdown(60);
    EXPECT_TRUE(Running());
    EXPECT_EQ(RunToEnd(70000), Expected60());
    EXPECT_FALSE(Running());
    EXPECT_EQ(dlg->TimeText(), QStringLiteral("0:00"));
    EXPECT_FALSE(dlg->IsPaused());
}

TEST_F(Countdown, ASecondWindowDrawsItsFirstSecondAsTheFirstDid) {
    dlg->StartCountdown(60);
    auto second = std::make_unique<CTimerDlg>(f.frame);
    second->show();
    second->StartCountdown(60);
    clock.ticks += 200;
    Tick();
    const int draws = second->DrawCount();
    second->SendMessage(WM_TIMER, CTimerDlg::TIMER_COUNTDOWN, 0);
    EXPECT_EQ(second->DrawCount(), draws + 1) << "the second window skipped the second the first drew";
    EXPECT_EQ(second->TimeText(), dlg->TimeText());
}

TEST_F(Countdown, TheCountCrossesTheTickCountersWrap) {
    clock.ticks = 0xFFFFFFFFu - 30000u;
    dlg->StartCountdown(60);
    EXPECT_EQ(RunToEnd(70000), Expected60());
}

TEST_F(Countdown, ALateTickShowsZeroAndStops) {
    dlg->StartCountdown(900);
    clock.ticks += 200;
    Tick();
    EXPECT_EQ(dlg->TimeText(), QStringLiteral("15:00")) << "minutes are not cut to two digits";
    clock.ticks += 2000000;
    sounds.clear();
    Tick();
    EXPECT_EQ(dlg->TimeText(), QStringLiteral("0:00"));
    EXPECT_EQ(sounds, QStringList({QStringLiteral("8 (0, -1000, 22050)")}));
    EXPECT_FALSE(Running());
}

TEST_F(Countdown, ClicksPauseAndResume) {
    QDir().mkpath(QStringLiteral("test-output"));
    dlg->StartCountdown(120);
    clock.ticks += 200;
    Tick();
    ASSERT_EQ(dlg->TimeText(), QStringLiteral("2:00"));
    const QColor background(196, 202, 217);
    EXPECT_EQ(QColor(Pixel(2, 2)), background);
    dlg->BackBuffer().save(QStringLiteral("test-output/countdown_running.png"));
    // Paused: no ticks, light digits on black with the pause bars at the top right.
    Click();
    EXPECT_TRUE(dlg->IsPaused());
    EXPECT_FALSE(Running());
    const int w = dlg->BackBuffer().width();
    EXPECT_EQ(QColor(Pixel(2, 2)), QColor(Qt::black));
    EXPECT_EQ(QColor(Pixel(w - 11, 6)), background);
    EXPECT_EQ(QColor(Pixel(w - 6, 10)), background);
    EXPECT_EQ(QColor(Pixel(w - 8, 6)), QColor(Qt::black)) << "between the bars";
    dlg->BackBuffer().save(QStringLiteral("test-output/countdown_paused.png"));
    // The time waits while paused.
    clock.ticks += 30000;
    Click();
    EXPECT_FALSE(dlg->IsPaused());
    EXPECT_TRUE(Running());
    clock.ticks += 1200;
    Tick();
    EXPECT_EQ(dlg->TimeText(), QStringLiteral("1:58"));
    // A new time while paused shows at once and stays paused.
    Click();
    dlg->StartCountdown(30);
    EXPECT_TRUE(dlg->IsPaused());
    EXPECT_FALSE(Running());
    EXPECT_EQ(dlg->TimeText(), QStringLiteral("0:30"));
    // At 0:00 a click pauses and the next keeps it paused.
    Click();
    clock.ticks += 40000;
    Tick();
    ASSERT_EQ(dlg->TimeText(), QStringLiteral("0:00"));
    Click();
    EXPECT_TRUE(dlg->IsPaused());
    Click();
    EXPECT_TRUE(dlg->IsPaused());
    EXPECT_FALSE(Running());
}

TEST_F(Countdown, EnterAndEscapeRunTheFramesCloseCommand) {
    int closes = 0;
    f.frame->OnCommand(ID_COUNTDOWN_CLOSE, [&] { ++closes; });
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(dlg.get(), &press);
    }
    EXPECT_EQ(closes, 2);
}

} // namespace

namespace {

// The Tools tab's countdown buttons on a real frame: the box's time or a preset opens the window
// at the top right of the work area, a second countdown restarts the same window, and ID_COUNTDOWN_CLOSE or
// the window's own Escape closes it.
struct CountdownCommands : ActivityCommands {
    CTimerDlg* Window() const { return f.frame->GetCountdownWindow(); }
    CRibbonEditBox* Box() const { return Bar()->Find<CRibbonEditBox>(ID_COUNTDOWN_BOX); }
};

TEST_F(CountdownCommands, TheBoxAndThePresetsOpenOneWindowThatTheCloseCommandRemoves) {
    FakeClock clock;
    ASSERT_NE(Box(), nullptr);
    EXPECT_FALSE(Enabled(ID_COUNTDOWN_CLOSE));
    Box()->SetEditText(QString());
    EXPECT_FALSE(Enabled(ID_COUNTDOWN_START));
    Box()->SetEditText(QStringLiteral("0:60"));
    ASSERT_TRUE(Enabled(ID_COUNTDOWN_START));
    Trigger(ID_COUNTDOWN_START);
    QPointer<CTimerDlg> window = Window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->TimeText(), QStringLiteral("1:01")); // the first tick shows 1:00
    const QRect work = window->screen()->availableGeometry();
    EXPECT_EQ(window->geometry(), QRect(work.left() + work.width() - 125, work.top() + 4, 120, 60));
    EXPECT_TRUE(Enabled(ID_COUNTDOWN_CLOSE));

    const struct {
        UINT id;
        const char* shown;
    } presets[] = {{ID_COUNTDOWN_30_SECONDS, "0:31"},  {ID_COUNTDOWN_1_MINUTE, "1:01"},
                   {ID_COUNTDOWN_2_MINUTES, "2:01"},   {ID_COUNTDOWN_5_MINUTES, "5:01"},
                   {ID_COUNTDOWN_10_MINUTES, "10:01"}, {ID_COUNTDOWN_15_MINUTES, "15:01"}};
    for (const auto& preset : presets) {
        Trigger(preset.id);
        EXPECT_EQ(Window(), window.data()) << preset.id;
        EXPECT_EQ(window->TimeText(), QString::fromLatin1(preset.shown)) << preset.id;
    }

    Trigger(ID_COUNTDOWN_CLOSE);
    EXPECT_EQ(Window(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(Enabled(ID_COUNTDOWN_CLOSE));

    // Escape in the window closes it through the same command.
    Trigger(ID_COUNTDOWN_1_MINUTE);
    window = Window();
    ASSERT_TRUE(window);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window.data(), &escape);
    EXPECT_EQ(Window(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace
