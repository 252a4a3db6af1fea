#pragma once
// What the server does to texts that clients send before it passes them on,
// so that no client can forge rows of another client's lists: the lists
// split on CR and TAB, private messages on NUL.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelgrove::lobbyserver {

enum class Breaks : std::uint8_t {
    replace,  // CR, LF and TAB become a space too (nicknames, rows, chat lines)
    keep,     // CR, LF and TAB stay (the text of a private message)
};

// The text as valid UTF-8 of at most maxBytes bytes:
//  - every byte that does not begin a valid UTF-8 sequence becomes '?'
//    (overlong forms, surrogates and code points above U+10FFFF included);
//  - control characters (U+0000..U+001F, U+007F..U+009F) and the line and
//    paragraph separators U+2028, U+2029 become a space, except CR, LF and
//    TAB under Breaks::keep;
//  - the result is cut at the last whole character that fits.
std::string cleanText(std::string_view text, std::size_t maxBytes, Breaks breaks = Breaks::replace);

// A user id as the protocol writes it: 1 to kMaxUserId in decimal, without
// sign, blank or leading zero. Anything else gives nothing.
std::optional<std::uint32_t> parseUserId(std::string_view text);

}  // namespace pelgrove::lobbyserver
