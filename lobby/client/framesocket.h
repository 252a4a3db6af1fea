#pragma once
// The lobby connection's socket: a fw::TCPSocket that speaks command frames
// (protocol/frame.h). sendCommand writes one frame; the received stream
// is cut into frames, and commandReceived runs once per whole frame, in
// arrival order, however the frames were split or joined on the way.
//
//   idle --Connect--> connecting --up--> connected (Connected raised)
//   connected --frames--> commandReceived per frame
//   connected --a frame the reader refuses--> idle, Error with SocketError::Protocol
//   connected --peer closes / link lost--> idle, Error with SocketError::Lost
//   any --Close, Connect--> the reader starts afresh at the next marker
//
// Frames from the server are read with kFromServerCaps: a frame above them,
// a bad digit count or a bad length closes the connection before anything is
// allocated for the frame, and Error follows (LastErrorCode is
// SocketError::Protocol). Frames that came before it are still delivered.
//
// Command and data travel as bytes, UTF-8 text by agreement: they are handed
// on as QString decoded from UTF-8 (a byte that is not valid UTF-8 becomes
// U+FFFD) and written as their UTF-8 bytes; lengths count bytes.
//
// Each commandReceived runs through fw::dispatch: a handler that throws is
// reported, and the frames after it still arrive. A handler may call
// sendCommand, Close or Connect on this socket, or destroy it (with its owner
// window): no later frame of the old connection reaches a handler, and
// nothing here touches the socket after it is gone. The Connected and Error
// events are those of fw::TCPSocket, set by the owner; Error comes after
// every frame that arrived before the failure.
//
// Whatever the server sends, the event loop stays free: frames are handled
// in slices of kClientSliceTime, and after each slice the event loop runs
// (a zero timer) before the next one goes on where it stopped. While frames
// wait, the socket takes no more than kClientReadAheadBytes from the system,
// so a server that sends faster than they are handled is held
// back by TCP, and what the client holds stays bounded.

#include "core/tcpsocket.h"
#include "protocol/frame.h"

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstddef>
#include <functional>

namespace pelgrove {

// How the socket reads (its own tuning, not limits of the protocol):
// Time spent handling received frames before the event loop runs; then the
// handling goes on from where it stopped.
inline constexpr std::chrono::milliseconds kClientSliceTime{4};
// Received bytes taken from the system ahead of their handling: while about
// this many wait, no more are read, so that what the client holds stays
// bounded whatever the server sends (the server's output queue then fills
// and the server deals with a slow reader).
inline constexpr std::size_t kClientReadAheadBytes = 256 * 1024;

class FrameSocket : public fw::TCPSocket {
public:
    explicit FrameSocket(QObject* owner = nullptr);

    // Writes the frame of `command` and `data`; nothing is sent when no
    // connection is up (trouble shows only as the Error event). The server
    // closes the connection on a frame above kFromClientCaps (limits.h).
    void sendCommand(const QString& command, const QString& data);

    // Also drops a partly read frame.
    void Close() override;

    // Raised once per whole frame, with its command and data.
    std::function<void(const QString& command, const QString& data)> commandReceived;

private:
    // The socket's own event, which this class handles.
    using fw::TCPSocket::DataAvailable;

    void onDataAvailable();
    // Handles frames for one slice; goes on after the event loop has run
    // when more wait.
    void handleSlice();
    // Holds the Error back while frames that came before it wait.
    void raiseError() override;

    protocol::FrameReader reader_{protocol::kFromServerCaps};
    quint64 session_ = 0;  // counts Close calls; a frame of an older session is dropped
    QByteArray taken_;     // bytes taken from the socket; the reader has read taken_.left(read_)
    qsizetype read_ = 0;
    QTimer nextSlice_;     // a zero timer, active while frames wait
    bool errorHeld_ = false;
};

}  // namespace pelgrove
