// The network module (fw-net.so): the framework's network layer on Qt
// Network. Loaded by the first Listen, Connect or interface query; see
// core/netmodule.h.
#include "core/netmodule.h"
#include "core/tcpsocket.h"
#include "interfaces.h"

#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

using fw::net::ConnectionEvents;
using fw::net::ListenerEvents;

// Errors without a code of their own become Other. That includes the peer closing the connection,
// which Qt reports as an error besides the disconnected signal.
int codeOf(QAbstractSocket::SocketError error) {
    namespace code = fw::SocketError;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return code::Refused;
    case QAbstractSocket::HostNotFoundError: return code::HostNotFound;
    case QAbstractSocket::AddressInUseError: return code::AddressInUse;
    case QAbstractSocket::SocketTimeoutError: return code::Timeout;
    case QAbstractSocket::SocketAddressNotAvailableError: return code::BadAddress;
    default: return code::Other;
    }
}

// A QTcpSocket, the child of this object; the events are connected with this
// object as their receiver, so that drop() silences them at once.
class QtConnection : public QObject, public fw::net::Connection {
public:
    QtConnection(QObject* owner, QTcpSocket* socket, ConnectionEvents events)
        : QObject(owner), socket_(socket), events_(std::move(events)) {
        // A socket from QtListener starts as a child of its server; taking it over here lets the
        // connection outlive the listener.
        socket_->setParent(this);
        connect(socket_, &QTcpSocket::connected, this, [this] { events_.connected(); });
        connect(socket_, &QTcpSocket::readyRead, this, [this] { events_.readyRead(); });
        connect(socket_, &QTcpSocket::disconnected, this, [this] { events_.disconnected(); });
        connect(socket_, &QAbstractSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError error) { events_.error(codeOf(error)); });
    }

    // Returns at once; the outcome arrives later as the connected or the error event.
    void connectTo(const QString& host, quint16 port) override { socket_->connectToHost(host, port); }
    // False also while the host is looked up, while connecting and while closing.
    bool isConnected() const override { return socket_->state() == QAbstractSocket::ConnectedState; }
    int localPort() const override { return socket_->localPort(); }
    QByteArray readAll() override { return socket_->readAll(); }
    // Once the buffer is full Qt stops reading, and TCP then holds the sender back until readAll
    // makes room. Zero means no limit.
    void setReadBufferSize(qint64 bytes) override { socket_->setReadBufferSize(bytes); }
    void write(const QByteArray& bytes) override {
        socket_->write(bytes);  // queued behind earlier writes in Qt's buffer
        socket_->flush();       // sends what the system takes now, without blocking
    }
    void flush() override { socket_->flush(); }
    // Sends small writes without waiting to gather more. Qt can set this only once the system
    // socket exists, so it belongs after the connected event or on an accepted peer.
    void setLowDelay() override { socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1); }
    void drop() override {
        socket_->disconnect(this);  // first, so that aborting raises nothing
        // Closes at once and discards whatever write() still had queued.
        socket_->abort();
        // Deleted later, because drop() may be called from a handler that one of this socket's
        // signals is still running.
        deleteLater();
    }

private:
    QTcpSocket* socket_;
    ConnectionEvents events_;
};

// Listens on one port and hands out each waiting peer as a QtConnection. The newConnection event
// only announces a peer; the receiver fetches it with next().
class QtListener : public QObject, public fw::net::Listener {
public:
    QtListener(QObject* owner, ListenerEvents events)
        : QObject(owner), server_(new QTcpServer(this)), events_(std::move(events)) {
        // While one peer waits, Qt accepts no further ones until next() has taken it.
        server_->setMaxPendingConnections(1);
        connect(server_, &QTcpServer::newConnection, this, [this] { events_.newConnection(); });
        connect(server_, &QTcpServer::acceptError, this,
                [this](QAbstractSocket::SocketError error) { events_.error(codeOf(error)); });
    }

    // Gives None or the error code directly, without an event. With port 0 the system picks a free
    // port, which port() then tells.
    int listen(quint16 port) override {
        return server_->listen(QHostAddress::Any, port) ? fw::SocketError::None : codeOf(server_->serverError());
    }
    bool isListening() const override { return server_->isListening(); }
    int port() const override { return server_->serverPort(); }
    fw::net::Connection* next(QObject* owner, ConnectionEvents events) override {
        QTcpSocket* peer = server_->nextPendingConnection();
        // The connection belongs to the given owner and not to this listener, so drop() leaves it
        // running. Without a waiting peer the result is nullptr.
        return peer ? new QtConnection(owner, peer, std::move(events)) : nullptr;
    }
    void drop() override {
        server_->disconnect(this);
        server_->close();  // also drops peers that wait to be accepted
        deleteLater();
    }

private:
    QTcpServer* server_;
    ListenerEvents events_;
};

class QtBackend : public fw::net::Backend {
public:
    fw::net::Connection* connection(QObject* owner, ConnectionEvents events) override {
        // The socket is made without a parent, as the QtConnection constructor adopts it.
        return new QtConnection(owner, new QTcpSocket, std::move(events));
    }
    fw::net::Listener* listener(QObject* owner, ListenerEvents events) override {
        return new QtListener(owner, std::move(events));
    }
    QString defaultIPAddress() override {
        std::vector<fw::InterfaceFacts> facts;
        // The order is kept, since the choice takes the first interface that fits.
        for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
            fw::InterfaceFacts f;
            f.up = i.flags().testFlag(QNetworkInterface::IsUp);
            f.running = i.flags().testFlag(QNetworkInterface::IsRunning);
            f.loopback = i.flags().testFlag(QNetworkInterface::IsLoopBack);
            // Collects IPv6 addresses as well; fw::defaultIPAddress does the filtering.
            for (const QNetworkAddressEntry& e : i.addressEntries()) f.addresses << e.ip();
            facts.push_back(std::move(f));
        }
        return fw::defaultIPAddress(facts);
    }
};

}  // namespace

// C linkage keeps the name unmangled, so that it can be looked up by its plain text in the loaded
// module. Each call returns the same static object, which the caller must not delete.
extern "C" Q_DECL_EXPORT fw::net::Backend* fw_net_backend() {
    static QtBackend backend;
    return &backend;
}
