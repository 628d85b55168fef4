#pragma once
// The countdown window: a small window on top of the others that counts a time down in large
// digits, beeps at every full minute, in the last three seconds and at zero, and pauses or
// resumes when clicked. Enter and Escape close it through the main frame's close command.

#include "platform/Types.h"
#include "platform/framework/Dialog.h"

#include <QFont>
#include <QImage>
#include <functional>

class CMainFrame;

// The seconds of a countdown typed as "s" or "m:ss"; 0 for anything else or above an hour.
int ParseCountdownText(const QString& text);

class CTimerDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 222, TIMER_COUNTDOWN = 100, kPeriodMs = 200 };

    explicit CTimerDlg(CMainFrame* owner);

    // (Re)starts the count with a number of seconds; a paused window stays paused.
    void StartCountdown(int seconds);
    void DrawTime();

    void OnTimer(UINT id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnOK() override;
    void OnCancel() override;

    int Minutes() const { return m_nMinutes; }
    int Seconds() const { return m_nSeconds; }
    bool IsPaused() const { return m_bPaused != 0; }
    // The text shown, as "m:ss".
    QString TimeText() const;
    // What the window shows now (the back buffer).
    const QImage& BackBuffer() const { return m_buffer; }
    // How many times the time was drawn.
    int DrawCount() const { return m_drawCount; }

    // Where the beeps go: the application's sound effects unless replaced (tests); empty restores.
    using SoundPlayer = std::function<void(int number, int volume, int pan, int frequency)>;
    static void SetSoundPlayer(SoundPlayer player);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void RenderBuffer();

    CMainFrame* m_pOwner;
    uint32_t m_lastTick = 0;
    uint32_t m_endTick = 0;
    int m_nSeconds = 0;
    int m_nMinutes = 0;
    int m_bBufferReady = 0;
    int m_bPaused = 0;
    int m_drawCount = 0;
    // The remaining seconds this window last drew: a tick within the same second draws nothing.
    int m_lastShown = 0;
    QFont m_font;
    QImage m_buffer;
};
