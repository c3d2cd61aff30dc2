/*
 * Checks with a table of texts how typed input becomes a 32-bit number.
 */
#include <gtest/gtest.h>

#include "app/whole_number.h"

namespace vantrel::app {
namespace {

TEST(WholeNumberFromText, LeadingDigitsCountEverythingElseIsZero) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"150", 150},          {"", 0},
      {"abc", 0},            {"12px", 12},
      {"7.9", 7},            {"  42", 42},
      {"-5", -5},            {"+8", 8},
      {"-", 0},              {"99999999999", 2147483647},
      {"-99999999999", -2147483648}, {"１２", 0},  // full-width digits are no number
  };
  for (const auto& c : cases) EXPECT_EQ(WholeNumberFromText(QString::fromUtf8(c.text)), c.value) << c.text;
}

}  // namespace
}  // namespace vantrel::app
