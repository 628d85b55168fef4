#include "platform/FrameworkTestSupport.h"
#include "platform/SingleInstance.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalSocket>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// Every test listens under a name of its own, so parallel runs and a running program never meet.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        CSingleInstance::SetServerNameOverride(
            QStringLiteral("zktest-%1-%2").arg(QCoreApplication::applicationPid()).arg(++s_counter));
    }
    void TearDown() override { CSingleInstance::SetServerNameOverride(QString()); }
    static inline int s_counter = 0;
};

// Sends from another thread, as a second process would, while this thread runs the listener.
bool SendFromPeer(const QString& path) {
    bool sent = false;
    QThread* peer = QThread::create([&] { sent = CSingleInstance::SendPath(path); });
    peer->start();
    PumpUntil([&] { return peer->isFinished(); }, 5000);
    peer->wait();
    delete peer;
    return sent;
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
    const QString path = QString::fromUtf8("/home/teacher/Lessons/Brüche.zkf");
    EXPECT_TRUE(SendFromPeer(path));
    ASSERT_TRUE(PumpUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received.first(), QFile::encodeName(path)); // exactly the bytes, no terminator
}

TEST_F(SingleInstanceTest, WithNoCopyRunningNothingIsSentAndALaterCopyListensAgain) {
    EXPECT_FALSE(CSingleInstance::SendPath("/tmp/a.zkf", 300));
    {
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
    int received = 0;
    QObject::connect(&first, &CSingleInstance::dataReceived, [&] { ++received; });

    QLocalSocket liar;
    liar.connectToServer(CSingleInstance::ServerName());
    ASSERT_TRUE(liar.waitForConnected(1000));
    liar.write(QByteArray("\xFF\xFF\xFF\x7F", 4) + "x");
    liar.flush();
    PumpUntil([&] { return liar.state() != QLocalSocket::ConnectedState; }, 1500);
    EXPECT_NE(liar.state(), QLocalSocket::ConnectedState);

    QLocalSocket shortOne;
    shortOne.connectToServer(CSingleInstance::ServerName());
    ASSERT_TRUE(shortOne.waitForConnected(1000));
    shortOne.write(QByteArray("\x10\x00\x00\x00"
                              "abc",
                              7));
    shortOne.flush();
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(received, 0);
}

TEST(SingleInstanceNames, TheNameIsPerUserAndHandOversMustBeExistingActivityOrRecordFiles) {
    EXPECT_TRUE(CSingleInstance::ServerName().startsWith("ZKSINGLE"));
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
