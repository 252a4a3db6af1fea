#include "framesocket.h"

#include "core/errors.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QPointer>
#include <chrono>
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

constexpr qint64 kSliceNs = std::chrono::nanoseconds(kClientSliceTime).count();

}  // namespace

FrameSocket::FrameSocket(QObject* owner) : fw::TCPSocket(owner) {
    DataAvailable = [this] { onDataAvailable(); };
    setReadBufferSize(static_cast<qsizetype>(kClientReadAheadBytes));
    nextSlice_.setSingleShot(true);
    nextSlice_.setInterval(0);
    QObject::connect(&nextSlice_, &QTimer::timeout, this, [this] { fw::dispatch([this] { handleSlice(); }); });
}

void FrameSocket::sendCommand(const QString& command, const QString& data) {
    const std::string frame = protocol::encodeFrame(view(command.toUtf8()), view(data.toUtf8()));
    Write(QByteArray(frame.data(), static_cast<qsizetype>(frame.size())));
}

void FrameSocket::Close() {
    ++session_;
    reader_.reset();
    taken_.clear();
    read_ = 0;
    nextSlice_.stop();
    errorHeld_ = false;
    fw::TCPSocket::Close();
}

void FrameSocket::onDataAvailable() {
    // A slice that waits for its turn takes these bytes too, after the ones
    // before them.
    if (!nextSlice_.isActive()) handleSlice();
}

void FrameSocket::handleSlice() {
    // Locals, which outlive this socket should a handler destroy it.
    const QPointer<FrameSocket> alive(this);
    const quint64 session = session_;
    QElapsedTimer clock;
    clock.start();
    protocol::Frame frame;
    for (;;) {
        if (read_ == taken_.size()) {
            // Only now more from the socket: while bytes wait here, it
            // holds back what it has not taken from the system.
            taken_ = ReadAll();
            read_ = 0;
            if (taken_.isEmpty()) break;
        }
        if (clock.nsecsElapsed() >= kSliceNs) {
            nextSlice_.start();  // the event loop runs first
            return;
        }
        std::string_view in = view(taken_).substr(static_cast<std::size_t>(read_));
        const protocol::FrameReader::Step step = reader_.next(in, frame);
        read_ = taken_.size() - static_cast<qsizetype>(in.size());
        if (step == protocol::FrameReader::Step::refused) {
            closeWithError(fw::SocketError::Protocol);
            return;
        }
        if (step == protocol::FrameReader::Step::frame) {
            const QString command = fromUtf8(frame.command), data = fromUtf8(frame.data);
            // A copy: the handler may replace itself or destroy this socket.
            const auto handler = commandReceived;
            if (handler) fw::dispatch([&] { handler(command, data); });
            if (!alive || session_ != session) return;
        }
    }
    // Every frame received so far is handled.
    if (errorHeld_) {
        errorHeld_ = false;
        fw::TCPSocket::raiseError();
    }
}

void FrameSocket::raiseError() {
    if (nextSlice_.isActive()) {
        errorHeld_ = true;  // raised once the frames before it are handled
        return;
    }
    fw::TCPSocket::raiseError();
}

}  // namespace pelgrove
