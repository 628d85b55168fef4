// The interference monitor, opened as the USB-serial driver opens it (queued, modal): the smoothed
// level and the bars it lights, the reset button, the check box, and the level kept between
// openings.

#include "handsets/HandsetTestLog.h"
#include "handsets/ProgramSession.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/WinApp.h"
#include "services/TextHelpers.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "ui/games/RadioDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A receiver that reports a fixed interference level and writes down the smoothed level it sees
// at each refresh and every clearing of its counter.
class LevelReceiver : public CInterface {
public:
    explicit LevelReceiver(const CInteractive& session) : session(session) {}
    const CInteractive& session;
    int level = 4;
    std::vector<float> seen;
    int cleared = 0;
    int linkResets = 0;
    void ResetHandsetLink() override { ++linkResets; }
    int GetInterferenceRate() override {
        seen.push_back(session.GetRadioLevel());
        return level;
    }
    void ResetInterferenceCount() override { ++cleared; }
};

// Runs body inside the dialog once it is open and modal, with its own timers stopped so the test
// alone decides the refreshes; then closes it. Answers the don't-show value handed back.
int RunQueuedDialog(CInteractive* session, CInterface* serial, const std::function<void(CRadioDlg&)>& body) {
    int dontShow = -1;
    bool closed = false;
    QueueRadioDialog(session, serial, [&](int value) {
        dontShow = value;
        closed = true;
    });
    EXPECT_FALSE(CRadioDlg::IsOpen()) << "the dialog opens after the caller's tick, not inside it";
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CRadioDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        dialog->KillTimer(CRadioDlg::kRefreshTimer);
        dialog->KillTimer(CRadioDlg::kFirstTimer);
        body(*dialog);
        dialog->EndDialog(IDOK);
    });
    poll.start();
    while (!closed)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(CRadioDlg::IsOpen());
    return dontShow;
}

void Refresh(CRadioDlg& dialog) {
    dialog.SendMessage(WM_TIMER, CRadioDlg::kRefreshTimer, 0);
}

} // namespace

TEST(RadioDialog, SmoothsTheLevelLightsItsBarsAndKeepsTheLevelBetweenOpenings) {
    HandsetTestLog log;
    ProgramSession session;
    LevelReceiver receiver(session);
    session.SetCurrentReceiver(&receiver);
    session.SetRadioLevel(0.0f);

    QImage shown;
    QColor dim;
    RunQueuedDialog(&session, &receiver, [&](CRadioDlg& dialog) {
        // The first drawing at opening and the refreshes up to the third level.
        while (receiver.seen.size() < 3)
            Refresh(dialog);
        shown = dialog.grab().toImage();
        dim = CRadioDlg::DimColour(dialog.palette().color(dialog.backgroundRole()));
        EXPECT_EQ(dialog.windowTitle(), GetText(361));
    });
    ASSERT_GE(receiver.seen.size(), 3u);
    EXPECT_FLOAT_EQ(receiver.seen[0], 0.0f);
    EXPECT_FLOAT_EQ(receiver.seen[1], 0.8f);
    EXPECT_FLOAT_EQ(receiver.seen[2], 1.44f);
    EXPECT_FLOAT_EQ(session.GetRadioLevel(), 1.952f);
    EXPECT_GE(receiver.cleared, 2) << "every refresh clears the driver's interference count";

    // 1.952 lights one bar: the bottom one, green; the rest dim.
    const int scale = int(shown.devicePixelRatio());
    for (int fromTop = 0; fromTop < CRadioDlg::kBars; ++fromTop) {
        const QPoint centre = CRadioDlg::BarRect(fromTop).center() * scale;
        const int fromBottom = CRadioDlg::kBars - 1 - fromTop;
        const QColor expected = fromBottom < 1 ? CRadioDlg::BarColour(fromBottom) : dim;
        EXPECT_EQ(shown.pixelColor(centre).rgb(), expected.rgb())
            << "bar " << fromBottom << " from the bottom";
    }

    // A second opening goes on from 1.952: 2.3616, 2.68928, 2.951424 (three refreshes more, still
    // two bars), and then 3.1611392 lights the third.
    receiver.seen.clear();
    RunQueuedDialog(&session, &receiver, [&](CRadioDlg& dialog) {
        while (receiver.seen.size() < 4)
            Refresh(dialog);
        shown = dialog.grab().toImage();
    });
    EXPECT_FLOAT_EQ(receiver.seen[0], 1.952f);
    EXPECT_EQ(CRadioDlg::LitBars(session.GetRadioLevel()), 3);
    for (int fromBottom = 0; fromBottom < 4; ++fromBottom) {
        const QPoint centre = CRadioDlg::BarRect(CRadioDlg::kBars - 1 - fromBottom).center() * scale;
        const QColor expected = fromBottom < 3 ? CRadioDlg::BarColour(fromBottom) : dim;
        EXPECT_EQ(shown.pixelColor(centre).rgb(), expected.rgb()) << "bar " << fromBottom;
    }
    session.SetCurrentReceiver(nullptr);
}

TEST(RadioDialog, ResetReconnectsTheReceiverAndTheCheckBoxIsHandedBack) {
    HandsetTestLog log;
    ProgramSession session;
    LevelReceiver receiver(session);
    session.SetCurrentReceiver(&receiver);
    CMDIFrameWnd frame;
    ASSERT_EQ(AfxGetMainWnd(), &frame);
    const int dontShow = RunQueuedDialog(&session, &receiver, [&](CRadioDlg& dialog) {
        EXPECT_EQ(dialog.parentWidget(), &frame) << "the main window is the dialog's parent";
        QPushButton* reset = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->property("controlId").toInt() == CRadioDlg::IDC_RESET)
                reset = button;
        ASSERT_NE(reset, nullptr);
        EXPECT_EQ(reset->text(), GetText(362));
        EXPECT_EQ(reset->geometry(), QRect(40, 222, 146, 30));
        reset->click();
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        auto* box = dialog.GetDlgItem<QCheckBox>(CRadioDlg::IDC_DONT_SHOW);
        ASSERT_NE(box, nullptr);
        box->click();
        box->click();
        box->click();
    });
    // The reset shut the receiver in use down before looking for receivers again.
    EXPECT_EQ(receiver.linkResets, 1);
    EXPECT_NE(session.GetCurrentReceiver(), &receiver);
    EXPECT_EQ(log.Matching(QStringLiteral("manual hardware reset")).size(), 1);
    EXPECT_EQ(dontShow, 1);
    session.SetCurrentReceiver(nullptr);
}

TEST(RadioDialog, DimColourStopsAtZeroAndNoReceiverLightsNothing) {
    const struct {
        QColor background, dim;
    } cases[] = {
        {QColor(240, 240, 240), QColor(230, 225, 225)},
        {QColor(5, 20, 3), QColor(0, 5, 0)},
        {QColor(0, 0, 0), QColor(0, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRadioDlg::DimColour(c.background), c.dim) << c.background.name().toStdString();

    ProgramSession session;
    session.SetRadioLevel(1.2f);
    RunQueuedDialog(&session, nullptr, [&](CRadioDlg& dialog) {
        while (session.GetRadioLevel() >= 1.0f)
            Refresh(dialog);
    });
    EXPECT_EQ(CRadioDlg::LitBars(session.GetRadioLevel()), 0);
}
