#pragma once
// The move messages of direct play, as a codec on byte buffers: no sockets,
// no Qt. Each machine writes its own moves with the writers below and reads
// the other machine's with one MoveReader per connection; host and joiner
// speak the same messages (only the creature each one moves differs).
//
// Grammar of the stream (bytes; the markers are UTF-8 characters; messages
// follow one another with no header, length, separator or terminator):
//
//   stream    = *( junk message )
//   junk      = *OCTET                         ; bytes that form no message, skipped
//   message   = position / black-dot / white-dot / level-won
//   position  = "*" cell "*" "+" direction "+"  ; the sender stands on cell, facing direction
//   black-dot = COPY cell COPY "@3@"             ; the sender ate the black dot on cell
//   white-dot = EURO cell EURO INF direction INF POUND cell POUND "@2@"
//                                                ; the receiver's creature was sent to the first
//                                                ; cell, facing direction; the sender ate the
//                                                ; white dot on the second cell
//   level-won = PERMILLE "666" PERMILLE          ; the sender reached the goal
//   cell      = "0" / %x31-39 0*2DIGIT           ; canonical decimal, at most kMaxCellDigits digits
//   direction = DIGIT                            ; 1 left, 2 right, 3 up, 4 down
//   COPY = %xC2.A9 ("©")   EURO = %xE2.82.AC ("€")   INF = %xE2.88.9E ("∞")
//   POUND = %xC2.A3 ("£")  PERMILLE = %xE2.80.B0 ("‰")
//
// Reading. A message may begin at every "*", COPY, EURO or PERMILLE. A
// message cut between two reads waits for its rest; the reader holds at most
// the bytes of one incomplete message (fewer than kMaxMessageBytes), so its
// memory never grows, whatever arrives. Bytes that cannot become a message
// (a number with a sign, a blank, a leading zero or more than kMaxCellDigits
// digits, an unknown kind, two digits of direction, a missing field) are
// skipped up to the next byte that may begin one. A message that is whole but
// names a cell outside the inner board (the wall ring or beyond cell 436) is
// dropped whole. Every message handed out is therefore exactly what the
// writers below write for it, and the same stream gives the same messages
// however it is cut into reads.
//
// Direction codes: a direction is one decimal digit, and every digit is handed
// on as it came. 1 to 4 name a facing (isFacingCode); a message with any other
// digit is handed on too, so that the board can still make the move it
// carries (drawing the creature with no facing). The game itself only writes
// 1 to 4. A missing code, or one of two digits, makes no message.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelgrove::move {

// ---- Limits ----------------------------------------------------------------

// Digits of the largest cell number (436).
inline constexpr std::size_t kMaxCellDigits = 3;
// The longest message: a white-dot message with two three-digit cells.
inline constexpr std::size_t kMaxMessageBytes = 26;

// True for a cell inside the wall ring of the board: the only cells a
// message may name.
bool isInnerCell(int cell);
// True for the direction codes that name a facing: 1 left, 2 right, 3 up, 4 down.
constexpr bool isFacingCode(int direction) { return direction >= 1 && direction <= 4; }

// ---- Messages --------------------------------------------------------------

enum class MoveKind : std::uint8_t { position, blackDot, whiteDot, levelWon };

// One move message as typed values. A field that the kind does not carry
// holds -1 (cells) or 0 (direction).
struct MoveMessage {
    MoveKind kind = MoveKind::levelWon;
    int cell = -1;      // position: the sender's cell; whiteDot: the receiver's creature's new cell
    int direction = 0;  // position: the sender's facing; whiteDot: the receiver's creature's facing
    int dotCell = -1;   // blackDot, whiteDot: the cell of the dot the sender ate

    static MoveMessage position(int cell, int direction) { return {MoveKind::position, cell, direction, -1}; }
    static MoveMessage blackDot(int dotCell) { return {MoveKind::blackDot, -1, 0, dotCell}; }
    static MoveMessage whiteDot(int cell, int direction, int dotCell) {
        return {MoveKind::whiteDot, cell, direction, dotCell};
    }
    static MoveMessage levelWon() { return {MoveKind::levelWon, -1, 0, -1}; }

    bool operator==(const MoveMessage&) const = default;
};

// ---- Writer ----------------------------------------------------------------

// Appends the bytes of `message` to `out`: its numbers as decimal text, as
// given (the reader takes only inner cells and one-digit directions).
void appendMessage(std::string& out, const MoveMessage& message);
// The bytes of `message` alone, to be sent with one write.
std::string encodeMessage(const MoveMessage& message);

// ---- Reader ----------------------------------------------------------------

// The receive buffer of one connection: takes the bytes as they arrive, in
// any pieces, and hands out every whole message in order. A new connection
// takes a new reader.
class MoveReader {
public:
    // Pull form: takes bytes off the front of `in` until a message is whole
    // (true: `out` holds it, and `in` what follows it) or until `in` is used
    // up (false: `in` is empty; an incomplete message is kept for the next
    // call).
    bool next(std::string_view& in, MoveMessage& out);

    // Push form: reads all of `bytes` and calls sink(const MoveMessage&) for
    // each whole message, in order, synchronously.
    template <class Sink>
    void feed(std::string_view bytes, Sink&& sink) {
        MoveMessage message;
        while (next(bytes, message)) sink(message);
    }

    // The bytes of the last message handed out, as they came (empty before
    // the first): at most kMaxMessageBytes.
    std::string_view lastText() const { return {last_.data(), lastLength_}; }
    // Bytes of an incomplete message held for the next read.
    std::size_t pendingBytes() const { return pendingLength_; }

private:
    void keepText(std::string_view text);
    void dropPending(std::size_t count);

    std::array<char, kMaxMessageBytes> pending_{};
    std::array<char, kMaxMessageBytes> last_{};
    std::uint8_t pendingLength_ = 0;
    std::uint8_t lastLength_ = 0;
};

}  // namespace pelgrove::move
