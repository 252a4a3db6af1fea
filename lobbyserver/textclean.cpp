/*
 * Decodes client text one UTF-8 sequence at a time and rebuilds it within a byte limit, and parses
 * decimal user ids strictly. The cleaning loop asks the decoder for a length: 0 costs one input
 * byte and gives '?', any other length moves past the whole sequence. No state outlives a call.
 */
#include "lobbyserver/textclean.h"

#include "protocol/limits.h"

namespace pelgrove::lobbyserver {

namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at text[i] and its code point, or 0.
std::size_t sequence(std::string_view text, std::size_t i, char32_t& cp) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char b0 = at(0);
    const std::size_t left = text.size() - i;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;       // no overlong forms
        if (b0 == 0xED) hi = 0x9F;       // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;       // no overlong forms
        if (b0 == 0xF4) hi = 0x8F;       // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (left < n) return 0;
    // The length test above comes first because these reads could otherwise pass the end of the
    // text. Only the second byte has a narrowed range: E0 9F is refused, E0 A0 may go on.
    if (at(1) < lo || at(1) > hi) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if (!isContinuation(at(k))) return 0;
        cp = (cp << 6) | (at(k) & 0x3F);
    }
    return n;
}

bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029; }

}  // namespace

std::string cleanText(std::string_view text, std::size_t maxBytes, Breaks breaks) {
    std::string out;
    out.reserve(text.size() < maxBytes ? text.size() : maxBytes);
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const std::size_t n = sequence(text, i, cp);
        std::string_view piece;
        if (n == 0) {
            piece = "?";
            i += 1;
        } else if (isControl(cp)) {
            const bool kept = breaks == Breaks::keep && (cp == '\r' || cp == '\n' || cp == '\t');
            piece = kept ? text.substr(i, 1) : std::string_view(" ");
            i += n;
        } else {
            piece = text.substr(i, n);
            i += n;
        }
        // A piece goes in whole or ends the loop: with 2 bytes left, a three-byte character is
        // dropped together with all that follows it.
        if (out.size() + piece.size() > maxBytes) break;
        out.append(piece);
    }
    return out;
}

std::optional<std::uint32_t> parseUserId(std::string_view text) {
    if (text.empty() || text.size() > protocol::kMaxUserIdDigits || text[0] == '0') return std::nullopt;
    // Ten digits reach at most 9999999999, which fits 64 bits but not 32, so the range is checked
    // before the cast.
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > protocol::kMaxUserId) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace pelgrove::lobbyserver
