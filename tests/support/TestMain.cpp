#include "support/TestSupport.h"

#include "TestPaths.h"
#include "platform/Keyring.h"
#include "platform/Paths.h"
#include "platform/SanitizedPool.h"
#include "support/FakeClock.h"
#include "support/HangLimit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {
const char* const kSandboxVariables[3] = {"XDG_CONFIG_HOME", "TMPDIR", "ZEPHKORA_MACHINE_HIVE"};
// How long an unanswered modal dialog or popup menu may stay open (UnansweredDialogs below); a test
// of that guard shortens it while it runs.
std::chrono::milliseconds g_unansweredWindowWait = kHangLimit;
} // namespace

TestSandbox::TestSandbox() {
    for (int i = 0; i < 3; ++i)
        m_saved[i] = qgetenv(kSandboxVariables[i]);
    QDir().mkpath(ConfigFolder());
    QDir().mkpath(TempFolder());
    QDir().mkpath(QFileInfo(MachineHive()).absolutePath());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(ConfigFolder()));
    qputenv("TMPDIR", QFile::encodeName(TempFolder()));
    qputenv("ZEPHKORA_MACHINE_HIVE", QFile::encodeName(MachineHive()));
    ResetPrivateTempRoot();
}

TestSandbox::~TestSandbox() {
    for (int i = 0; i < 3; ++i)
        qputenv(kSandboxVariables[i], m_saved[i]);
    ResetPrivateTempRoot();
}

UnansweredWindowWait::UnansweredWindowWait(std::chrono::milliseconds wait) : m_saved(g_unansweredWindowWait) {
    g_unansweredWindowWait = wait;
}

UnansweredWindowWait::~UnansweredWindowWait() {
    g_unansweredWindowWait = m_saved;
}

QString FixturePath(const QString& name) {
    return QStringLiteral(ZK_FIXTURES_DIR) + '/' + name;
}

QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

namespace {
// Tests never reach the desktop's keyring: without a fake of their own they see none.
class NoKeyring : public CKeyring {
public:
    Result Read(const QString&, QString&, QString* error) override {
        if (error)
            *error = QStringLiteral("no keyring in tests");
        return Unavailable;
    }
    Result Write(const QString&, const QString&, QString* error) override {
        return Read({}, m_unused, error);
    }

private:
    QString m_unused;
};

// A dialog or a popup menu that no test answers would hold its test program until the program's
// time-out: a modal dialog and a menu opened with QMenu::exec wait in loops of their own. Tests
// answer the dialogs they expect at once: message boxes through the message box handler (which
// shows none) or by looking at the box, file dialogs through their handler, forms and menus by
// looking at them. A modal dialog or a popup menu still open after the wait fails the running test,
// naming it (a message box by its text, a menu by its title or entries), and is cancelled.
class UnansweredDialogs : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!(dialog && dialog->isModal()) && !menu)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        const int showing = ++m_showings[window];
        QTimer::singleShot(g_unansweredWindowWait, window, [this, window, dialog, menu, showing] {
            if (!window->isVisible() || m_showings.value(window) != showing)
                return;
            ADD_FAILURE() << Describe(dialog, menu) << " stayed open for "
                          << QString::number(double(g_unansweredWindowWait.count()) / 1000.0).toStdString()
                          << " s with no test to answer it";
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                Cancel(*box);
            else if (dialog)
                dialog->reject();
            else
                menu->close();
        });
        return false;
    }

private:
    static std::string Describe(const QDialog* dialog, const QMenu* menu) {
        if (menu) {
            QString name = menu->title().isEmpty() ? menu->objectName() : menu->title();
            if (name.isEmpty()) {
                QStringList entries;
                for (const QAction* action : menu->actions())
                    if (!action->isSeparator())
                        entries << action->text();
                name = entries.join(QStringLiteral(", "));
            }
            return "a popup menu (\"" + name.toStdString() + "\")";
        }
        const auto* box = qobject_cast<const QMessageBox*>(dialog);
        return std::string("a ") + (box ? "message box" : dialog->metaObject()->className()) + " (\"" +
               (box ? box->text() : dialog->windowTitle()).toStdString() + "\")";
    }

    static void Cancel(QMessageBox& box) {
        for (QAbstractButton* button : box.buttons()) {
            const QMessageBox::ButtonRole role = box.buttonRole(button);
            if (role == QMessageBox::RejectRole || role == QMessageBox::NoRole) {
                button->click();
                return;
            }
        }
        if (!box.buttons().isEmpty())
            box.buttons().first()->click();
        else
            box.reject();
    }

    // How often each window was shown: a timer of an earlier showing leaves a later one alone.
    QHash<QObject*, int> m_showings;
};

// A test that hangs where none of the waits above watches (a thread's or a condition's own wait, a
// loop that never ends) would hold its ctest slot until ctest's time-out, and fail there without a
// word; so would a hang in a suite's set-up or tear-down, a global environment's, or the program's
// end after its last test (the application's end, the destructors of statics, the handlers run at
// exit). The watchdog watches every moment of the program, from its start to the end of the
// process: whatever runs now is named (Now), and when it has run for the tests' run limit the
// watchdog names it and ends the program with status 1. It is made once and never freed, and its
// thread never ends, so that it still watches while the program's statics are destroyed.
// ZK_TEST_RUN_LIMIT_S shortens the limit for the watchdog's own tests.
class TestWatchdog {
public:
    TestWatchdog() : m_limit(RunLimit()) {
        std::thread([this] { Watch(); }).detach();
    }
    TestWatchdog(const TestWatchdog&) = delete;
    TestWatchdog& operator=(const TestWatchdog&) = delete;

    // What runs from now on, given the whole run limit.
    void Now(std::string what) {
        {
            const std::lock_guard lock(m_mutex);
            m_what = std::move(what);
            m_deadline = std::chrono::steady_clock::now() + m_limit;
            ++m_changes;
        }
        m_changed.notify_all();
    }

private:
    static std::chrono::seconds RunLimit() {
        bool ok = false;
        const int seconds = qEnvironmentVariableIntValue("ZK_TEST_RUN_LIMIT_S", &ok);
        return ok && seconds > 0 ? std::chrono::seconds(seconds) : kTestRunLimit;
    }

    void Watch() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            const uint64_t changes = m_changes;
            if (m_changed.wait_until(lock, m_deadline, [&] { return m_changes != changes; }))
                continue;
            std::fflush(stdout);
            std::fprintf(stderr,
                         "\n%s ran for %lld s, the tests' run limit (the hang limit of %lld s and a minute "
                         "more, times %d in a sanitizer's build): a hang. The tests' watchdog ends the "
                         "program.\n",
                         m_what.c_str(), static_cast<long long>(m_limit.count()),
                         static_cast<long long>(kHangLimit.count()), kSanitizerSlowdown);
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        }
    }

    const std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_what = "the test program's start";
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::now() + m_limit;
    uint64_t m_changes = 0;
};

// Tells the watchdog what GoogleTest runs: each test, each suite's set-up and tear-down, the
// global environments' and the steps between them.
class WatchdogListener : public ::testing::EmptyTestEventListener {
public:
    explicit WatchdogListener(TestWatchdog& watchdog) : m_watchdog(watchdog) {}

    void OnEnvironmentsSetUpStart(const ::testing::UnitTest&) override {
        m_watchdog.Now("the global test environments' set-up (Environment::SetUp)");
    }
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest&) override {
        m_watchdog.Now("the step to the first test suite");
    }
    void OnTestSuiteStart(const ::testing::TestSuite& suite) override {
        m_ended = 0;
        m_watchdog.Now(std::string(suite.name()) + "'s set-up (SetUpTestSuite)");
    }
    void OnTestStart(const ::testing::TestInfo& test) override {
        m_watchdog.Now(std::string(test.test_suite_name()) + '.' + test.name());
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        const bool last = !suite || ++m_ended >= suite->test_to_run_count();
        m_watchdog.Now(
            std::string(test.test_suite_name()) +
            (last ? "'s tear-down (TearDownTestSuite)" : std::string(" after its test ") + test.name()));
    }
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override {
        m_watchdog.Now(std::string("the step after the test suite ") + suite.name());
    }
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest&) override {
        m_watchdog.Now("the global test environments' tear-down (Environment::TearDown)");
    }
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest&) override {
        m_watchdog.Now("the end of the tests' run");
    }

private:
    TestWatchdog& m_watchdog;
    int m_ended = 0; // the tests of the running suite that have ended
};

// A wait on a test clock that nothing ended fails the test that runs it.
void FailOverdueWait(const std::string& what) {
    ADD_FAILURE() << what;
}
} // namespace

int main(int argc, char** argv) {
    // Watches from here to the end of the process, the destructors of this function's statics too.
    static TestWatchdog* const watchdog = new TestWatchdog;
    static NoKeyring noKeyring;
    static const InstalledSlot<CKeyring>::Installer noKeyringInstalled(noKeyring);
    // Nothing a test does may reach the user's real settings or temporary files. A local socket's
    // address holds 107 bytes, and the tests nest folders of their own below this one: under a
    // deep TMPDIR it starts in /tmp instead, so that the sockets the tests make there fit.
    // Qt gives no temporary folder when TMPDIR names none, and a folder made from that would lie in
    // the filesystem's root: the tests stop instead, naming it.
    const QString temp = QDir::tempPath();
    if (temp.isEmpty() || !QFileInfo(temp).isDir()) {
        std::fprintf(stderr, "the tests cannot run: the temporary folder %s (TMPDIR) is no folder\n",
                     qgetenv("TMPDIR").constData());
        return 1;
    }
    const QString base = temp.size() <= 24 ? temp : QStringLiteral("/tmp");
    static QTemporaryDir root(base + QStringLiteral("/zktest-XXXXXX"));
    if (!root.isValid()) {
        std::fprintf(stderr, "the tests cannot run: cannot make a folder in the temporary folder %s: %s\n",
                     qPrintable(base), qPrintable(root.errorString()));
        return 1;
    }
    // Programs that test on a real display (the desktop overlay's) keep it when there is one.
    if (qEnvironmentVariableIsEmpty("ZK_TEST_ON_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path() + "/config"));
    qputenv("TMPDIR", QFile::encodeName(root.path() + "/tmp"));
    qputenv("ZEPHKORA_MACHINE_HIVE", QFile::encodeName(root.path() + "/etc/machine.reg"));
    QDir().mkpath(root.path() + "/tmp");
    // Sockets and locks of the single-instance test go to a runtime folder of the tests' own.
    QDir().mkpath(root.path() + "/run");
    QFile::setPermissions(root.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root.path() + "/run"));
    QApplication app(argc, argv);
    // In a ThreadSanitizer build, the threads of Qt's shared pool leave Qt's own work unseen.
    SanitizedPool::Prepare();
    UnansweredDialogs unansweredDialogs;
    app.installEventFilter(&unansweredDialogs);
    g_reportOverdueWait = FailOverdueWait;
    ::testing::InitGoogleTest(&argc, argv);
    auto* listener = new WatchdogListener(*watchdog);
    ::testing::UnitTest::GetInstance()->listeners().Append(listener);
    const int status = RUN_ALL_TESTS();
    delete ::testing::UnitTest::GetInstance()->listeners().Release(listener);
    watchdog->Now("the test program's end after its last test (the application's end, the destructors of "
                  "statics, the handlers run at exit)");
    return status;
}
