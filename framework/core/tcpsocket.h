#pragma once
// The framework's TCPSocket: one object that either listens for one peer or
// connects to an address, and then carries that one connection.
//
// States:  idle --Listen--> listening --peer--> connected
//          idle --Connect--> connecting --up--> connected
//          any  --Close--> idle (silent: no Error after a local close)
//          connected --peer closes / link lost--> idle, Error with code 102
// Listen accepts one peer and then stops listening. Events run on the event
// loop through fw::dispatch. The connection uses low delay (no Nagle).
// Qt's sockets are made by the first Listen or Connect: an idle socket holds
// none.
// Framework's own (PascalCase): TCPSocket, Port, Address, Listen, Connect, Close, IsConnected, IsListening, LastErrorCode, ReadAll, Write, Connected, DataAvailable, Error; setX sets X. Ours (camelCase): localPort, setReadBufferSize.

#include "windowpart.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace fw {

// Error codes of LastErrorCode; 102 is the one the program tests.
namespace SocketError {
constexpr int None = 0;
constexpr int Refused = 100;           // the peer refused the connection
constexpr int Other = 101;             // any other failure of the link
constexpr int Lost = 102;              // the connection was lost or closed by the peer
constexpr int HostNotFound = 103;      // the address could not be resolved
constexpr int AddressInUse = 105;      // the port is taken; Listen cannot proceed
constexpr int Timeout = 106;           // the peer did not answer in time
constexpr int BadAddress = 107;        // the address or the port is not valid
constexpr int Protocol = 108;          // the peer sent what the protocol refuses; the connection was closed
}  // namespace SocketError

class TCPSocket : public QObject, public WindowPart {
public:
    explicit TCPSocket(QObject* owner = nullptr);
    ~TCPSocket() override;

    int Port() const { return port_; }
    void setPort(int port) { port_ = port; }
    QString Address() const { return address_; }
    void setAddress(const QString& address) { address_ = address; }

    // Waits on Port for one peer (port 0: a free port, see localPort()).
    void Listen();
    // Connects to Address on Port.
    void Connect();
    // Ends a connection or a wait in any state; reports nothing. Listen and
    // Connect close first. A subclass that keeps state of the connection
    // resets it here and calls this.
    virtual void Close();

    bool IsConnected() const;
    bool IsListening() const;
    int LastErrorCode() const { return lastError_; }
    // The port the socket listens on or is connected from.
    int localPort() const;

    // Every byte received and not yet read.
    QByteArray ReadAll();
    // Bounds the bytes received and not yet read to about twice `bytes`:
    // while as many wait, the socket takes no more from the system, whose
    // own buffer then fills and holds the peer back; reading makes room
    // again. 0 (the default): no bound.
    void setReadBufferSize(qsizetype bytes);
    // Sends after the bytes of earlier writes; returns at once. Nothing is
    // sent when no connection is up.
    void Write(const QByteArray& bytes);
    void Write(const QString& text);

    std::function<void()> Connected;
    std::function<void()> DataAvailable;
    std::function<void()> Error;

    // A window's socket closes with it.
    void endWithWindow() override { Close(); }

protected:
    // Ends the connection as Close does, then raises Error with `code`: for a
    // subclass that refuses what the peer sent.
    void closeWithError(int code);
    // Runs the Error event. A subclass that has yet to handle bytes that came
    // before the failure may hold the event back and call this afterwards.
    virtual void raiseError();

private:
    // Takes `socket` as this object's connection and follows its signals.
    void adopt(QTcpSocket* socket);
    void fail(int code);
    void dropConnection();
    void accept();
    void linkUp();
    void receive();
    void takeReceived();  // moves what the connection holds into inbox_
    void stopListening();
    // Queues one of the three events; it is dropped if the socket is closed
    // before it runs.
    void post(std::function<void()> TCPSocket::*event);

    int port_ = 0;
    QString address_;
    int lastError_ = SocketError::None;
    QTcpServer* server_ = nullptr;
    QTcpSocket* socket_ = nullptr;
    bool established_ = false;   // socket_ carries a connection that was up
    quint64 generation_ = 0;     // counts local closes; stale events check it
    QByteArray inbox_;           // received and not yet read
    qsizetype readBufferSize_ = 0;
};

}  // namespace fw
