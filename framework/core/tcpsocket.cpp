#include "tcpsocket.h"

#include "errors.h"
#include "netmodule.h"

#include <algorithm>
#include <utility>

// How the socket works on the network module:
// - server_ exists while listening, socket_ while connecting or connected;
//   both are children of this object, so they die with it and with its owner.
// - The module's events only change the state here; the program's events
//   (Connected, DataAvailable, Error) are queued and run from the event loop,
//   never from inside a call the program made. Each queued event carries the
//   generation it was raised in; a local Close (or a new Listen or Connect)
//   starts a new generation, so nothing from the old connection arrives.
// - Received bytes are moved into inbox_ as they come, so that the bytes that
//   arrived together with the peer's close are still read after it. With a
//   read buffer size, they stay in the connection (which then stops reading
//   from the system) while inbox_ holds that many.

namespace fw {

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
    net::Backend* network = net::backend();
    if (!network) {
        fail(SocketError::NoNetwork);
        return;
    }
    server_ = network->listener(this, {[this] { accept(); }, [this](int code) { fail(code); }});
    if (const int code = server_->listen(static_cast<quint16>(port_))) fail(code);
}

void TCPSocket::Connect() {
    Close();
    lastError_ = SocketError::None;
    const QString host = address_.trimmed();
    if (port_ <= 0 || port_ > 65535 || host.isEmpty()) {
        fail(SocketError::BadAddress);
        return;
    }
    net::Backend* network = net::backend();
    if (!network) {
        fail(SocketError::NoNetwork);
        return;
    }
    socket_ = network->connection(this, connectionEvents());
    socket_->setReadBufferSize(readBufferSize_);
    established_ = false;
    // A failure may be reported from inside this call; fail() only queues
    // the Error, and nothing here touches the socket afterwards.
    socket_->connectTo(host, static_cast<quint16>(port_));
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
    return socket_ && established_ && socket_->isConnected();
}

bool TCPSocket::IsListening() const { return server_ && server_->isListening(); }

int TCPSocket::localPort() const {
    if (server_) return server_->port();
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
    socket_->write(bytes);
}

void TCPSocket::Write(const QString& text) { Write(text.toUtf8()); }

void TCPSocket::accept() {
    if (!server_) return;
    net::Connection* peer = server_->next(this, connectionEvents());  // ours before its server goes
    if (!peer) return;
    socket_ = peer;
    socket_->setReadBufferSize(readBufferSize_);
    established_ = false;
    stopListening();  // one peer per Listen: later peers are refused
    linkUp();
}

net::ConnectionEvents TCPSocket::connectionEvents() {
    return {
        [this] { linkUp(); },
        [this] { receive(); },
        [this] { fail(SocketError::Lost); },
        [this](int code) { fail(established_ ? SocketError::Lost : code); },
    };
}

void TCPSocket::linkUp() {
    if (!socket_) return;
    established_ = true;
    socket_->setLowDelay();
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
    // The last bytes, whatever the bound (the connection holds no more than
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
    std::exchange(server_, nullptr)->drop();  // also refuses peers that wait to be accepted
}

void TCPSocket::dropConnection() {
    established_ = false;
    if (!socket_) return;
    std::exchange(socket_, nullptr)->drop();  // raises nothing; we may be inside one of its events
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
