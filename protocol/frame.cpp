/*
 * Writes and reads length-prefixed frames. Writing formats both lengths first, then appends head
 * and payload. Reading is a state machine that goes from marker to digit counts, lengths and body
 * and may pause after any byte: head_ and body_ keep what has arrived until the next call goes on
 * from there. A frame found whole in the caller's bytes is handed out as views of them, one that
 * came in pieces as views of body_, which the next call releases. A refusal ends reading until
 * reset().
 */
#include "protocol/frame.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace pelgrove::protocol {

namespace {

// The largest length that kMaxLengthDigits digits can write.
constexpr std::uint64_t kLargestFramable = 9'999'999'999ULL;

// Decimal text of n into buf; returns its digit count.
std::size_t decimal(char* buf, std::size_t n) {
    // Past this check the number has at most ten digits, so the conversion cannot run out of room
    // and its error code can be ignored.
    if (n > kLargestFramable) throw std::length_error("pelgrove::protocol: command or data too long for a frame");
    auto [end, ec] = std::to_chars(buf, buf + kMaxLengthDigits, n);
    (void)ec;
    return static_cast<std::size_t>(end - buf);
}

void appendCount(std::string& out, std::size_t digits) {
    // digits is 1..10: "001" .. "010".
    out.push_back('0');
    out.push_back(static_cast<char>('0' + digits / 10));
    out.push_back(static_cast<char>('0' + digits % 10));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Value of a three-character digit-count field, or -1 when it holds a non-digit.
int countField(const char* p) {
    if (!isDigit(p[0]) || !isDigit(p[1]) || !isDigit(p[2])) return -1;
    return (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
}

// Canonical decimal of n digits (n is 1..10, so the value fits 64 bits).
bool lengthField(const char* p, std::size_t n, std::uint64_t& value) {
    // A lone "0" passes, as empty data needs it; "05" does not, so each length has just one
    // spelling.
    if (n > 1 && p[0] == '0') return false;
    value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!isDigit(p[i])) return false;
        value = value * 10 + static_cast<std::uint64_t>(p[i] - '0');
    }
    return true;
}

}  // namespace

std::size_t frameSize(std::string_view command, std::string_view data) {
    char a[kMaxLengthDigits], b[kMaxLengthDigits];
    return kFrameHeadBytes + decimal(a, command.size()) + decimal(b, data.size()) + command.size() + data.size();
}

void appendFrame(std::string& out, std::string_view command, std::string_view data) {
    char len1[kMaxLengthDigits], len2[kMaxLengthDigits];
    // Both lengths are formatted before out is touched, so a length that cannot be framed throws
    // with out unchanged.
    const std::size_t n1 = decimal(len1, command.size());
    const std::size_t n2 = decimal(len2, data.size());
    out.reserve(out.size() + kFrameHeadBytes + n1 + n2 + command.size() + data.size());
    out.push_back(static_cast<char>(kMarker));
    appendCount(out, n1);
    appendCount(out, n2);
    out.append(len1, n1);
    out.append(len2, n2);
    out.append(command);
    out.append(data);
}

std::string encodeFrame(std::string_view command, std::string_view data) {
    std::string out;
    appendFrame(out, command, data);
    return out;
}

const char* describe(Refusal refusal) {
    switch (refusal) {
    case Refusal::none: return "no refusal";
    case Refusal::badDigitCount: return "a digit-count field that is not three decimal digits";
    case Refusal::digitCountOutOfRange: return "a digit count of 0 or above 10";
    case Refusal::badLength: return "a length that is not plain decimal digits";
    case Refusal::commandTooLong: return "a command above its cap";
    case Refusal::dataTooLong: return "data above its cap";
    }
    return "unknown refusal";
}

// The 1 is the marker, which is consumed but not stored. headLen_ keeps its value through the body
// state: with lengths "5" and "3" and 2 body bytes held, the sum is 1 + 8 + 2 = 11. A frame
// already handed out counts as 0, though body_ may still hold it.
std::size_t FrameReader::pendingBytes() const {
    switch (state_) {
    case State::marker: return 0;
    case State::counts:
    case State::lengths: return 1 + headLen_;
    case State::body: return 1 + headLen_ + body_.size();
    }
    return 0;
}

void FrameReader::reset() {
    state_ = State::marker;
    refusal_ = Refusal::none;
    headLen_ = 0;
    digits1_ = digits2_ = 0;
    length1_ = length2_ = 0;
    bodyDelivered_ = false;
    std::string().swap(body_);
}

void FrameReader::releaseBody() {
    // A buffer that held a large frame goes back to the heap, so that an idle
    // connection holds no more than a small one.
    constexpr std::size_t kKeep = 256;
    if (body_.capacity() > kKeep) std::string().swap(body_);
    else body_.clear();
    bodyDelivered_ = false;
}

FrameReader::Step FrameReader::next(std::string_view& in, Frame& out) {
    if (refusal_ != Refusal::none) return Step::refused;
    // The views handed out last may point into body_, so it is emptied only now, on the call that
    // ends their validity. It must be empty before the next body starts, since body_.empty() is
    // how the body state knows that nothing has been gathered yet.
    if (bodyDelivered_) releaseBody();
    for (;;) {
        switch (state_) {
        case State::marker: {
            const void* at = in.empty() ? nullptr : std::memchr(in.data(), kMarker, in.size());
            if (!at) {
                in = {};  // junk, dropped
                return Step::needMore;
            }
            in.remove_prefix(static_cast<std::size_t>(static_cast<const char*>(at) - in.data()) + 1);
            headLen_ = 0;
            state_ = State::counts;
            break;
        }
        case State::counts: {
            constexpr std::size_t need = 2 * kCountFieldWidth;
            // Fields split between reads continue where they ended: with 4 bytes held, at most 2
            // more are taken.
            const std::size_t take = std::min(need - headLen_, in.size());
            if (take) std::memcpy(head_ + headLen_, in.data(), take);
            headLen_ = static_cast<std::uint8_t>(headLen_ + take);
            in.remove_prefix(take);
            if (headLen_ < need) return Step::needMore;
            const int d1 = countField(head_);
            const int d2 = countField(head_ + kCountFieldWidth);
            if (d1 < 0 || d2 < 0) return refuse(Refusal::badDigitCount);
            if (d1 == 0 || d2 == 0 || d1 > static_cast<int>(kMaxLengthDigits) || d2 > static_cast<int>(kMaxLengthDigits))
                return refuse(Refusal::digitCountOutOfRange);
            digits1_ = static_cast<std::uint8_t>(d1);
            digits2_ = static_cast<std::uint8_t>(d2);
            state_ = State::lengths;
            break;
        }
        case State::lengths: {
            // headLen_ goes on from the 6 count bytes, so need includes them. With both counts at
            // most ten, as checked before, it is at most 6 + 20 = 26, the size of head_.
            const std::size_t need = 2 * kCountFieldWidth + digits1_ + digits2_;
            const std::size_t take = std::min(need - headLen_, in.size());
            if (take) std::memcpy(head_ + headLen_, in.data(), take);
            headLen_ = static_cast<std::uint8_t>(headLen_ + take);
            in.remove_prefix(take);
            if (headLen_ < need) return Step::needMore;
            std::uint64_t l1 = 0, l2 = 0;
            const char* p = head_ + 2 * kCountFieldWidth;
            if (!lengthField(p, digits1_, l1) || !lengthField(p + digits1_, digits2_, l2))
                return refuse(Refusal::badLength);
            // The comparison is made on 64-bit values, before the casts to size_t, so a large
            // length cannot shrink to an allowed one.
            if (l1 > caps_.command) return refuse(Refusal::commandTooLong);
            if (l2 > caps_.data) return refuse(Refusal::dataTooLong);
            length1_ = static_cast<std::size_t>(l1);
            length2_ = static_cast<std::size_t>(l2);
            state_ = State::body;
            break;
        }
        case State::body: {
            const std::size_t total = length1_ + length2_;
            // This also holds for two lengths of 0, so an empty frame completes without further
            // input.
            if (body_.empty() && in.size() >= total) {
                // The whole frame is in the caller's bytes: no copy.
                out.command = in.substr(0, length1_);
                out.data = in.substr(length1_, length2_);
                in.remove_prefix(total);
                state_ = State::marker;
                return Step::frame;
            }
            if (body_.empty()) body_.reserve(total);  // total is within the caps
            // Taking no more than is missing leaves the bytes of the next frame in the input.
            const std::size_t take = std::min(total - body_.size(), in.size());
            if (take) body_.append(in.data(), take);
            in.remove_prefix(take);
            if (body_.size() < total) return Step::needMore;
            out.command = std::string_view(body_).substr(0, length1_);
            out.data = std::string_view(body_).substr(length1_, length2_);
            state_ = State::marker;
            // Without this flag the next call would find body_ still filled and take the old bytes
            // for part of the new frame.
            bodyDelivered_ = true;
            return Step::frame;
        }
        }
    }
}

}  // namespace pelgrove::protocol
