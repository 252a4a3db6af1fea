// The server's text rules: what becomes of a client's text before it is
// passed on, and which ids it reads.
#include "protocol/limits.h"
#include "lobbyserver/textclean.h"

#include <gtest/gtest.h>

using namespace pelgrove::lobbyserver;
using namespace std::string_literals;

namespace {

// Two tests run the server's text rules over samples: cleanText gets rows of input, byte limit,
// break mode and expected result, and parseUserId gets ids it must read or refuse.
struct Case {
    const char* name;
    std::string in;
    std::size_t max;
    Breaks breaks;
    std::string out;
};

TEST(CleanText, Table) {
    // Inputs holding a NUL carry the s suffix, since a plain literal would end at \0. The limit
    // counts bytes: "abc\xC3\xA9" is 5 bytes, so a limit of 4 leaves "abc" and not half a
    // character. A control character becomes one space however many bytes it has, a malformed byte
    // one question mark each.
    const std::vector<Case> table = {
        {"plain", "anna", 32, Breaks::replace, "anna"},
        {"separators", "a\rb\tc\nd\0e"s, 32, Breaks::replace, "a b c d e"},
        {"other controls", "a\x01\x1f\x7f" "b", 32, Breaks::replace, "a   b"},
        {"C1 control", "a\xC2\x85" "b", 32, Breaks::replace, "a b"},
        {"line separator", "a\xE2\x80\xA8" "b\xE2\x80\xA9", 32, Breaks::replace, "a b "},
        {"breaks kept", "a\rb\tc\nd\0e"s, 32, Breaks::keep, "a\rb\tc\nd e"},
        {"UTF-8 kept", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2", 32, Breaks::replace, "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2"},
        {"stray bytes", "a\xFF\xFC\x80" "b", 32, Breaks::replace, "a???b"},
        {"truncated sequence", "a\xE2\x82", 32, Breaks::replace, "a??"},
        {"overlong form", "\xC0\xAF\xE0\x80\xAF", 32, Breaks::replace, "?????"},
        {"surrogate", "\xED\xA0\x80", 32, Breaks::replace, "???"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 32, Breaks::replace, "????"},
        {"cut", "abcdef", 4, Breaks::replace, "abcd"},
        {"cut before a character that does not fit", "abc\xC3\xA9", 4, Breaks::replace, "abc"},
        {"cut after a whole character", "ab\xC3\xA9z", 4, Breaks::replace, "ab\xC3\xA9"},
        {"empty", "", 4, Breaks::replace, ""},
    };
    for (const auto& c : table) EXPECT_EQ(cleanText(c.in, c.max, c.breaks), c.out) << c.name;
}

TEST(ParseUserId, TakesOnlyCanonicalIdsInRange) {
    // 2147483647 is the largest id read. 99999999999 must not wrap, as its low 32 bits,
    // 1215752191, would pass for an id in range.
    EXPECT_EQ(parseUserId("1"), 1u);
    EXPECT_EQ(parseUserId("2147483647"), 2147483647u);
    for (const char* bad : {"", "0", "007", "-1", "+1", " 1", "1 ", "1x", "2147483648", "99999999999"})
        EXPECT_EQ(parseUserId(bad), std::nullopt) << bad;
}

}  // namespace
