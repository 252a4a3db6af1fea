#pragma once
// The command frame of the lobby connection, as a codec on byte
// buffers: no sockets, no Qt. The client's lobby socket and the lobby server
// both use it.
//
// Grammar of the stream (lengths count bytes; command and data are bytes,
// UTF-8 text by agreement; nothing inside a frame is escaped):
//
//   stream  = *( junk frame )
//   junk    = *( any byte but MARKER )        ; skipped between frames
//   frame   = MARKER d1 d2 len1 len2 command data
//   MARKER  = %xFC
//   d1, d2  = 3DIGIT                          ; "001" .. "010": digits of len1, len2
//   len1    = canonical decimal of |command|, d1 digits
//   len2    = canonical decimal of |data|, d2 digits
//   canonical decimal = "0" / %x31-39 *DIGIT  ; no sign, blank or leading zero
//
// The reader refuses (and stays refused until reset) a digit-count field that
// is not three decimal digits, a digit count of 0 or above kMaxLengthDigits, a
// length that is not canonical decimal, and a command or data longer than the
// reader's caps. Every length is checked against its cap before anything is
// allocated for the frame.

#include "protocol/limits.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace pelgrove::protocol {

// ---- Writer ----------------------------------------------------------------

// Bytes of the frame that carries `command` and `data`.
std::size_t frameSize(std::string_view command, std::string_view data);
// Appends that frame to `out`. A command or data of 10^10 bytes or more
// cannot be framed (std::length_error).
void appendFrame(std::string& out, std::string_view command, std::string_view data);
// The frame alone.
std::string encodeFrame(std::string_view command, std::string_view data);

// ---- Reader ----------------------------------------------------------------

// Why a reader refused its input.
enum class Refusal : std::uint8_t {
    none,
    badDigitCount,        // a digit-count field holds a non-digit
    digitCountOutOfRange, // a digit count of 0 or above kMaxLengthDigits
    badLength,            // a length field is not canonical decimal
    commandTooLong,       // the command length is above the command cap
    dataTooLong,          // the data length is above the data cap
};
// A short English description, for logs.
const char* describe(Refusal refusal);

// One frame taken off the stream. The views point into the bytes given to
// the reader or into the reader's own buffer: they stay valid until the next
// call of the reader (or until the caller's bytes change).
struct Frame {
    std::string_view command;
    std::string_view data;
};

class FrameReader {
public:
    enum class Step : std::uint8_t { frame, needMore, refused };
    enum class FeedResult : std::uint8_t { ok, stopped, refused };

    explicit FrameReader(FrameCaps caps = kFromClientCaps) : caps_(caps) {}

    // Pull form: takes bytes off the front of `in` until a frame is complete
    // (frame: `out` holds it), until `in` is used up without a complete frame
    // (needMore: `in` is empty and the partial frame is kept), or until the
    // input is refused (refused: nothing more is read, `in` is left as is).
    Step next(std::string_view& in, Frame& out);

    // Push form: reads all of `bytes` and calls sink(command, data) for each
    // complete frame, in order, synchronously. A sink may return bool: false
    // stops the reading at once (stopped), and the rest of `bytes` is not
    // read. ok: all bytes were read; refused: see refusal().
    template <class Sink>
    FeedResult feed(std::string_view bytes, Sink&& sink) {
        Frame frame;
        for (;;) {
            switch (next(bytes, frame)) {
            case Step::frame:
                if constexpr (std::is_void_v<std::invoke_result_t<Sink&, std::string_view, std::string_view>>) {
                    sink(frame.command, frame.data);
                } else if (!sink(frame.command, frame.data)) {
                    return FeedResult::stopped;
                }
                break;
            case Step::needMore:
                return FeedResult::ok;
            case Step::refused:
                return FeedResult::refused;
            }
        }
    }

    Refusal refusal() const { return refusal_; }
    bool refused() const { return refusal_ != Refusal::none; }
    // True between frames (waiting for a marker).
    bool atFrameBoundary() const { return state_ == State::marker; }
    // Bytes of an incomplete frame held by the reader.
    std::size_t pendingBytes() const;
    // Back to the marker state: drops a partial frame and a refusal.
    void reset();

private:
    enum class State : std::uint8_t { marker, counts, lengths, body };

    Step refuse(Refusal why) {
        refusal_ = why;
        return Step::refused;
    }
    void releaseBody();

    FrameCaps caps_;
    State state_ = State::marker;
    Refusal refusal_ = Refusal::none;
    bool bodyDelivered_ = false;       // body_ backs the frame handed out last
    std::uint8_t headLen_ = 0;          // bytes of head_ filled
    std::uint8_t digits1_ = 0, digits2_ = 0;
    std::size_t length1_ = 0, length2_ = 0;
    char head_[2 * kCountFieldWidth + 2 * kMaxLengthDigits] = {};
    std::string body_;                  // command and data of a frame that arrived in pieces
};

}  // namespace pelgrove::protocol
