// Two first-generation serial receivers set up together by the main window's session timer, each
// on a pseudo-terminal behind the real driver: the status bar names the step that switches them to
// high speed in the program's language, from a first start in English and in German.

#include "ViewTestSupport.h"
#include "app/SerialRoom.h"

#include "handsets/FirstGenSerialReceiver.h"
#include "handsets/SessionReceivers.h"
#include "services/TextHelpers.h"
#include "support/FakeClock.h"
#include "ui/ZephkoraStatusBar.h"

#include <QLabel>
#include <QProgressBar>

namespace {

// Two serial receivers, and no colour receiver plugged in.
struct TwoSerialReceiversRoom {
    TwoSerialReceiversRoom() {
        absent.present = false;
        serialPorts.Set(first.pty.SlavePath().toLocal8Bit() + ':' + second.pty.SlavePath().toLocal8Bit());
    }
    SerialPortListKept serialPorts;
    SimulatedColourReceiver absent;
    IdleSerialReceiver first;
    IdleSerialReceiver second;
};

} // namespace

TEST(SerialSetUpProgress, TheSwitchToHighSpeedIsNamedInTheProgramsLanguage) {
    const struct {
        const char* language;
        const char* label;
    } languages[] = {{"eng", "Switching the receivers to high speed"},
                     {"deu", "Empfänger werden auf hohe Geschwindigkeit umgeschaltet"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        TwoSerialReceiversRoom room;
        FakeClock clock;
        ViewFixture f{true, l.language};
        f.frame->AttachSession(&f.app.m_session);
        CInterface_KV1_VCOM& serial = FirstGenSerialReceiverOf(f.app.m_session);
        // The window's session timer, the clock moving on as the window asks: it starts both
        // receivers, switches them to high speed and waits for them before the channel searches.
        bool waited = false;
        QString label;
        bool barShown = false;
        for (int tick = 0; tick < 5000 && !waited; ++tick) {
            clock.ticks += uint32_t(std::max(f.frame->GetTimerInterval(CMainFrame::TIMER_SESSION_POLL), 1));
            f.frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
            if (f.app.m_session.GetCurrentReceiver() == &serial && serial.GetSetupStep() == 3) {
                waited = true;
                label = f.frame->GetStatusBar()->m_pStatusLabel->text();
                barShown = f.frame->GetStatusBar()->m_pProgressBar->isVisibleTo(f.frame);
            }
        }
        ASSERT_TRUE(waited) << "the two receivers' set-up did not reach the channel searches";
        EXPECT_EQ(serial.GetPortCount(), 2);
        EXPECT_EQ(label, QString::fromUtf8(l.label));
        EXPECT_TRUE(barShown);
        f.app.m_session.ShutdownReceiver();
        f.frame->AttachSession(nullptr);
    }
}
