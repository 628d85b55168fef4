#pragma once
// A small HTTP/1.0 server on the loopback interface for tests: each path has a canned reply, and a
// reply may stall (send its head and part of its body, then nothing) to exercise timeouts.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

class LocalHttpServer : public QTcpServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        bool stall = false;    // send the head and half the body, then keep the connection silent
        bool noLength = false; // no Content-Length header
    };

    LocalHttpServer() {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
        });
    }

    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }
    void Set(const QString& path, const Reply& reply) { m_replies.insert(path, reply); }
    // The request lines ("GET /path?query") in arrival order.
    QStringList requests;

private:
    void Answer(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QByteArray line = buffer.left(buffer.indexOf("\r\n"));
        const QList<QByteArray> parts = line.split(' ');
        const QString target = QString::fromLatin1(parts.value(1));
        requests << QStringLiteral("GET ") + target;
        const QString path = target.section('?', 0, 0);
        const Reply reply = m_replies.value(path, Reply{404, "missing"});
        QByteArray head = "HTTP/1.0 " + QByteArray::number(reply.status) + " X\r\n";
        if (!reply.noLength)
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        head += "Content-Type: text/plain\r\n\r\n";
        socket->write(head);
        if (reply.stall) {
            socket->write(reply.body.left(reply.body.size() / 2));
            return; // silence; the client gives up
        }
        socket->write(reply.body);
        socket->disconnectFromHost();
    }

    QHash<QString, Reply> m_replies;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
