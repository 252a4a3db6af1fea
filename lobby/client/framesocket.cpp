/*
 * Turns the bytes a TCP socket receives into lobby commands, and writes commands out as frames.
 * The constructor takes over the base socket's events; each DataAvailable drains the input in
 * onDataAvailable, where reader_ keeps a partial frame from one read to the next and
 * commandReceived gets the whole ones. Close raises session_ and resets reader_, and the read loop
 * compares session_ after each handler to learn that its connection has ended.
 */
#include "framesocket.h"

#include "core/errors.h"

#include <QByteArray>
#include <QPointer>
#include <string>
#include <string_view>

namespace pelgrove {

namespace {

QString fromUtf8(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Borrows the bytes: the view must not outlive the array. The temporaries in sendCommand last
// until encodeFrame has returned its own string.
std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

FrameSocket::FrameSocket(QObject* owner) : fw::TCPSocket(owner) {
    Connected = [this] {
        const auto handler = connected;  // a copy: the handler may replace itself
        if (handler) handler();
    };
    DataAvailable = [this] { onDataAvailable(); };
}

void FrameSocket::sendCommand(const QString& command, const QString& data) {
    const std::string frame = protocol::encodeFrame(view(command.toUtf8()), view(data.toUtf8()));
    Write(QByteArray(frame.data(), static_cast<qsizetype>(frame.size())));
}

void FrameSocket::Close() {
    ++session_;
    reader_.reset();
    fw::TCPSocket::Close();
}

void FrameSocket::onDataAvailable() {
    // Locals, which outlive this socket should a handler destroy it.
    const QByteArray bytes = ReadAll();
    const QPointer<FrameSocket> alive(this);
    const quint64 session = session_;

    std::string_view in = view(bytes);
    protocol::Frame frame;
    for (;;) {
        switch (reader_.next(in, frame)) {
        case protocol::FrameReader::Step::frame: {
            const QString command = fromUtf8(frame.command), data = fromUtf8(frame.data);
            // A copy: the handler may replace itself or destroy this socket.
            const auto handler = commandReceived;
            if (handler) fw::dispatch([&] { handler(command, data); });
            // The order matters: session_ may be read only once alive shows that the socket still
            // exists.
            if (!alive || session_ != session) return;
            break;
        }
        case protocol::FrameReader::Step::needMore:
            return;
        case protocol::FrameReader::Step::refused:
            closeWithError(fw::SocketError::Protocol);
            return;
        }
    }
}

}  // namespace pelgrove
