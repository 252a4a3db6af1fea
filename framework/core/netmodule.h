#pragma once
// The network layer under TCPSocket and GetNetworkInterface: TCP
// connections, listeners and the interface query, made by a module
// (fw-net.so, beside the program) that the framework loads when a socket
// first listens or connects or the interface query first runs, so that a
// program's start-up loads no network libraries.
//
// Every object the module makes is a QObject child of the owner it is given
// and dies with it. Its events come from Qt's signals, on the event loop,
// and may come from inside a call of the owner's (a connection that fails
// at once); drop() is safe from inside an event.

#include "module.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace fw::net {

// What a connection reports; error codes are SocketError's.
struct ConnectionEvents {
    std::function<void()> connected;      // a connecting socket's link is up
    std::function<void()> readyRead;      // bytes arrived
    std::function<void()> disconnected;   // the peer closed, or the link went
    std::function<void(int)> error;       // a failure, with its code
};

// One TCP connection: made to connect, or accepted by a listener.
class Connection {
public:
    virtual void connectTo(const QString& host, quint16 port) = 0;
    virtual bool isConnected() const = 0;
    virtual int localPort() const = 0;
    virtual QByteArray readAll() = 0;
    // Holds at most about `bytes` received bytes (0: no bound); while it
    // holds them it reads no more from the system, whose buffer then fills
    // and holds the peer back.
    virtual void setReadBufferSize(qint64 bytes) = 0;
    // Queues `bytes` behind earlier writes and sends what the system takes
    // now, without blocking.
    virtual void write(const QByteArray& bytes) = 0;
    // Hands what was written so far to the system.
    virtual void flush() = 0;
    // Low delay: no Nagle.
    virtual void setLowDelay() = 0;
    // Silences the events, aborts the connection and deletes this object
    // from the event loop.
    virtual void drop() = 0;

protected:
    ~Connection() = default;
};

// What a listener reports.
struct ListenerEvents {
    std::function<void()> newConnection;  // a peer waits to be taken
    std::function<void(int)> error;       // accepting failed, with its code
};

// Waits for peers on a port, on every address, taking one at a time.
class Listener {
public:
    // Starts listening (port 0: a free port); the error code, or 0.
    virtual int listen(quint16 port) = 0;
    virtual bool isListening() const = 0;
    virtual int port() const = 0;
    // The next waiting peer, made a connection owned by `owner`; nullptr
    // when none waits.
    virtual Connection* next(QObject* owner, ConnectionEvents events) = 0;
    // Silences the events, stops listening (refusing the peers that wait)
    // and deletes this object from the event loop.
    virtual void drop() = 0;

protected:
    ~Listener() = default;
};

// What the module gives.
class Backend {
public:
    virtual ~Backend() = default;
    // An unconnected socket.
    virtual Connection* connection(QObject* owner, ConnectionEvents events) = 0;
    // A listener that does not listen yet.
    virtual Listener* listener(QObject* owner, ListenerEvents events) = 0;
    // The address of the machine's default interface, as
    // GetNetworkInterface reports it.
    virtual QString defaultIPAddress() = 0;
};

// The module's one entry point: extern "C" Backend* fw_net_backend().
inline constexpr const char* kBackendEntry = "fw_net_backend";

// The module; its default place is fw-net.so in the program's folder.
RuntimeModule& module();
// The backend, loading the module on the first call; nullptr when it cannot
// be loaded.
inline Backend* backend() { return module().get<Backend>(); }

}  // namespace fw::net
