#include "platform/SingleInstance.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>

#include "platform/Paths.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
constexpr int kConnectTimeoutMs = 500;
// Listening takes a few milliseconds; a lock held longer belongs to a copy that hung or died.
constexpr int kLockWaitMs = 5000;
constexpr int kStaleLockMs = 10000;
const char* const kPendingProperty = "zkExpected";

bool SomeoneListens(const QString& path) {
    QLocalSocket probe;
    probe.connectToServer(path);
    if (!probe.waitForConnected(kConnectTimeoutMs))
        return false;
    probe.disconnectFromServer();
    return true;
}
} // namespace

CSingleInstance::CSingleInstance(QObject* parent) : QObject(parent) {}

CSingleInstance::~CSingleInstance() {
    if (m_server)
        m_server->close(); // removes the socket file
}

namespace {
QString& NameOverride() {
    static QString name;
    return name;
}
} // namespace

void CSingleInstance::SetServerNameOverride(const QString& name) {
    NameOverride() = name;
}

QString CSingleInstance::ServerName() {
    if (!NameOverride().isEmpty())
        return NameOverride();
    return QStringLiteral("ZKSINGLE") + QString::number(uint(getuid()));
}

static_assert(sizeof(sockaddr_un{}.sun_path) - 1 == CSingleInstance::kMaxSocketPathBytes);

namespace {
QString& ShortFolderBase() {
    static QString base = QStringLiteral("/tmp");
    return base;
}
} // namespace

void CSingleInstance::SetShortFolderBaseOverride(const QString& base) {
    ShortFolderBase() = base.isEmpty() ? QStringLiteral("/tmp") : base;
}

QString CSingleInstance::SocketPath() {
    const QString usual = UserRuntimeFolder() + ServerName();
    if (QFile::encodeName(usual).size() <= kMaxSocketPathBytes)
        return usual;
    // A long runtime or temporary folder leaves no room for the name in a socket's address: the
    // meeting place moves to a short folder of the user's own, found by every copy alike.
    const QByteArray folder =
        QFile::encodeName(ShortFolderBase() + QStringLiteral("/zephkora-") + QString::number(uint(getuid())));
    mkdir(folder.constData(), 0700); // may exist already: the check decides
    struct stat st {};
    if (lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 0777) != 0700)
        return QString(); // taken by another account: no meeting place is safe
    const QString path = QFile::decodeName(folder) + u'/' + ServerName();
    return QFile::encodeName(path).size() <= kMaxSocketPathBytes ? path : QString();
}

bool CSingleInstance::IsListening() const {
    return m_server && m_server->isListening();
}

bool CSingleInstance::IsSecondInstance() {
    const QString path = SocketPath();
    if (path.isEmpty())
        return false; // no private place to listen: this copy runs alone, unreachable
    if (SomeoneListens(path))
        return true;
    // Two copies started together both find nobody listening: the lock lets one listen while the
    // other waits, then finds it.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(kStaleLockMs);
    lock.tryLock(kLockWaitMs); // past the wait, the holder hung: go on without the lock
    if (SomeoneListens(path))
        return true;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered, so a socket file still there was left by an ended copy.
    QLocalServer::removeServer(path);
    m_server->listen(path);
    connect(m_server, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    return false;
}

void CSingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

void CSingleInstance::OnReadyRead(QLocalSocket* socket) {
    QVariant expected = socket->property(kPendingProperty);
    if (!expected.isValid()) {
        if (socket->bytesAvailable() < 4)
            return;
        const QByteArray head = socket->read(4);
        const quint32 length = quint32(uchar(head[0])) | quint32(uchar(head[1])) << 8 |
                               quint32(uchar(head[2])) << 16 | quint32(uchar(head[3])) << 24;
        if (length > kMaxHandOverBytes) {
            socket->abort();
            return;
        }
        expected = qint64(length);
        socket->setProperty(kPendingProperty, expected);
    }
    const qint64 want = expected.toLongLong();
    if (socket->bytesAvailable() < want)
        return;
    const QByteArray bytes = socket->read(want);
    socket->setProperty(kPendingProperty, QVariant());
    socket->disconnectFromServer();
    emit dataReceived(bytes);
}

bool CSingleInstance::SendPath(const QString& path, int timeoutMs) {
    const QString address = SocketPath();
    if (address.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(address);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Paths travel in the local 8-bit encoding of file names, as the file system holds them.
    const QByteArray bytes = QFile::encodeName(path);
    const quint32 length = quint32(bytes.size());
    QByteArray message;
    message.append(char(length & 0xFF)).append(char((length >> 8) & 0xFF));
    message.append(char((length >> 16) & 0xFF)).append(char((length >> 24) & 0xFF));
    message.append(bytes);
    socket.write(message);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    // The receiver closes once it has the whole path.
    if (socket.state() == QLocalSocket::ConnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}

bool CSingleInstance::IsAcceptableHandOver(const QString& path) {
    const QString ending = path.right(4).toLower();
    if (ending != QLatin1String(".zkf") && ending != QLatin1String(".zcr"))
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}
