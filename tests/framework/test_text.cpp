/*
 * Checks the text and number helpers of core/text.h with fixed inputs and expected results, partly
 * in tables of cases. The tests share no state and can run in any order.
 */
#include "core/text.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace fw;

TEST(Val, ReadsTheNumberATextBeginsWith) {
    struct Case { const char* text; double expected; };
    // Leading spaces and tabs are skipped but a line feed is not, a sign must touch its digits,
    // and exponents are not read: "1e3" stops at the e and gives 1.
    const Case cases[] = {
        {"", 0},          {"abc", 0},        {"12", 12},       {"  42x", 42},
        {"\t7", 7},       {"-3", -3},        {"+5", 5},        {"2763abc", 2763},
        {"12.5", 12.5},   {".5", 0.5},       {"-", 0},         {"- 3", 0},
        {"3 4", 3},       {"007", 7},        {"1e3", 1},       {"\n5", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(ToInteger, TruncatesTowardZeroAndClamps) {
    EXPECT_EQ(toInteger(411.99), 411);
    EXPECT_EQ(toInteger(-2.7), -2);
    EXPECT_EQ(toInteger(1e12), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(toInteger(-1e12), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(toInteger(std::nan("")), 0);
    // Infinity is not clamped like a large finite number but gives 0, as NaN does.
    EXPECT_EQ(toInteger(INFINITY), 0);
}

TEST(Str, WritesDecimalDigits) {
    EXPECT_EQ(Str(0), "0");
    EXPECT_EQ(Str(2763), "2763");
    EXPECT_EQ(Str(-12), "-12");
}

TEST(Fields, CountAndPickOnOneCharacterAndMultiByteSeparators) {
    struct Case { const char* text; const char* sep; int count; int n; const char* field; };
    // Fields are numbered from 1, and a number outside the range gives an empty text. The count is
    // the separators plus one, except that an empty text has none: "x@@y" has three fields, the
    // middle one empty.
    const Case cases[] = {
        {"", ",", 0, 1, ""},
        {"a", ",", 1, 1, "a"},
        {"a,b,c", ",", 3, 2, "b"},
        {"a,b,c", ",", 3, 3, "c"},
        {"a,b,c", ",", 3, 4, ""},
        {"a,b,c", ",", 3, 0, ""},
        {",", ",", 2, 1, ""},
        {"1,2,$44$#Name#", "$", 3, 2, "44"},
        {"1,2,$44$#Name#", "#", 3, 2, "Name"},
        {"\u2030666\u2030", "\u2030", 3, 2, "666"},
        {"x@@y", "@", 3, 3, "y"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text), sep = QString::fromUtf8(c.sep);
        EXPECT_EQ(CountFields(text, sep), c.count) << c.text;
        EXPECT_EQ(NthField(text, sep, c.n), QString::fromUtf8(c.field)) << c.text << " field " << c.n;
    }
}

TEST(Chr, GivesTheCharacterOfACode) {
    EXPECT_EQ(Chr(13), QString("\r"));
    EXPECT_EQ(Chr(28).at(0).unicode(), 28);
    EXPECT_EQ(Chr(0x2030), QString::fromUtf8("\u2030"));
}

TEST(SameText, IgnoresLetterCase) {
    EXPECT_TRUE(sameText("a", "A"));
    EXPECT_TRUE(sameText("W", "w"));
    EXPECT_FALSE(sameText("a", "d"));
}
