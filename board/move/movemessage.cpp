#include "board/move/movemessage.h"

#include "board/level/geometry.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>

namespace pelgrove::move {

namespace {

constexpr std::string_view kCopyright = "\xC2\xA9";
constexpr std::string_view kEuro = "\xE2\x82\xAC";
constexpr std::string_view kInfinity = "\xE2\x88\x9E";
constexpr std::string_view kPound = "\xC2\xA3";
constexpr std::string_view kBlackDotKind = "@3@";
constexpr std::string_view kWhiteDotKind = "@2@";
constexpr std::string_view kLevelWon = "\xE2\x80\xB0" "666" "\xE2\x80\xB0";

static_assert(kMaxMessageBytes == 2 * kEuro.size() + 2 * kInfinity.size() + 2 * kPound.size() + kWhiteDotKind.size() +
                                      2 * kMaxCellDigits + 1,
              "the white-dot message with two three-digit cells is the longest");

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The first bytes of the four messages: "*", and the lead bytes of COPY,
// EURO and PERMILLE.
bool mayOpenMessage(char c) { return c == '*' || c == '\xC2' || c == '\xE2'; }

std::size_t nextOpening(std::string_view s, std::size_t from) {
    while (from < s.size() && !mayOpenMessage(s[from])) ++from;
    return from;
}

// A field: its marker, the number as decimal text, its marker again.
void appendField(std::string& out, std::string_view marker, int n) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out += marker;
    out.append(digits, end);
    out += marker;
}

// What the bytes at the front of a read make.
enum class Parse : std::uint8_t {
    message,    // a whole message
    dropped,    // a whole message that names a cell off the inner board
    needMore,   // the start of a message: the bytes so far fit, its rest has not come
    noMessage,  // bytes that cannot become a message
};

// Walks one message's grammar over the bytes at hand. It stops at the first
// byte that does not fit (noMessage) or at the end of the bytes (needMore),
// and never looks past either: so its verdict on a message does not depend
// on how the stream was cut.
class Cursor {
public:
    explicit Cursor(std::string_view in) : in_(in) {}

    Parse state() const { return state_; }
    std::size_t length() const { return at_; }

    void literal(std::string_view text) {
        if (state_ != Parse::message) return;
        const std::size_t n = std::min(text.size(), in_.size() - at_);
        if (std::memcmp(in_.data() + at_, text.data(), n) != 0) state_ = Parse::noMessage;
        else if (n < text.size()) state_ = Parse::needMore;
        at_ += n;
    }

    // A cell between two copies of its marker.
    int cellField(std::string_view marker) {
        literal(marker);
        const int cell = number();
        literal(marker);
        return cell;
    }

    // A direction digit between two copies of its marker.
    int directionField(std::string_view marker) {
        literal(marker);
        const int direction = digit();
        literal(marker);
        return direction;
    }

private:
    // A canonical decimal of at most kMaxCellDigits digits; the byte after it
    // must be at hand to tell that the number has ended.
    int number() {
        if (state_ != Parse::message) return -1;
        int value = 0;
        std::size_t digits = 0;
        for (; at_ < in_.size() && isDigit(in_[at_]); ++at_, ++digits) {
            if (digits == kMaxCellDigits || (digits == 1 && value == 0)) return fail(Parse::noMessage);
            value = value * 10 + (in_[at_] - '0');
        }
        if (at_ == in_.size()) return fail(Parse::needMore);
        if (digits == 0) return fail(Parse::noMessage);
        return value;
    }

    int digit() {
        if (state_ != Parse::message) return 0;
        if (at_ == in_.size()) return fail(Parse::needMore);
        if (!isDigit(in_[at_])) return fail(Parse::noMessage);
        return in_[at_++] - '0';
    }

    int fail(Parse why) {
        state_ = why;
        return -1;
    }

    std::string_view in_;
    std::size_t at_ = 0;
    Parse state_ = Parse::message;  // message: every byte so far fits
};

// Reads the message at the front of `in` (which begins with a byte that may
// open one). When it is whole, `length` is its size, and `out` is set unless
// it is dropped.
Parse parseMessage(std::string_view in, MoveMessage& out, std::size_t& length) {
    Cursor c(in);
    MoveMessage m;
    if (in[0] == '*') {
        const int cell = c.cellField("*");
        const int direction = c.directionField("+");
        m = MoveMessage::position(cell, direction);
    } else if (in[0] == kCopyright[0]) {
        const int dot = c.cellField(kCopyright);
        c.literal(kBlackDotKind);
        m = MoveMessage::blackDot(dot);
    } else if (in.size() > 1 && in[1] == kLevelWon[1]) {
        c.literal(kLevelWon);
        m = MoveMessage::levelWon();
    } else {
        const int cell = c.cellField(kEuro);
        const int direction = c.directionField(kInfinity);
        const int dot = c.cellField(kPound);
        c.literal(kWhiteDotKind);
        m = MoveMessage::whiteDot(cell, direction, dot);
    }
    if (c.state() != Parse::message) return c.state();
    length = c.length();
    const bool cellOk = m.cell == -1 || isInnerCell(m.cell);
    const bool dotOk = m.dotCell == -1 || isInnerCell(m.dotCell);
    if (!cellOk || !dotOk) return Parse::dropped;
    out = m;
    return Parse::message;
}

}  // namespace

bool isInnerCell(int cell) { return cell >= 0 && cell < board::kCells && !board::isBorderCell(cell); }

void appendMessage(std::string& out, const MoveMessage& message) {
    switch (message.kind) {
    case MoveKind::position:
        appendField(out, "*", message.cell);
        appendField(out, "+", message.direction);
        break;
    case MoveKind::blackDot:
        appendField(out, kCopyright, message.dotCell);
        out += kBlackDotKind;
        break;
    case MoveKind::whiteDot:
        appendField(out, kEuro, message.cell);
        appendField(out, kInfinity, message.direction);
        appendField(out, kPound, message.dotCell);
        out += kWhiteDotKind;
        break;
    case MoveKind::levelWon:
        out += kLevelWon;
        break;
    }
}

std::string encodeMessage(const MoveMessage& message) {
    std::string out;
    appendMessage(out, message);
    return out;
}

void MoveReader::keepText(std::string_view text) {
    std::memcpy(last_.data(), text.data(), text.size());
    lastLength_ = static_cast<std::uint8_t>(text.size());
}

void MoveReader::dropPending(std::size_t count) {
    const std::string_view held(pending_.data(), pendingLength_);
    const std::size_t from = nextOpening(held, count);
    std::memmove(pending_.data(), held.data() + from, held.size() - from);
    pendingLength_ = static_cast<std::uint8_t>(held.size() - from);
}

bool MoveReader::next(std::string_view& in, MoveMessage& out) {
    std::size_t length = 0;
    // A message begun in an earlier read: its bytes so far are held. Join
    // them with as many new bytes as a message can take, which decides it;
    // new bytes past what it takes stay in `in`.
    while (pendingLength_ > 0) {
        const std::size_t held = pendingLength_;
        const std::size_t taken = std::min(in.size(), pending_.size() - held);
        if (taken > 0) std::memcpy(pending_.data() + held, in.data(), taken);
        const std::string_view joined(pending_.data(), held + taken);
        const Parse parse = parseMessage(joined, out, length);
        if (parse == Parse::needMore) {
            assert(taken == in.size());
            pendingLength_ = static_cast<std::uint8_t>(joined.size());
            in = {};
            return false;
        }
        if (parse == Parse::noMessage) length = 1;
        if (parse == Parse::message) keepText(joined.substr(0, length));
        if (length < held) {
            dropPending(length);
        } else {
            in.remove_prefix(length - held);
            pendingLength_ = 0;
        }
        if (parse == Parse::message) return true;
    }
    // The new bytes themselves, read where they lie.
    for (;;) {
        in.remove_prefix(nextOpening(in, 0));
        if (in.empty()) return false;
        switch (parseMessage(in, out, length)) {
        case Parse::message:
            keepText(in.substr(0, length));
            in.remove_prefix(length);
            return true;
        case Parse::dropped: in.remove_prefix(length); break;
        case Parse::noMessage: in.remove_prefix(1); break;
        case Parse::needMore:
            assert(in.size() < kMaxMessageBytes);
            std::memcpy(pending_.data(), in.data(), in.size());
            pendingLength_ = static_cast<std::uint8_t>(in.size());
            in = {};
            return false;
        }
    }
}

}  // namespace pelgrove::move
