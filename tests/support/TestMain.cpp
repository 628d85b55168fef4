#include "support/TestSupport.h"

#include "platform/Keyring.h"
#include "platform/Paths.h"
#include "support/FakeClock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace {
const char* const kSandboxVariables[3] = {"XDG_CONFIG_HOME", "TMPDIR", "ZEPHKORA_MACHINE_HIVE"};
}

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

// A dialog that no test answers would hold its test program until the program's time-out. Tests
// answer the dialogs they expect at once: message boxes through the message box handler (which
// shows none) or by looking at the box, file dialogs through their handler, forms by looking at
// them. A modal dialog still open after kUnansweredDialogSeconds of real time fails the running
// test, naming it (a message box by its text), and is cancelled.
class UnansweredDialogs : public QObject {
public:
    static constexpr int kUnansweredDialogSeconds = 10;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || !dialog || !dialog->isModal())
            return false;
        const int showing = ++m_showings[dialog];
        QTimer::singleShot(std::chrono::seconds(kUnansweredDialogSeconds), dialog, [this, dialog, showing] {
            if (!dialog->isVisible() || m_showings.value(dialog) != showing)
                return;
            const auto* box = qobject_cast<QMessageBox*>(dialog);
            ADD_FAILURE() << "a " << (box ? "message box" : dialog->metaObject()->className()) << " (\""
                          << (box ? box->text() : dialog->windowTitle()).toStdString()
                          << "\") stayed open for " << kUnansweredDialogSeconds
                          << " s with no test to answer it";
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                Cancel(*box);
            else
                dialog->reject();
        });
        return false;
    }

private:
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

    // How often each dialog was shown: a timer of an earlier showing leaves a later one alone.
    QHash<QObject*, int> m_showings;
};

// A wait on a test clock that nothing ended fails the test that runs it.
void FailOverdueWait(const std::string& what) {
    ADD_FAILURE() << what;
}
} // namespace

int main(int argc, char** argv) {
    static NoKeyring noKeyring;
    CKeyring::SetInstance(&noKeyring);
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
    UnansweredDialogs unansweredDialogs;
    app.installEventFilter(&unansweredDialogs);
    g_reportOverdueWait = FailOverdueWait;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
