/*
 * Checks how copies of the program meet at a local socket: the first listens, a later one finds it
 * and can hand over a path, which arrives through the dataReceived signal. IsSecondInstance is
 * asked before IsListening, and the thread that owns the listener has to keep its events running
 * while another thread sends. The other half is about where the socket lies: a runtime folder, a
 * temporary one or a short folder, each used just when it belongs to the user alone and the path
 * fits a socket address. The tests steer this through environment variables, static overrides and
 * a reset of the temporary root.
 */
#include "platform/FrameworkTestSupport.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Every test listens under a name of its own, so parallel runs and a running program never meet.
class SingleInstanceTest : public ::testing::Test {
protected:
    // The process id keeps parallel test processes apart, the counter the tests within one
    // process.
    void SetUp() override {
        CSingleInstance::SetServerNameOverride(
            QStringLiteral("zktest-%1-%2").arg(QCoreApplication::applicationPid()).arg(++s_counter));
    }
    // The overrides are static and outlive the test. A name left behind would reach the next test
    // in the process, such as the one that expects the ordinary name to start with ZKSINGLE.
    void TearDown() override {
        CSingleInstance::SetServerNameOverride(QString());
        CSingleInstance::SetShortFolderBaseOverride(QString());
    }
    static inline int s_counter = 0;
};

// Sends from another thread, as a second process would, while this thread runs the listener. The
// threads of these tests are std::threads, whose end ThreadSanitizer sees at their join: the end of
// a QThread is waited for in Qt's own code, which the sanitizer does not see, and every result read
// after it was reported as racing.
bool SendFromPeer(const QString& path) {
    // A plain bool will do here: the peer writes it before it ends, and it is read after the join.
    bool sent = false;
    std::atomic<bool> done{false};
    std::thread peer([&] {
        sent = CSingleInstance::SendPath(path);
        done = true;
    });
    // Comes before the join because the listener lives on this thread. Joining at once would stop
    // its events for as long as the peer is sending.
    PumpUntil([&] { return done.load(); });
    peer.join();
    return sent;
}

// Points XDG_RUNTIME_DIR elsewhere while it lives.
class RuntimeDirScope {
public:
    // A null path removes the variable altogether, which is how the tests stand for a session
    // without a runtime folder.
    explicit RuntimeDirScope(const QString& dir) : m_saved(qgetenv("XDG_RUNTIME_DIR")) {
        if (dir.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
    }
    ~RuntimeDirScope() { qputenv("XDG_RUNTIME_DIR", m_saved); }

private:
    QByteArray m_saved;
};

// lstat does not follow a link, so a link is reported as a link and not as its target. A path that
// cannot be read gives 0, which is neither a socket nor of mode 0700.
mode_t ModeOf(const QString& path) {
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}
} // namespace

TEST_F(SingleInstanceTest, TheFirstListensTheSecondFindsItAndHandsItsPathOver) {
    EXPECT_TRUE(CSingleInstance::ServerName().startsWith("zktest-"));
    CSingleInstance first;
    EXPECT_FALSE(first.IsSecondInstance());
    EXPECT_TRUE(first.IsListening());

    CSingleInstance second;
    EXPECT_TRUE(second.IsSecondInstance());
    EXPECT_FALSE(second.IsListening());

    QList<QByteArray> received;
    QObject::connect(&first, &CSingleInstance::dataReceived, [&](const QByteArray& b) { received << b; });
    // The ü takes two bytes in UTF-8, so a length counted in characters would lose the end of the
    // path.
    const QString path = QString::fromUtf8("/home/teacher/Lessons/Brüche.zkf");
    EXPECT_TRUE(SendFromPeer(path));
    ASSERT_TRUE(PumpUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received.first(), QFile::encodeName(path)); // exactly the bytes, no terminator
}

TEST_F(SingleInstanceTest, WithNoCopyRunningNothingIsSentAndALaterCopyListensAgain) {
    EXPECT_FALSE(CSingleInstance::SendPath("/tmp/a.zkf", 300));
    {
        // Destroyed at the closing brace, before the next copy starts. If it kept hold of the name
        // beyond its life, the next copy would take itself for a second one.
        CSingleInstance ended;
        ASSERT_FALSE(ended.IsSecondInstance());
    }
    CSingleInstance next;
    EXPECT_FALSE(next.IsSecondInstance());
    EXPECT_TRUE(next.IsListening());
}

TEST_F(SingleInstanceTest, AnOverlongOrShortMessageDeliversNothing) {
    CSingleInstance first;
    ASSERT_FALSE(first.IsSecondInstance());
    QList<QByteArray> received;
    QObject::connect(&first, &CSingleInstance::dataReceived, [&](const QByteArray& b) { received << b; });
    const int connectMs = HangLimitMs();

    QLocalSocket liar;
    liar.connectToServer(CSingleInstance::SocketPath());
    // Succeeds although the listener's events have not run yet: the kernel completes the
    // connection from the backlog of the listening socket.
    ASSERT_TRUE(liar.waitForConnected(connectMs));
    // Read lowest byte first, the four bytes promise 2147483647 bytes, and one follows. The
    // listener has to hang up on the length alone; waiting for the rest, or making room for it,
    // would be the failure.
    liar.write(QByteArray("\xFF\xFF\xFF\x7F", 4) + "x");
    liar.flush();
    PumpUntil([&] { return liar.state() != QLocalSocket::ConnectedState; });
    EXPECT_NE(liar.state(), QLocalSocket::ConnectedState);

    QLocalSocket shortOne;
    shortOne.connectToServer(CSingleInstance::SocketPath());
    ASSERT_TRUE(shortOne.waitForConnected(connectMs));
    // Promises 16 bytes and brings 3. The literal is in two pieces because in one the letters a, b
    // and c would be read as further digits of the last \x escape, and the size of 7 is given
    // because the zeros would end a C string. The socket stays open to the end of the test, so the
    // listener holds an unfinished message while a whole one arrives.
    shortOne.write(QByteArray("\x10\x00\x00\x00"
                              "abc",
                              7));
    shortOne.flush();
    // A whole message sent after both is the only one delivered.
    const QString path = QStringLiteral("/home/teacher/whole.zkf");
    EXPECT_TRUE(SendFromPeer(path));
    ASSERT_TRUE(PumpUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QList<QByteArray>{QFile::encodeName(path)});
}

TEST(SingleInstanceNames, TheNameIsPerUserAndHandOversMustBeExistingActivityOrRecordFiles) {
    EXPECT_TRUE(CSingleInstance::ServerName().startsWith("ZKSINGLE"));
    // ZKSINGLE alone is 8 characters; the name must carry something more after it.
    EXPECT_GT(CSingleInstance::ServerName().size(), 8);

    TestSandbox sandbox;
    const QString dir = sandbox.Path();
    WriteFileBytes(dir + "/plan.zkf", "x");
    WriteFileBytes(dir + "/PLAN2.ZKF", "x");
    WriteFileBytes(dir + "/class.Zcr", "x");
    WriteFileBytes(dir + "/notes.txt", "x");
    QDir().mkpath(dir + "/folder.zkf");
    const struct {
        QString path;
        bool accepted;
    } cases[] = {
        {dir + "/plan.zkf", true},
        {dir + "/PLAN2.ZKF", true},
        {dir + "/class.Zcr", true},
        {dir + "/missing.zkf", false},
        {dir + "/notes.txt", false},
        {dir + "/folder.zkf", false},
        {".zk", false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSingleInstance::IsAcceptableHandOver(c.path), c.accepted) << c.path.toStdString();
}

TEST_F(SingleInstanceTest, TwoCopiesStartedTogetherEndWithOneListenerAndTheOtherHandsItsPathOver) {
    // Several rounds, each under a name of its own: the two starts meet at a latch and race.
    for (int round = 0; round < 8; ++round) {
        // A fresh name each round, so nothing an earlier round left at its socket can decide this
        // one.
        CSingleInstance::SetServerNameOverride(
            QStringLiteral("zkrace-%1-%2").arg(QCoreApplication::applicationPid()).arg(round));
        std::latch start(2);
        CSingleInstance* copies[2] = {};
        bool second[2] = {};
        std::thread threads[2];
        for (int i = 0; i < 2; ++i) {
            threads[i] = std::thread([&, i] {
                // Built before the latch, so that what races is the call of IsSecondInstance,
                // where a copy finds out whether it is the first.
                copies[i] = new CSingleInstance;
                start.arrive_and_wait();
                second[i] = copies[i]->IsSecondInstance();
                // An object can be moved just from the thread it lives in, so this is the worker's
                // last step. Left behind, the listener would belong to a thread that has ended,
                // and its events and the signal below would not come.
                copies[i]->moveToThread(QCoreApplication::instance()->thread());
            });
        }
        for (std::thread& t : threads)
            t.join();
        // Unequal answers mean exactly one listener: two firsts would split the hand-overs, two
        // seconds would leave nobody to take them.
        EXPECT_NE(second[0], second[1]) << "round " << round;
        EXPECT_NE(copies[0]->IsListening(), copies[1]->IsListening()) << "round " << round;
        CSingleInstance* first = second[0] ? copies[1] : copies[0];
        QList<QByteArray> received;
        QObject::connect(first, &CSingleInstance::dataReceived, [&](const QByteArray& b) { received << b; });
        EXPECT_TRUE(SendFromPeer("/home/teacher/race.zkf")) << "round " << round;
        EXPECT_TRUE(PumpUntil([&] { return !received.isEmpty(); })) << "round " << round;
        delete copies[0];
        delete copies[1];
    }
}

TEST_F(SingleInstanceTest, ASocketFileLeftByACrashedCopyDoesNotBlockTheNextStart) {
    // A bound socket closed without removing its file, as a copy that crashed leaves it.
    const QByteArray path = QFile::encodeName(CSingleInstance::SocketPath());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so at least one zero of the cleared address remains behind the path as its
    // end.
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // bind creates the file and close does not remove it. A file with no listener behind it
    // refuses connections, which sets it apart from a running copy; its mere existence must not
    // count as one.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(fd);
    ASSERT_TRUE(S_ISSOCK(ModeOf(CSingleInstance::SocketPath())));

    CSingleInstance next;
    EXPECT_FALSE(next.IsSecondInstance());
    EXPECT_TRUE(next.IsListening());
    QList<QByteArray> received;
    QObject::connect(&next, &CSingleInstance::dataReceived, [&](const QByteArray& b) { received << b; });
    EXPECT_TRUE(SendFromPeer("/home/teacher/after-crash.zkf"));
    EXPECT_TRUE(PumpUntil([&] { return !received.isEmpty(); }));
}

TEST_F(SingleInstanceTest, AnotherAccountsListenerInTheSharedTemporaryFolderGetsNothing) {
    TestSandbox sandbox;
    const QString run = sandbox.Path() + "/run";
    QDir().mkpath(run);
    chmod(QFile::encodeName(run).constData(), 0700);
    RuntimeDirScope scope(run);

    // Another account can create the program's name in the shared temporary folder first.
    QLocalServer planted;
    ASSERT_TRUE(planted.listen(CSingleInstance::ServerName()));
    // Makes sure the planted listener really is in the shared folder. Given a bare name,
    // QLocalServer puts its socket there, while the program has to use a full path below the
    // runtime folder.
    ASSERT_TRUE(planted.fullServerName().startsWith(QDir::tempPath()));

    CSingleInstance first;
    EXPECT_FALSE(first.IsSecondInstance()); // not blocked
    EXPECT_TRUE(first.IsListening());
    EXPECT_EQ(CSingleInstance::SocketPath(), run + "/zephkora/" + CSingleInstance::ServerName());
    EXPECT_EQ(ModeOf(run + "/zephkora") & 0777, 0700u);
    // No bit for group or others: on Linux, connecting to a socket file needs write permission on
    // it.
    EXPECT_EQ(ModeOf(CSingleInstance::SocketPath()) & 077, 0u);

    QList<QByteArray> received;
    QObject::connect(&first, &CSingleInstance::dataReceived, [&](const QByteArray& b) { received << b; });
    EXPECT_TRUE(SendFromPeer("/home/teacher/private.zkf"));
    EXPECT_TRUE(PumpUntil([&] { return !received.isEmpty(); }));
    // The planted listener lives on this thread too, so the pumping above would have let it notice
    // a connection.
    EXPECT_FALSE(planted.hasPendingConnections());
}

TEST(SingleInstancePlaces, ARuntimeFolderThatIsNotTheUsersOwnIsPassedOver) {
    TestSandbox sandbox;
    const QString own = sandbox.Path() + "/own";
    const QString open = sandbox.Path() + "/open";
    const QString link = sandbox.Path() + "/link";
    QDir().mkpath(own);
    QDir().mkpath(open);
    chmod(QFile::encodeName(own).constData(), 0700);
    chmod(QFile::encodeName(open).constData(), 0777);
    ASSERT_TRUE(QFile::link(own, link));
    const QString fallback = PrivateTempRoot();
    // Each refused case fails in its own way: open by its mode 0777, the link although it leads to
    // the accepted folder, the others because they are missing, relative or not set at all. All of
    // them end at the same fallback.
    const struct {
        QString runtime;
        QString folder;
    } cases[] = {
        {own, own + "/zephkora/"},
        {open, fallback},
        {link, fallback},
        {sandbox.Path() + "/missing", fallback},
        {QStringLiteral("relative"), fallback},
        {QString(), fallback},
    };
    for (const auto& c : cases) {
        RuntimeDirScope scope(c.runtime);
        EXPECT_EQ(UserRuntimeFolder(), c.folder) << c.runtime.toStdString();
    }
    // A "zephkora" folder that others may enter is not used either.
    chmod(QFile::encodeName(own + "/zephkora").constData(), 0755);
    RuntimeDirScope scope(own);
    EXPECT_EQ(UserRuntimeFolder(), fallback);
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderATemporaryFolderOfAnotherAccountLeavesOneCopyRunning) {
    // Giving a folder to another account takes root. Run as root, the test uses 65534 as the
    // stranger; otherwise other is the user's own id, which the loop recognises and skips, leaving
    // the 0777 case.
    const uid_t other = getuid() == 0 ? 65534 : getuid();
    const struct {
        const char* what;
        uid_t owner;
        mode_t mode;
    } cases[] = {
        {"made by another account", other, 0700},
        {"open to every account", getuid(), 0777},
    };
    for (const auto& c : cases) {
        if (c.owner == getuid() && c.mode == 0700)
            continue; // without root no folder of another account can be made
        TestSandbox sandbox;
        RuntimeDirScope scope{QString()};
        // Another account was first to make the program's name in the shared temporary folder.
        const QByteArray taken =
            QFile::encodeName(QDir::tempPath() + "/zephkora-" + QString::number(getuid()));
        ASSERT_EQ(mkdir(taken.constData(), c.mode), 0) << c.what;
        // mkdir takes the umask off the mode, so 0777 would become 0755 under a umask of 022.
        // chmod sets the mode as the case states it.
        ASSERT_EQ(chmod(taken.constData(), c.mode), 0) << c.what;
        if (c.owner != getuid()) {
            ASSERT_EQ(chown(taken.constData(), c.owner, c.owner), 0) << c.what;
        }
        // Forgets the root chosen so far, so that the choice is made again with the occupied
        // folder in place.
        ResetPrivateTempRoot();

        const QString socket = CSingleInstance::SocketPath();
        EXPECT_FALSE(socket.startsWith(QFile::decodeName(taken))) << c.what;
        const QString folder = QFileInfo(socket).absolutePath();
        EXPECT_EQ(ModeOf(folder) & 0777, 0700u) << c.what;

        CSingleInstance first;
        EXPECT_FALSE(first.IsSecondInstance()) << c.what;
        // The temporary root of the next start is another fresh folder: the meeting place is not.
        ResetPrivateTempRoot();
        // Must find the first copy although the temporary root was reset in between. A socket
        // placed in that root would be at a new path for every start, and both copies would
        // listen.
        CSingleInstance second;
        EXPECT_TRUE(second.IsSecondInstance()) << c.what;
        QList<QByteArray> received;
        QObject::connect(&first, &CSingleInstance::dataReceived, [&](const QByteArray& b) { received << b; });
        EXPECT_TRUE(SendFromPeer("/home/teacher/lesson.zkf")) << c.what;
        EXPECT_TRUE(PumpUntil([&] { return !received.isEmpty(); })) << c.what;
        // Nothing of the program went into the other account's folder.
        EXPECT_TRUE(
            QDir(QFile::decodeName(taken)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << c.what;
        chmod(taken.constData(), 0700);
    }
}

TEST_F(SingleInstanceTest, FoldersTooDeepForASocketAddressGiveWayToAShortFolderOfTheUsersOwn) {
    TestSandbox sandbox;
    // Runtime, temporary and configuration folders all deeper than a socket's address holds.
    const QString deep = sandbox.Path() + '/' + QString(110, u'd');
    for (const char* sub : {"/run", "/tmp", "/config"}) {
        QDir().mkpath(deep + sub);
        chmod(QFile::encodeName(deep + sub).constData(), 0700);
    }
    RuntimeDirScope runtime(deep + "/run");
    qputenv("TMPDIR", QFile::encodeName(deep + "/tmp"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(deep + "/config"));
    ResetPrivateTempRoot();
    const QString shortBase = sandbox.Path() + "/s";
    QDir().mkpath(shortBase);
    // Puts the short folder inside the sandbox, so the test does not touch the real place for it.
    CSingleInstance::SetShortFolderBaseOverride(shortBase);

    const QString folder = shortBase + "/zephkora-" + QString::number(getuid());
    const QString socket = CSingleInstance::SocketPath();
    EXPECT_EQ(socket, folder + '/' + CSingleInstance::ServerName());
    // The limit is on encoded bytes, not characters, hence the size after encodeName.
    EXPECT_LE(QFile::encodeName(socket).size(), CSingleInstance::kMaxSocketPathBytes);
    EXPECT_EQ(ModeOf(folder) & 0777, 0700u);

    CSingleInstance first;
    EXPECT_FALSE(first.IsSecondInstance());
    EXPECT_TRUE(first.IsListening());
    EXPECT_EQ(ModeOf(socket) & 077, 0u);
    // Works out the meeting place anew and has to arrive at the same short folder as the first
    // copy.
    CSingleInstance second;
    EXPECT_TRUE(second.IsSecondInstance());
    QList<QByteArray> received;
    QObject::connect(&first, &CSingleInstance::dataReceived, [&](const QByteArray& b) { received << b; });
    EXPECT_TRUE(SendFromPeer("/home/teacher/deep.zkf"));
    EXPECT_TRUE(PumpUntil([&] { return !received.isEmpty(); }));
}

TEST_F(SingleInstanceTest, AShortFolderOthersMayEnterIsNoMeetingPlaceAndTheCopyRunsAlone) {
    TestSandbox sandbox;
    const QString deep = sandbox.Path() + '/' + QString(110, u'd');
    QDir().mkpath(deep);
    chmod(QFile::encodeName(deep).constData(), 0700);
    RuntimeDirScope runtime(deep);
    qputenv("TMPDIR", QFile::encodeName(deep));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(deep));
    ResetPrivateTempRoot();
    const QString shortBase = sandbox.Path() + "/s";
    const QString folder = shortBase + "/zephkora-" + QString::number(getuid());
    QDir().mkpath(folder);
    // Rules out the last place as well: the three deep ones fail by length, this one by its mode.
    // It is made before the program asks for it, as if somebody else had been there first.
    chmod(QFile::encodeName(folder).constData(), 0777);
    CSingleInstance::SetShortFolderBaseOverride(shortBase);

    EXPECT_TRUE(CSingleInstance::SocketPath().isEmpty());
    CSingleInstance only;
    // Without a meeting place a copy still starts: it is neither second nor listening, and sending
    // fails instead of falling back to a folder that was refused.
    EXPECT_FALSE(only.IsSecondInstance());
    EXPECT_FALSE(only.IsListening());
    EXPECT_FALSE(CSingleInstance::SendPath("/home/teacher/open.zkf", 300));
    EXPECT_TRUE(QDir(folder).isEmpty()) << "nothing of the program goes into a folder others may enter";
}
