#include "imaging/operations/watermark_compositor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/bmp_files.h"
#include "support/stamped_copy.h"

namespace vantrel::imaging {
namespace {

using testing::MakeRawBmp;
using testing::RawBmpLayout;

constexpr std::uint32_t kWhite = 0xFFFFFF;  // stored bytes FF FF FF

// Watermark pixel (x, y): white except a diagonal band and one near-white pixel.
std::uint32_t markPixel(int x, int y) {
  if (x == 1 && y == 0) return 0xFFFFFE;  // not the key: must be stamped
  return (x + y) % 3 == 0 ? 0x102030u + static_cast<std::uint32_t>(x * 16 + y) : kWhite;
}
std::uint32_t picturePixel(int x, int y) { return 0x400000u + static_cast<std::uint32_t>(x * 256 + y); }

Bytes bmp24(std::int32_t width, std::int32_t height, std::uint32_t (*value)(int, int), std::uint32_t headerSize = 40) {
  RawBmpLayout layout;
  layout.width = width;
  layout.height = height;
  layout.headerSize = headerSize;
  return MakeRawBmp(layout, [value](int x, int y) { return value(x, y); });
}

std::uint32_t pixelAt(const Bytes& bmp, int x, int y) {
  auto get = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(bmp[at + i]) << (8 * i);
    return v;
  };
  const auto width = static_cast<std::int32_t>(get(18, 4));
  const auto height = static_cast<std::int32_t>(get(22, 4));
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  return get(get(10, 4) + static_cast<std::size_t>(height - 1 - y) * stride + static_cast<std::size_t>(x) * 3, 3);
}

struct PlaceCase {
  std::int32_t pictureWidth, pictureHeight, left, top;
  int stamped;  // watermark pixels expected to show
};

TEST(CompositeWatermark, StampsEveryNonKeyPixelInsideThePictureAndNothingElse) {
  constexpr int kMarkWidth = 7, kMarkHeight = 5;
  const Bytes mark = bmp24(kMarkWidth, kMarkHeight, markPixel);
  const PlaceCase cases[] = {
      {20, 12, 3, 4, 13},    // wholly inside
      {20, 12, -5, -2, 13},  // negative offsets count as 0
      {20, 12, 17, 0, 6},    // right edge: 3 columns left
      {20, 12, 0, 9, 8},     // bottom edge: 3 rows left
      {20, 12, 20, 0, 0},    // left at the width: nothing
      {20, 12, 0, 12, 0},    // top at the height: nothing
      {4, 3, 0, 0, 5},       // picture smaller than the watermark: its top-left corner
      {4, 3, 2, 1, 2},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pictureWidth << "x" << c.pictureHeight << " at " << c.left << "," << c.top);
    const Bytes picture = bmp24(c.pictureWidth, c.pictureHeight, picturePixel);
    const auto result = testing::StampedCopy(picture, mark, c.left, c.top);
    ASSERT_TRUE(result) << result.error();
    ASSERT_EQ(result->size(), picture.size());
    const int x0 = std::max(c.left, 0), y0 = std::max(c.top, 0);
    int stamped = 0;
    for (int y = 0; y < c.pictureHeight; ++y)
      for (int x = 0; x < c.pictureWidth; ++x) {
        const int mx = x - x0, my = y - y0;
        const bool covered = mx >= 0 && my >= 0 && mx < kMarkWidth && my < kMarkHeight && markPixel(mx, my) != kWhite;
        stamped += covered;
        ASSERT_EQ(pixelAt(result.value(), x, y), covered ? markPixel(mx, my) : picturePixel(x, y)) << x << "," << y;
      }
    EXPECT_EQ(stamped, c.stamped);
  }
}

TEST(CompositeWatermark, KeepsHeadersPaddingAndTheInputs) {
  Bytes picture = bmp24(5, 4, picturePixel, 124);  // larger header, rows at 138, padding 0xAA
  picture[38] = 0x13;                               // horizontal resolution
  const Bytes before = picture;
  const Bytes mark = bmp24(7, 5, markPixel);
  const Bytes markBefore = mark;
  const auto result = testing::StampedCopy(picture, mark, 0, 0);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(picture, before);
  EXPECT_EQ(mark, markBefore);
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 138, result->begin()));
  for (int row = 0; row < 4; ++row) EXPECT_EQ(result.value()[138 + row * 16 + 15], 0xAA) << row;
  EXPECT_EQ(pixelAt(result.value(), 0, 0), markPixel(0, 0));
}

TEST(CompositeWatermark, LeavesPixelsOfAnyGivenKeyColourAlone) {
  // Key red (Windows layout 0x0000FF): stored as blue 0, green 0, red 255.
  const Bytes mark = bmp24(2, 1, [](int x, int) -> std::uint32_t { return x == 0 ? 0xFF0000u : 0xFFFFFFu; });
  const Bytes picture = bmp24(2, 1, picturePixel);
  const auto result = testing::StampedCopy(picture, mark, 0, 0, 0x0000FF);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(pixelAt(result.value(), 0, 0), picturePixel(0, 0));
  EXPECT_EQ(pixelAt(result.value(), 1, 0), 0xFFFFFFu);
}

TEST(CompositeWatermark, RefusesAnythingButSoundTwentyFourBitBmps) {
  const Bytes good = bmp24(4, 4, picturePixel);
  auto variant = [](int bits, std::int32_t height) {
    RawBmpLayout layout;
    layout.width = 4;
    layout.height = height;
    layout.bits = bits;
    return MakeRawBmp(layout, [](int, int) { return 0u; });
  };
  Bytes truncated = good;
  truncated.resize(truncated.size() - 1);
  Bytes hugeWidth = good;
  hugeWidth[21] = 0x7F;
  const std::array<Bytes, 6> bad = {variant(8, 4), variant(32, 4), variant(24, -4), truncated, hugeWidth, Bytes(20, 'B')};
  for (std::size_t i = 0; i < bad.size(); ++i) {
    EXPECT_FALSE(testing::StampedCopy(bad[i], good, 0, 0)) << "picture " << i;
    // A 32-bit watermark is one with alpha.
    if (i != 1) EXPECT_FALSE(testing::StampedCopy(good, bad[i], 0, 0)) << "watermark " << i;
  }
  EXPECT_TRUE(testing::StampedCopy(good, variant(32, 4), 0, 0));
}

TEST(StampWatermark, StampsADecodedPictureInPlaceLikeTheBytesForm) {
  const Bytes mark = bmp24(7, 5, markPixel);
  const auto prepared = PreparedWatermark::fromBmp(mark);
  ASSERT_TRUE(prepared) << prepared.error();
  Bitmap picture = Bitmap::adopt(bmp24(9, 6, picturePixel)).value();
  const Bytes original = picture.file();
  ASSERT_TRUE(CompositeWatermark(picture, prepared.value(), 4, 2));
  EXPECT_EQ(picture.file(), testing::StampedCopy(original, mark, 4, 2).value());

}

// Bitmap pixels as red, green, blue, alpha.
using Rgba = std::array<int, 4>;
Rgba rgbaAt(const Bitmap& b, int x, int y) {
  const std::uint8_t* p = b.row(y) + static_cast<std::size_t>(x) * b.channels();
  return {p[2], p[1], p[0], b.hasAlpha() ? p[3] : 255};
}
void setRgba(Bitmap& b, int x, int y, Rgba c) {
  std::uint8_t* p = b.row(y) + static_cast<std::size_t>(x) * b.channels();
  p[0] = static_cast<std::uint8_t>(c[2]), p[1] = static_cast<std::uint8_t>(c[1]), p[2] = static_cast<std::uint8_t>(c[0]);
  if (b.hasAlpha()) p[3] = static_cast<std::uint8_t>(c[3]);
}

// Straight-alpha "over" worked out in doubles: mark over picture.
Rgba overInDoubles(Rgba mark, Rgba picture) {
  const double a = mark[3] / 255.0, q = picture[3] / 255.0;
  const double alpha = a + q * (1 - a);
  Rgba out{};
  for (int c = 0; c < 3; ++c)
    out[c] = alpha == 0 ? 0 : static_cast<int>(std::lround((mark[c] * a + picture[c] * q * (1 - a)) / alpha));
  out[3] = static_cast<int>(std::lround(alpha * 255));
  return out;
}

// A watermark picture with alpha is laid on by its alpha, on pictures with and
// without alpha: white is no longer see-through, a half-black mark darkens.
TEST(StampWatermark, AWatermarkWithAlphaIsLaidOverByItsAlpha) {
  const Rgba marks[] = {{255, 255, 255, 255}, {0, 0, 0, 128}, {200, 10, 90, 1},  {30, 60, 250, 254},
                        {0, 0, 0, 0},         {255, 0, 0, 77},  {17, 99, 201, 200}, {255, 255, 255, 3}};
  const Rgba pictures[] = {{12, 140, 250, 255}, {90, 90, 90, 0}, {250, 5, 5, 128}, {0, 255, 30, 1}};
  Bitmap mark = Bitmap::create(8, 1, 4).value();
  for (int x = 0; x < 8; ++x) setRgba(mark, x, 0, marks[x]);
  const auto prepared = PreparedWatermark::fromBmp(mark.file());
  ASSERT_TRUE(prepared) << prepared.error();
  EXPECT_TRUE(prepared->hasAlpha());
  for (const int channels : {3, 4}) {
    for (const Rgba& under : pictures) {
      if (channels == 3 && under[3] != 255) continue;
      SCOPED_TRACE(std::to_string(channels) + " channels under " + std::to_string(under[0]) + "," +
                   std::to_string(under[3]));
      Bitmap picture = Bitmap::create(10, 3, channels).value();
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) setRgba(picture, x, y, under);
      ASSERT_TRUE(CompositeWatermark(picture, prepared.value(), 1, 1));
      for (int x = 0; x < 10; ++x) {
        const bool covered = x >= 1 && x < 9;
        // A clear mark pixel leaves the picture's pixel as it was.
        const Rgba want = covered && marks[x - 1][3] > 0 ? overInDoubles(marks[x - 1], under) : under;
        EXPECT_EQ(rgbaAt(picture, x, 1), want) << x;
        EXPECT_EQ(rgbaAt(picture, x, 0), under) << x;
      }
    }
  }
}

// Rows handed over a few at a time, top first and each band in its own
// memory, end up as the whole picture stamped at once: keyed and alpha marks,
// placed inside, across every edge, above and left of the picture.
TEST(StampWatermark, BandByBandEqualsTheWholePicture) {
  Bitmap alphaMark = Bitmap::create(7, 5, 4).value();
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) setRgba(alphaMark, x, y, {x * 30, y * 50, 90, (x + y) * 20});
  const Bytes marks[] = {bmp24(7, 5, markPixel), alphaMark.file()};
  const std::pair<int, int> corners[] = {{1, 1}, {5, 3}, {-3, -2}, {0, 4}, {2, 5}, {9, 0}};
  for (const Bytes& mark : marks) {
    const auto prepared = PreparedWatermark::fromBmp(mark);
    ASSERT_TRUE(prepared) << prepared.error();
    for (const auto& corner : corners)
      for (const int bandRows : {1, 2, 4, 6}) {
        SCOPED_TRACE(std::to_string(corner.first) + "," + std::to_string(corner.second) + " in bands of " +
                     std::to_string(bandRows));
        Bitmap whole = Bitmap::adopt(bmp24(9, 6, picturePixel)).value();
        Bitmap banded = whole;
        ASSERT_TRUE(CompositeWatermark(whole, prepared.value(), corner.first, corner.second));
        for (int top = 0; top < banded.height(); top += bandRows) {
          const int count = std::min(bandRows, banded.height() - top);
          std::vector<std::uint8_t> band(static_cast<std::size_t>(count) * 27);
          for (int i = 0; i < count; ++i) std::copy_n(banded.row(top + i), 27, band.data() + i * 27);
          prepared->stampRows({top, count, band.data(), 27}, 9, 6, corner.first, corner.second);
          for (int i = 0; i < count; ++i) std::copy_n(band.data() + i * 27, 27, banded.row(top + i));
        }
        EXPECT_EQ(banded.file(), whole.file());
      }
  }
}

// A watermark without alpha keeps the colour key on a picture with alpha too;
// its stamped pixels are opaque.
TEST(StampWatermark, AKeyedWatermarkOnAPictureWithAlphaStampsOpaquePixels) {
  const Bytes mark = bmp24(7, 5, markPixel);
  const auto prepared = PreparedWatermark::fromBmp(mark);
  ASSERT_TRUE(prepared) << prepared.error();
  Bitmap picture = Bitmap::create(9, 6, 4).value();  // clear black
  ASSERT_TRUE(CompositeWatermark(picture, prepared.value(), 2, 1));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) {
      const bool inside = x >= 2 && x < 9 && y >= 1 && y < 6;
      const std::uint32_t key = inside ? markPixel(x - 2, y - 1) : kWhite;
      const Rgba got = rgbaAt(picture, x, y);
      if (key == kWhite) {
        EXPECT_EQ(got, (Rgba{0, 0, 0, 0})) << x << "," << y;
      } else {
        EXPECT_EQ(got, (Rgba{int(key >> 16 & 255), int(key >> 8 & 255), int(key & 255), 255})) << x << "," << y;
      }
    }
}

}  // namespace
}  // namespace vantrel::imaging
