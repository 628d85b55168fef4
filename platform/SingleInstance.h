#pragma once
// One running copy of the program per user. The first copy listens on a local socket named from
// "ZKSINGLE" and the user id, inside the user's own runtime folder (closed to other accounts, so
// nobody else can take the name first or listen for the paths); a later copy finds it listening,
// hands over the file it was asked to open (its length in bytes, then the bytes) and ends. A lock
// file beside the socket makes two copies started at the same moment agree on one listener. A
// socket's address is short (107 bytes): a runtime folder too deep for it gives way to a short
// folder of the user's own.

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

class CSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit CSingleInstance(QObject* parent = nullptr);
    ~CSingleInstance() override;

    // "ZKSINGLE" followed by the user id.
    static QString ServerName();
    // Where the socket lives: the user's runtime folder (see UserRuntimeFolder) and ServerName().
    // When that path is longer than a socket address holds, the folder "zephkora-<uid>" under
    // /tmp, made private to the user; empty when that folder belongs to someone else.
    static QString SocketPath();
    // Tests give each run a name of its own; an empty name restores the usual one.
    static void SetServerNameOverride(const QString& name);
    // Tests put the short folder under a base of their own; an empty base restores /tmp.
    static void SetShortFolderBaseOverride(const QString& base);

    // The longest path a local socket's address holds, without its terminating zero.
    static constexpr qsizetype kMaxSocketPathBytes = 107;

    // True when another copy is running (this one must end); otherwise this copy starts listening.
    // A socket file left behind by a crashed copy is replaced. A listener that cannot be started
    // at all leaves this copy as the first one, unreachable by later ones.
    bool IsSecondInstance();
    bool IsListening() const;

    // Sends the path to the running copy; false when none answered. Waits at most timeoutMs.
    static bool SendPath(const QString& path, int timeoutMs = 3000);

    // Only an existing regular file named ".zkf" or ".zcr" (any case) may be opened for a peer.
    static bool IsAcceptableHandOver(const QString& path);

    // The most bytes a hand-over may carry; longer ones are dropped.
    static constexpr qint64 kMaxHandOverBytes = 65536;

signals:
    // The bytes another copy sent, exactly as many as it announced.
    void dataReceived(const QByteArray& bytes);

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
};
