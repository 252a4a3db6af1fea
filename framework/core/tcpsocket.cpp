#include "tcpsocket.h"

#include "errors.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <utility>

// How the socket works on Qt:
// - server_ exists while listening, socket_ while connecting or connected;
//   both are children of this object, so they die with it and with its owner.
// - Qt's signals only change the state here; the program's events
//   (Connected, DataAvailable, Error) are queued and run from the event loop,
//   never from inside a call the program made. Each queued event carries the
//   generation it was raised in; a local Close (or a new Listen or Connect)
//   starts a new generation, so nothing from the old connection arrives.
// - Received bytes are moved into inbox_ as they come, so that the bytes that
//   arrived together with the peer's close are still read after it. With a
//   read buffer size, they stay in Qt's socket (which then stops reading
//   from the system) while inbox_ holds that many.
// - Qt may raise a signal from inside a call made here (a connection that
//   fails at once); the handlers only change state and queue events, and a
//   socket dropped from inside one of its signals is deleted from the event
//   loop.

namespace fw {

namespace {

int codeOf(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return SocketError::Refused;
    case QAbstractSocket::HostNotFoundError: return SocketError::HostNotFound;
    case QAbstractSocket::AddressInUseError: return SocketError::AddressInUse;
    case QAbstractSocket::SocketTimeoutError: return SocketError::Timeout;
    case QAbstractSocket::SocketAddressNotAvailableError: return SocketError::BadAddress;
    default: return SocketError::Other;
    }
}

}  // namespace

TCPSocket::TCPSocket(QObject* owner) : QObject(owner) {}

TCPSocket::~TCPSocket() {
    ++generation_;
    stopListening();
    dropConnection();
}

void TCPSocket::Listen() {
    Close();
    lastError_ = SocketError::None;
    if (port_ < 0 || port_ > 65535) {
        fail(SocketError::BadAddress);
        return;
    }
    server_ = new QTcpServer(this);
    server_->setMaxPendingConnections(1);
    connect(server_, &QTcpServer::newConnection, this, [this] { accept(); });
    connect(server_, &QTcpServer::acceptError, this,
            [this](QAbstractSocket::SocketError error) { fail(codeOf(error)); });
    if (!server_->listen(QHostAddress::Any, static_cast<quint16>(port_))) fail(codeOf(server_->serverError()));
}

void TCPSocket::Connect() {
    Close();
    lastError_ = SocketError::None;
    const QString host = address_.trimmed();
    if (port_ <= 0 || port_ > 65535 || host.isEmpty()) {
        fail(SocketError::BadAddress);
        return;
    }
    auto* socket = new QTcpSocket(this);
    adopt(socket);
    // Qt may report a failure from inside this call; fail() only queues the
    // Error, and nothing here touches the socket afterwards.
    socket->connectToHost(host, static_cast<quint16>(port_));
}

void TCPSocket::Close() {
    ++generation_;
    stopListening();
    // Hand what was written so far to the system before the socket goes.
    if (IsConnected()) socket_->flush();
    dropConnection();
    inbox_.clear();
}

void TCPSocket::closeWithError(int code) {
    Close();
    lastError_ = code;
    post(&TCPSocket::Error);
}

bool TCPSocket::IsConnected() const {
    return socket_ && established_ && socket_->state() == QAbstractSocket::ConnectedState;
}

bool TCPSocket::IsListening() const { return server_ && server_->isListening(); }

int TCPSocket::localPort() const {
    if (server_) return server_->serverPort();
    if (socket_) return socket_->localPort();
    return 0;
}

QByteArray TCPSocket::ReadAll() {
    takeReceived();
    return std::exchange(inbox_, QByteArray());
}

void TCPSocket::setReadBufferSize(qsizetype bytes) {
    readBufferSize_ = std::max<qsizetype>(bytes, 0);
    if (socket_) socket_->setReadBufferSize(readBufferSize_);
}

void TCPSocket::takeReceived() {
    if (socket_) inbox_ += socket_->readAll();
}

void TCPSocket::Write(const QByteArray& bytes) {
    if (bytes.isEmpty() || !IsConnected()) return;
    socket_->write(bytes);  // queued behind earlier writes in Qt's buffer
    socket_->flush();       // sends what the system takes now, without blocking
}

void TCPSocket::Write(const QString& text) { Write(text.toUtf8()); }

void TCPSocket::accept() {
    if (!server_) return;
    QTcpSocket* peer = server_->nextPendingConnection();
    if (!peer) return;
    adopt(peer);      // reparents the peer before its server goes
    stopListening();  // one peer per Listen: later peers are refused
    linkUp();
}

void TCPSocket::adopt(QTcpSocket* socket) {
    socket->setParent(this);
    socket->setReadBufferSize(readBufferSize_);
    socket_ = socket;
    established_ = false;
    connect(socket, &QTcpSocket::connected, this, [this] { linkUp(); });
    connect(socket, &QTcpSocket::readyRead, this, [this] { receive(); });
    connect(socket, &QTcpSocket::disconnected, this, [this] { fail(SocketError::Lost); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        fail(established_ ? SocketError::Lost : codeOf(error));
    });
}

void TCPSocket::linkUp() {
    if (!socket_) return;
    established_ = true;
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    post(&TCPSocket::Connected);
    receive();  // bytes that came before we listened for them
}

void TCPSocket::receive() {
    if (readBufferSize_ > 0 && inbox_.size() >= readBufferSize_) return;  // read first
    const qsizetype before = inbox_.size();
    takeReceived();
    if (inbox_.size() > before) post(&TCPSocket::DataAvailable);
}

void TCPSocket::fail(int code) {
    // The last bytes, whatever the bound (Qt's socket holds no more than
    // it), are announced before the Error.
    const qsizetype before = inbox_.size();
    takeReceived();
    if (inbox_.size() > before) post(&TCPSocket::DataAvailable);
    stopListening();
    dropConnection();
    lastError_ = code;
    post(&TCPSocket::Error);
}

void TCPSocket::raiseError() {
    const std::function<void()> handler = Error;  // a copy: the handler may destroy this socket
    dispatch(handler);
}

void TCPSocket::stopListening() {
    if (!server_) return;
    QTcpServer* server = std::exchange(server_, nullptr);
    server->disconnect(this);
    server->close();  // also refuses peers that wait to be accepted
    server->deleteLater();
}

void TCPSocket::dropConnection() {
    established_ = false;
    if (!socket_) return;
    QTcpSocket* socket = std::exchange(socket_, nullptr);
    socket->disconnect(this);  // first, so that aborting raises nothing here
    socket->abort();
    socket->deleteLater();     // we may be inside one of its signals
}

void TCPSocket::post(std::function<void()> TCPSocket::*event) {
    const quint64 generation = generation_;
    QMetaObject::invokeMethod(
        this,
        [this, generation, event] {
            if (generation != generation_) return;
            if (event == &TCPSocket::DataAvailable && inbox_.isEmpty()) return;  // read already
            if (event == &TCPSocket::Error) {
                raiseError();
                return;
            }
            // A copy: the handler may destroy this socket (by closing its window).
            const std::function<void()> handler = this->*event;
            dispatch(handler);
        },
        Qt::QueuedConnection);
}

}  // namespace fw
