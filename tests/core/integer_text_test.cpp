/*
 * Checks that IntegerFromText reads signed decimal text and hexadecimal text with a "$", "0x" or
 * "0X" prefix into an int32_t, with spaces around the number allowed, and returns no value for any
 * other text.
 */
#include <gtest/gtest.h>

#include "core/integer_text.h"

namespace kavro {
namespace {

TEST(IntegerFromText, DecimalAndBothHexadecimalPrefixes) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // The eight-digit "$FFFFFFFF" reads as its 32-bit pattern, -1, while the nine-digit "$123456789"
  // and decimal text past the int32_t range are refused below.
  const Case cases[] = {
      {"32", 32},
      {" 32 ", 32},
      {"-7", -7},
      {"+7", 7},
      {"$20", 0x20},
      {"$ff", 255},
      {"0x4F", 0x4F},
      {"0X4f", 0x4F},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"007", 7},
  };
  for (const Case& c : cases) {
    const auto value = IntegerFromText(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
  }
}

TEST(IntegerFromText, TextThatIsNoWholeNumberIsRefused) {
  for (const char* text : {"", " ", "Edit1", "12a", "1 2", "0x", "$", "$123456789", "3.5",
                           "2147483648", "-2147483649", "--1", "0b101", "x20"})
    EXPECT_EQ(IntegerFromText(text), std::nullopt) << "'" << text << "'";
  // The refusal message quotes the text exactly as it was given.
  EXPECT_EQ(NotAnIntegerText("Edit1"), "'Edit1' is not a valid integer value");
}

} // namespace
} // namespace kavro
