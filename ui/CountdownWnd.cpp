/*
 * Runs a small always-on-top countdown with sounds, and reads the time typed for it. The count is
 * kept as an end time in ticks, and each timer call works out the rest from the clock, so late or
 * lost calls do not make it drift. Pausing keeps only the shown minutes and seconds, from which
 * resuming sets a new end time. Drawing goes into an image first, which the paint event copies to
 * the window.
 */
#include "ui/CountdownWnd.h"

#include "platform/Clock.h"
#include "platform/framework/VirtualKeys.h"
#include "services/AppServices.h"
#include "services/CommandIds.h"
#include "ui/MainFrame.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// The application's background colour (0x00BBGGRR 0xD9CAC4) and the digits' black.
const QColor kBackground(196, 202, 217);
const QColor kText(0, 0, 0);
// One hour, the longest time the text may ask for.
constexpr int kMaxSeconds = 3600;

// One player shared by every countdown window. While it is empty, Beep uses the application's own
// sound service.
CTimerDlg::SoundPlayer& Player() {
    static CTimerDlg::SoundPlayer player;
    return player;
}

void Beep(int number, int volume, int pan) {
    if (Player())
        Player()(number, volume, pan, 22050);
    else
        CAppServices::Instance().PlaySound(number, volume, pan, 22050);
}

DlgTemplate TimerTemplate() {
    DlgTemplate t;
    t.cx = 108;
    t.cy = 25;
    return t;
}

} // namespace

// Returns seconds, with 0 for anything that is not a usable time. "90" and "1:30" both give 90,
// ":05" gives 5, "60:00" gives 3600 and "60:01" gives 0.
int ParseCountdownText(const QString& text) {
    // Letting through only digits and colons also keeps out the signs and spaces that toInt would
    // accept.
    for (QChar c : text)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char(':'))
            return 0;
    int value = 0;
    const int colon = int(text.indexOf(QLatin1Char(':')));
    if (colon < 0) {
        // Digits only: a long run of them is no time either.
        bool ok = false;
        value = text.toInt(&ok);
        if (!ok)
            return 0;
    } else {
        if (text.indexOf(QLatin1Char(':'), colon + 1) >= 0)
            return 0;
        const QString seconds = text.mid(colon + 1);
        // Exactly two digits must follow the colon, so "5:3" is refused. They may exceed 59:
        // "1:75" gives 135.
        if (seconds.size() != 2)
            return 0;
        bool ok = true;
        const int minutes = colon == 0 ? 0 : text.left(colon).toInt(&ok);
        // The limit on minutes comes before the multiplication, so a huge number cannot overflow
        // it.
        if (!ok || minutes > kMaxSeconds)
            return 0;
        value = minutes * 60 + seconds.toInt();
    }
    return value > kMaxSeconds ? 0 : value;
}

void CTimerDlg::SetSoundPlayer(SoundPlayer player) {
    Player() = std::move(player);
}

CTimerDlg::CTimerDlg(CMainFrame* owner) : CDialog(TimerTemplate(), owner), m_pOwner(owner) {
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("countdownWindow"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(120, 60);
    m_font = QFont(QStringLiteral("Tahoma"));
    m_font.setPixelSize(48);
    m_font.setWeight(QFont::Normal);
    m_font.setFixedPitch(true);
    m_font.setStyleHint(QFont::Monospace);
}

// Asked for 90, a running window counts from 91 and a tick 100 ms later, with 90900 ms left, shows
// 90. A paused one shows 90 at once and waits for a click.
void CTimerDlg::StartCountdown(int s) {
    if (!m_bPaused)
        ++s; // the first tick then shows the asked time
    m_nSeconds = s % 60;
    m_nMinutes = s / 60;
    const uint32_t now = GetTickCount();
    m_lastTick = now;
    m_endTick = now + 1000u * uint32_t(s);
    KillTimer(TIMER_COUNTDOWN);
    if (m_bPaused)
        DrawTime();
    else
        SetTimer(TIMER_COUNTDOWN, kPeriodMs);
}

void CTimerDlg::OnTimer(UINT id) {
    if (id != TIMER_COUNTDOWN)
        return;
    const uint32_t now = GetTickCount();
    m_lastTick = now;
    // Unsigned difference: the count stays right across the tick counter's wrap.
    const int32_t left = int32_t(m_endTick - now);
    // Part seconds are cut off, so the count reaches 0 as soon as less than a full second is left.
    const int remaining = left > 0 ? left / 1000 : 0;
    // Several ticks can fall within one second; leaving here keeps the drawing and the sounds to
    // one for each shown value.
    if (remaining == m_lastShown)
        return;
    if (remaining > 0) {
        m_lastShown = remaining;
        m_nSeconds = remaining % 60;
        m_nMinutes = remaining / 60;
    } else {
        KillTimer(TIMER_COUNTDOWN);
        m_lastShown = 0;
        m_nSeconds = 0;
        m_nMinutes = 0;
    }
    DrawTime();
    // Sound 7 marks the last three seconds, 8 the end and 6 each full minute before it, such as
    // 2:00.
    if (m_nMinutes == 0) {
        if (m_nSeconds >= 1 && m_nSeconds <= 3)
            Beep(7, -500, 1000);
        else if (m_nSeconds == 0)
            Beep(8, 0, -1000);
    } else if (m_nSeconds == 0) {
        Beep(6, -1500, 0);
    }
}

void CTimerDlg::OnLButtonDown(UINT, CPoint) {
    // A click pauses a running count and resumes a paused one. At 0:00 there is nothing to resume,
    // so the window just stays paused.
    if (!m_bPaused || (m_nMinutes == 0 && m_nSeconds == 0)) {
        KillTimer(TIMER_COUNTDOWN);
        m_bPaused = 1;
        DrawTime();
        return;
    }
    SetTimer(TIMER_COUNTDOWN, kPeriodMs);
    const uint32_t now = GetTickCount();
    m_lastTick = now;
    // Resumes from the shown time, so a fraction of a second lost at the pause is not given back:
    // 42.7 seconds left continues as 42.
    m_endTick = now + 60000u * uint32_t(m_nMinutes) + 1000u * uint32_t(m_nSeconds);
    m_bPaused = 0;
}

// Only asks the main window to close the countdown; the dialog does not end itself here.
void CTimerDlg::OnOK() {
    if (m_pOwner)
        m_pOwner->SendMessage(WM_COMMAND, ID_COUNTDOWN_CLOSE, 0);
}

void CTimerDlg::OnCancel() {
    OnOK();
}

QString CTimerDlg::TimeText() const {
    // Seconds are padded to two digits, minutes are not: 65 seconds reads "1:05".
    return QStringLiteral("%1:%2").arg(m_nMinutes).arg(m_nSeconds, 2, 10, QLatin1Char('0'));
}

void CTimerDlg::RenderBuffer() {
    const QRect r = rect();
    // Made once at the client size; every drawing goes here and is shown in one block.
    if (!m_bBufferReady || m_buffer.size() != r.size()) {
        m_buffer = QImage(r.size(), QImage::Format_RGB32);
        m_bBufferReady = 1;
    }
    QPainter g(&m_buffer);
    // Paused swaps the two colours, so the state can be seen from a distance.
    const QColor background = m_bPaused ? kText : kBackground;
    const QColor text = m_bPaused ? kBackground : kText;
    g.fillRect(r, background);
    if (m_bPaused) {
        // Two pause bars in the top right corner.
        const int right = r.x() + r.width();
        g.fillRect(QRect(right - 12, r.top() + 3, 3, 9), text);
        g.fillRect(QRect(right - 7, r.top() + 3, 3, 9), text);
    }
    g.setFont(m_font);
    g.setPen(text);
    g.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, TimeText());
    ++m_drawCount;
}

void CTimerDlg::DrawTime() {
    RenderBuffer();
    // Unlike update, repaint draws before returning, so the new time is on screen before its sound
    // is started.
    repaint();
}

void CTimerDlg::paintEvent(QPaintEvent*) {
    // The background is never erased: the buffer covers the whole window.
    if (!m_bBufferReady)
        RenderBuffer();
    QPainter g(this);
    g.drawImage(0, 0, m_buffer);
}

void CTimerDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        OnLButtonDown(MK_LBUTTON, CPoint(p.x(), p.y()));
        return;
    }
    CDialog::mousePressEvent(event);
}
