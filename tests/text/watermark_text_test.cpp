#include "text/watermark_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "text/gui_application.h"

namespace vantrel::text {
namespace {

constexpr std::size_t kStride = kWatermarkWidth * 3;  // 2064: no padding

class WatermarkTextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(EnsureGuiApplication()); }
};

using Pixel = std::array<std::uint8_t, 3>;  // blue, green, red

Pixel pixelAt(const Bytes& image, int x, int y) {
  const std::uint8_t* p = image.data() + 54 + (kWatermarkHeight - 1 - y) * kStride + 3 * x;
  return {p[0], p[1], p[2]};
}
bool isWhite(const Pixel& p) { return p == Pixel{255, 255, 255}; }

struct Ink {
  int count = 0, left = kWatermarkWidth, top = kWatermarkHeight, right = -1, bottom = -1;
};
Ink inkOf(const Bytes& image) {
  Ink ink;
  for (int y = 0; y < kWatermarkHeight; ++y)
    for (int x = 0; x < kWatermarkWidth; ++x)
      if (!isWhite(pixelAt(image, x, y))) {
        ++ink.count;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

WatermarkText text(std::string words, std::string font = "宋体", int points = 48, std::uint32_t colour = 0x0000FF) {
  return {std::move(words), std::move(font), points, colour};
}

TEST_F(WatermarkTextTest, IsA24BitBottomUpBmpOfTheWatermarkArea) {
  const Bytes image = RenderWatermarkImage(text("水印"));
  ASSERT_EQ(image.size(), 54 + kStride * kWatermarkHeight);
  auto field = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(image[at + i]) << (8 * i);
    return v;
  };
  EXPECT_EQ(image[0], 'B');
  EXPECT_EQ(image[1], 'M');
  EXPECT_EQ(field(2, 4), image.size());
  EXPECT_EQ(field(10, 4), 54u);
  EXPECT_EQ(field(14, 4), 40u);
  EXPECT_EQ(field(18, 4), 688u);
  EXPECT_EQ(field(22, 4), 264u);  // positive: bottom row first
  EXPECT_EQ(field(26, 2), 1u);
  EXPECT_EQ(field(28, 2), 24u);
  EXPECT_EQ(field(30, 4), 0u);
  // Anchored at the top-left corner: the text lies in the top rows, which a
  // bottom-up file stores last.
  const Ink ink = inkOf(image);
  EXPECT_LT(ink.left, 8);
  EXPECT_LT(ink.top, 32);  // 48 pt is 64 px; the face leaves room above its glyphs
  EXPECT_LT(ink.bottom, 96);
  EXPECT_TRUE(isWhite(pixelAt(image, 687, 263)));
}

TEST_F(WatermarkTextTest, DrawsChineseTextInTheGivenWindowsColour) {
  const struct {
    std::uint32_t windows;  // 0x00BBGGRR
    Pixel stored;
  } colours[] = {{0x0000FF, {0, 0, 255}}, {0xFF0000, {255, 0, 0}}, {0x008000, {0, 128, 0}}, {0x123456, {0x12, 0x34, 0x56}}};
  for (const auto& c : colours) {
    SCOPED_TRACE(c.windows);
    const Bytes image = RenderWatermarkImage(text("水印文字", "黑体", 48, c.windows));
    int exact = 0, ink = 0;
    for (int y = 0; y < kWatermarkHeight; ++y)
      for (int x = 0; x < kWatermarkWidth; ++x) {
        const Pixel p = pixelAt(image, x, y);
        if (isWhite(p)) continue;
        ++ink;
        exact += p == c.stored;
        // Glyph edges blend the colour with white, never another hue.
        for (int i = 0; i < 3; ++i) ASSERT_GE(p[i], c.stored[i]) << x << "," << y;
      }
    EXPECT_GT(ink, 2000);
    EXPECT_GT(exact, ink / 3);  // stroke interiors are exactly the colour
  }
}

TEST_F(WatermarkTextTest, MapsTheWindowsChineseFaceNamesToSongAndHei) {
  const std::string words = "水印文字 Vantrel 2024";
  const Bytes song = RenderWatermarkImage(text(words, "宋体"));
  const Bytes hei = RenderWatermarkImage(text(words, "黑体"));
  EXPECT_NE(song, hei);
  EXPECT_EQ(song, RenderWatermarkImage(text(words, "Noto Serif CJK SC")));
  EXPECT_EQ(hei, RenderWatermarkImage(text(words, "Noto Sans CJK SC")));
  // A face that does not exist draws Simplified Chinese shapes whatever the
  // locale (骨 and 直 differ from their Japanese forms).
  EXPECT_EQ(RenderWatermarkImage(text("骨直", "No Such Face")), RenderWatermarkImage(text("骨直", "Noto Sans CJK SC")));
}

TEST_F(WatermarkTextTest, SizesPointsAtNinetySixDotsPerInch) {
  // 国 fills most of its em square: about 16 px at 12 pt, twice that at 24 pt.
  const Ink twelve = inkOf(RenderWatermarkImage(text("国", "黑体", 12)));
  const Ink twentyFour = inkOf(RenderWatermarkImage(text("国", "黑体", 24)));
  const int small = twelve.bottom - twelve.top + 1;
  const int large = twentyFour.bottom - twentyFour.top + 1;
  EXPECT_GE(small, 12);
  EXPECT_LE(small, 16);
  EXPECT_NEAR(large, 2 * small, 3);
}

TEST_F(WatermarkTextTest, GivesPureWhiteWhenNothingShows) {
  for (const WatermarkText& blank : {text(""), text("水印", "宋体", 48, 0xFFFFFF), text("水印", "宋体", 0)}) {
    const Bytes image = RenderWatermarkImage(blank);
    ASSERT_EQ(image.size(), 54 + kStride * kWatermarkHeight);
    EXPECT_EQ(inkOf(image).count, 0) << blank.text << " " << blank.pointSize;
  }
}

TEST_F(WatermarkTextTest, CutsTextThatDoesNotFit) {
  const Ink ink = inkOf(RenderWatermarkImage(text("很长很长的水印文字很长很长的水印文字", "宋体", 120)));
  EXPECT_EQ(ink.right, kWatermarkWidth - 1);
  EXPECT_LT(ink.left, 10);
}

}  // namespace
}  // namespace vantrel::text
