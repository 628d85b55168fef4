#pragma once
// A teacher's desktop on the tests' X server: a window manager and a compositing manager, both
// started before any main window is made (a window gets its alpha channel when it is made), and
// stopped at the end of the run. Both programs come with the setup script; on a display without
// them the run fails rather than testing a bare X server.

#include "platform/FrameworkTestSupport.h"

#include "platform/x11/X11Overlay.h"
#include "support/HangLimit.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

class Desktop : public ::testing::Environment {
public:
    void SetUp() override {
        if (!X11Overlay::IsAvailable())
            return;
        ASSERT_TRUE(StartWindowManager()) << "no window manager (openbox) on the test display";
        ASSERT_TRUE(StartCompositor()) << "no compositing manager (xcompmgr) on the test display";
    }
    void TearDown() override {
        StopCompositor();
        Stop(s_windowManager);
    }

    static bool StartWindowManager() {
        if (X11Overlay::HasWindowManager())
            return true;
        // Its own configuration folder: no teacher's settings of the machine's user.
        return Start(s_windowManager, QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}) &&
               PumpUntil([] { return X11Overlay::HasWindowManager(); });
    }
    static bool StartCompositor() {
        if (X11Overlay::HasCompositor())
            return true;
        return Start(s_compositor, QStringLiteral("xcompmgr"), {}) &&
               PumpUntil([] { return X11Overlay::HasCompositor(); });
    }
    static void StopCompositor() {
        if (Stop(s_compositor))
            PumpUntil([] { return !X11Overlay::HasCompositor(); });
    }

private:
    static bool Start(QProcess*& process, const QString& name, const QStringList& arguments) {
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty())
            return false;
        process = new QProcess;
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, arguments);
        return process->waitForStarted(HangLimitMs());
    }
    static bool Stop(QProcess*& process) {
        if (!process)
            return false;
        process->terminate();
        if (!process->waitForFinished(kAskedToEndMs)) {
            process->kill();
            process->waitForFinished(HangLimitMs());
        }
        delete process;
        process = nullptr;
        return true;
    }

    // How long a helper program asked to end is given before it is ended: not a limit a slower
    // machine can fail, as the kill that follows ends it either way.
    static constexpr int kAskedToEndMs = 5000;

    static inline QProcess* s_windowManager = nullptr;
    static inline QProcess* s_compositor = nullptr;
};

// Counts the pointer's moves over a window and the mouse buttons let go there: what of the input
// the X server delivered has reached the window.
class InputCounter : public QObject {
public:
    explicit InputCounter(QWindow* window) : m_window(window) { qApp->installEventFilter(this); }
    ~InputCounter() override { qApp->removeEventFilter(this); }
    int moves = 0;
    int releases = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::MouseMove)
            ++moves;
        if (watched == m_window && event->type() == QEvent::MouseButtonRelease)
            ++releases;
        return false;
    }

private:
    QWindow* m_window;
};

// Where a window stands in the window manager's stacking order, bottom 0; -1 when it is not there.
inline int StackingPlace(const QWidget* w) {
    return w->windowHandle() ? int(X11Overlay::ClientStacking().indexOf(unsigned(w->windowHandle()->winId())))
                             : -1;
}

// Puts the pointer back where it was when made: a test that clicks leaves no pointer over the
// place where the next test's windows appear.
class PointerKeptInPlace {
public:
    PointerKeptInPlace() : m_at(QCursor::pos()) {}
    ~PointerKeptInPlace() {
        if (X11Overlay::IsAvailable())
            X11Overlay::WindowUnderPointerAt(m_at);
    }
    PointerKeptInPlace(const PointerKeptInPlace&) = delete;
    PointerKeptInPlace& operator=(const PointerKeptInPlace&) = delete;

private:
    QPoint m_at;
};
