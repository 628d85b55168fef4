#pragma once
// An HTTP server on 127.0.0.1 for tests that keeps every request whole (request line, headers and
// body, byte for byte) and answers each path with a canned reply. A reply may hold back its answer
// (the request stays open) to show what a client does while it waits.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class RecordingHttpServer : public QTcpServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        bool hold = false; // never answer: the client's own timeout or cancel ends the request
        QByteArray type = "text/plain";
    };
    struct Request {
        QByteArray raw;  // everything received
        QByteArray head; // request line and headers, up to and including the empty line
        QByteArray body;
        QByteArray method;
        QString target; // path and query as sent
        QString Path() const { return target.section('?', 0, 0); }
        QString Query() const { return target.section('?', 1); }
    };

    RecordingHttpServer() {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        });
    }

    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }
    void Set(const QString& path, const Reply& reply) { m_replies.insert(path, reply); }
    // Bytes of the current request body received so far, over all connections (for uploads).
    qint64 BodyBytesSeen() const { return m_bodyBytesSeen; }

    QList<Request> requests;

private:
    void Read(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        const QByteArray chunk = socket->readAll();
        buffer += chunk;
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end + 4);
        qint64 length = 0;
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        m_bodyBytesSeen = buffer.size() - head.size();
        if (buffer.size() - head.size() < length)
            return;
        Request request;
        request.raw = buffer;
        request.head = head;
        request.body = buffer.mid(head.size());
        const QList<QByteArray> parts = head.left(head.indexOf("\r\n")).split(' ');
        request.method = parts.value(0);
        request.target = QString::fromLatin1(parts.value(1));
        requests << request;
        buffer.clear();
        const Reply reply = m_replies.value(request.Path(), Reply{404, "missing"});
        if (reply.hold)
            return;
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nConnection: close\r\n";
        answer += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        answer += "Content-Type: " + reply.type + "\r\n\r\n" + reply.body;
        socket->write(answer);
        socket->disconnectFromHost();
    }

    QHash<QString, Reply> m_replies;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    qint64 m_bodyBytesSeen = 0;
};
