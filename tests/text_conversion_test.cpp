// How console-variable text converts to int, float and bool, as the host documents it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "inprocess_host/support/TextConversion.h"

namespace {

// Each table row gives one text and the value expected from each of the three converters, and a
// single test runs all rows. Two further tests hold what a row cannot express: NaN, which equals
// nothing and so fails EXPECT_EQ, and a view that ends in the middle of a longer buffer.
struct Case {
  std::string text;
  std::int32_t asInt;
  float asFloat;
  bool asBool;
};

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Out-of-range numbers clamp as ints, while floats may round or become infinite: 2147483647 reads
// as 2147483648.0f. For numeric text the bool follows the truncated int, so "0.5" is false though
// its float is not zero. Spaces and tabs around a value are skipped, but a newline makes the text
// unconvertible.
const Case kCases[] = {
    // Integer text.
    {"0", 0, 0.0f, false},
    {"1", 1, 1.0f, true},
    {"2", 2, 2.0f, true},
    {"-500", -500, -500.0f, true},
    {"+7", 7, 7.0f, true},
    {"007", 7, 7.0f, true},
    {"  42\t", 42, 42.0f, true},
    {"2147483647", kIntMax, 2147483648.0f, true},
    {"2147483648", kIntMax, 2147483648.0f, true},
    {"-2147483648", kIntMin, -2147483648.0f, true},
    {"-2147483649", kIntMin, -2147483648.0f, true},
    {"99999999999999999999999", kIntMax, 1e23f, true},
    {"-99999999999999999999999", kIntMin, -1e23f, true},
    // Decimal text: ints truncate toward zero.
    {"2.9", 2, 2.9f, true},
    {"-2.9", -2, -2.9f, true},
    {"0.5", 0, 0.5f, false},
    {"-0.5", 0, -0.5f, false},
    {"1e3", 1000, 1000.0f, true},
    {".25", 0, 0.25f, false},
    {"1e39", kIntMax, kInf, true},
    {"-1e39", kIntMin, -kInf, true},
    {"inf", kIntMax, kInf, true},
    {"-infinity", kIntMin, -kInf, true},
    // Words.
    {"true", 0, 0.0f, true},
    {"TRUE", 0, 0.0f, true},
    {" True ", 0, 0.0f, true},
    {"false", 0, 0.0f, false},
    {"yes", 0, 0.0f, false},
    // Unconvertible text gives zero values.
    {"", 0, 0.0f, false},
    {"   ", 0, 0.0f, false},
    {"abc", 0, 0.0f, false},
    {"12abc", 0, 0.0f, false},
    {"1,5", 0, 0.0f, false},
    {"+", 0, 0.0f, false},
    {"-", 0, 0.0f, false},
    {"1 2", 0, 0.0f, false},
    {"\n5", 0, 0.0f, false},
    {"5\n", 0, 0.0f, false},
};

TEST(TextConversion, TableOfCases) {
  for (const Case& c : kCases) {
    // The trace puts the text into a failure message, which would otherwise show only the two
    // values that differ.
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(Velkor::textToInt(c.text), c.asInt);
    EXPECT_EQ(Velkor::textToFloat(c.text), c.asFloat);
    EXPECT_EQ(Velkor::textToBool(c.text), c.asBool);
  }
}

TEST(TextConversion, NanIsAFloatButZeroAsIntAndFalse) {
  EXPECT_TRUE(std::isnan(Velkor::textToFloat("nan")));
  EXPECT_EQ(Velkor::textToInt("nan"), 0);
  EXPECT_FALSE(Velkor::textToBool("nan"));
}

TEST(TextConversion, ReadsOnlyTheGivenView) {
  // A view into a longer buffer: the bytes after it must not take part.
  const std::string buffer = "12345";
  // The digits 345 follow the view directly with no terminator between, so a converter that read
  // on to the end of the string would return 12345.
  const std::string_view firstTwo(buffer.data(), 2);
  EXPECT_EQ(Velkor::textToInt(firstTwo), 12);
  EXPECT_EQ(Velkor::textToFloat(firstTwo), 12.0f);
}

}  // namespace
