#include "settings/gbk_text.h"

#include <gtest/gtest.h>

namespace vantrel::settings {
namespace {

TEST(GbkText, DecodesCodePage936AsWindowsDoes) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain ASCII=1", "plain ASCII=1"},
      {"\xd5\xe6\xbc\xd9", "真假"},
      {"\x80", "€"},                  // the one single-byte addition of code page 936
      {"\xa1\xa4", "·"},              // where GBK tables disagree, code page 936's choice
      {"\xc8\x41\xc8\x61", "華萢"},    // trail bytes that look like ASCII letters
      {"\xb0\x5d", "癩"},             // trail byte "]"
      {"\x81\x30\x8a\x39", "ñ"},      // GB18030 four-byte form, as this program writes it
  };
  for (const auto& [gbk, utf8] : cases) {
    const auto decoded = GbkToUtf8(gbk);
    ASSERT_TRUE(decoded.ok()) << utf8 << ": " << decoded.error();
    EXPECT_EQ(decoded.value(), utf8);
  }
}

TEST(GbkText, RefusesBytesThatAreNoGbk) {
  for (const std::string bad : {"\xff", "a\xd5", "\xd5\x20", "\xd5\x7f", "\x81\x30\x8a", "\x81\x30"}) {
    const auto decoded = GbkToUtf8(bad);
    EXPECT_FALSE(decoded.ok()) << "decoded " << ::testing::PrintToString(bad);
    if (!decoded.ok()) {
      EXPECT_FALSE(decoded.error().empty());
    }
  }
}

TEST(GbkText, EncodesWhatGbkLacksAsGb18030AndRefusesBrokenUtf8) {
  const auto mixed = Utf8ToGbk("真ñ😀€");
  ASSERT_TRUE(mixed.ok()) << mixed.error();
  EXPECT_EQ(mixed.value(), std::string("\xd5\xe6\x81\x30\x8a\x39\x94\x39\xfc\x36\x80"));

  for (const std::string bad : {"\xff", "\xe7\x9c", "\xc0\xaf", "a\xed\xa0\x80"})
    EXPECT_FALSE(Utf8ToGbk(bad).ok()) << ::testing::PrintToString(bad);
}

// Every two-byte code comes back as the same bytes, so a file written on
// Windows and rewritten here keeps its text. The one exception: A2E3, the
// GB18030 euro sign, is written back as code page 936's 0x80.
TEST(GbkText, EveryTwoByteCodeRoundTrips) {
  int decodedCodes = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      const auto text = GbkToUtf8(code);
      if (!text.ok()) continue;
      if (lead == 0xA2 && trail == 0xE3) {
        EXPECT_EQ(text.value(), "€");
        continue;
      }
      ++decodedCodes;
      const auto back = Utf8ToGbk(text.value());
      ASSERT_TRUE(back.ok()) << std::hex << lead << trail;
      EXPECT_EQ(back.value(), code) << std::hex << lead << " " << trail;
    }
  EXPECT_GT(decodedCodes, 21000);  // GBK defines 21886 codes, some areas unmapped here
}

}  // namespace
}  // namespace vantrel::settings
