#include "imaging/colour/colour_names.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel::imaging {
namespace {

TEST(ColourNames, CssNamesInAnyCaseWhereX11SaysOtherwiseToo) {
  const struct {
    const char* name;
    std::uint32_t rgb;
  } cases[] = {
      {"red", 0xFF0000}, {"navy", 0x000080}, {"NAVY", 0x000080}, {"RebeccaPurple", 0x663399},
      // X11 gives these other values (grey #BEBEBE, green #00FF00, maroon #B03060, purple #A020F0).
      {"gray", 0x808080}, {"grey", 0x808080}, {"green", 0x008000}, {"maroon", 0x800000}, {"purple", 0x800080},
      // Names X11 lacks, and both spellings of a grey.
      {"lime", 0x00FF00}, {"teal", 0x008080}, {"crimson", 0xDC143C}, {"darkslategray", 0x2F4F4F},
      {"darkslategrey", 0x2F4F4F}, {"aliceblue", 0xF0F8FF}, {"yellowgreen", 0x9ACD32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ColourNamed(c.name), c.rgb);
  }
  for (const char* notOne : {"", "blurple", "light blue", "transparent", "grey50", "red ", "navyblue", "\xe7\xba\xa2"}) {
    SCOPED_TRACE(notOne);
    EXPECT_FALSE(ColourNamed(notOne));
  }
}

TEST(ColourNames, AMistypedNameFindsTheOneItWasMeantToBe) {
  const struct {
    const char* typed;
    std::optional<std::string_view> meant;
  } cases[] = {
      {"bleu", "blue"}, {"Navvy", "navy"}, {"ligthblue", "lightblue"}, {"redd", "red"}, {"grey50", "grey"},
      {"gren", std::nullopt},   // green and grey are as near
      {"xyzzy", std::nullopt},  // nothing near
      {"navy", std::nullopt},   // not mistyped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(NearestColourName(c.typed), c.meant);
  }
}

TEST(ColourNames, TheTableIsSortedAndWhole) {
  const auto table = NamedColours();
  for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].name, table[i].name);
  // Every row is found through the lookup, so none hides behind a wrong order.
  for (const NamedColour& row : table) EXPECT_EQ(ColourNamed(row.name), row.rgb) << row.name;
  EXPECT_EQ(table.size(), 148u);  // CSS Color 4 names every one of these
}

TEST(ColourNames, EveryFormAUserWritesGivesTheWindowsValue) {
  const struct {
    const char* text;
    std::optional<std::uint32_t> value;  // 0x00BBGGRR
  } cases[] = {
      {"#FF0000", 0x0000FFu},  // red sits in the low byte
      {"#0000ff", 0xFF0000u},
      {"red", 0x0000FFu},
      {"Navy", 0x800000u},
      {"255", 255u},
      {"16777215", 0xFFFFFFu},
      {"16777216", std::nullopt},
      {"-1", std::nullopt},
      {"#FF00", std::nullopt},
      {"#FF00GG", std::nullopt},
      {"#FF00001", std::nullopt},
      {"", std::nullopt},
      {"12a", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseColourText(c.text), c.value);
  }
}

}  // namespace
}  // namespace vantrel::imaging
