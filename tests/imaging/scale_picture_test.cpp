/*
 * Checks which source pixel ScalePicture copies to each place of the result. Most tests scale a
 * picture whose pixels hold their own coordinates, so reading a result pixel back tells where it
 * came from. Others cover alpha, row padding, refused sizes and a paletted BMP whose scaled result
 * is read again as a file.
 */
#include "imaging/operations/scale_picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "imaging/formats/bmp/bmp_codec.h"
#include "support/bmp_files.h"

namespace vantrel::imaging {
namespace {

// A 3-channel picture whose pixel (x, y) holds x in blue and green, y in red.
Bitmap numbered(std::int32_t width, std::int32_t height) {
  // Red has one byte for y, so rows are told apart only up to 256 of them; the tallest picture
  // here has 201. Columns have two bytes: x = 332 is stored as 76 in blue and 1 in green.
  Bitmap b = Bitmap::create(width, height).value();
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint8_t* p = b.row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(x >> 8);
      p[2] = static_cast<std::uint8_t>(y);
    }
  return b;
}

// Puts the column together again from its low and high byte: 76 | (1 << 8) = 332. Both readers
// step 3 bytes a pixel, so they are for 3-channel results only.
int sourceColumn(const Bitmap& b, int x, int y) { return b.row(y)[3 * x] | (b.row(y)[3 * x + 1] << 8); }
int sourceRow(const Bitmap& b, int x, int y) { return b.row(y)[3 * x + 2]; }

// columns must hold width entries and rows must hold height entries, since the test indexes them
// by destination position.
struct MappingCase {
  std::int32_t sourceWidth, sourceHeight, width, height;
  std::vector<int> columns;  // source column of each destination column
  std::vector<int> rows;     // source row of each destination row
};

// Destination i takes source (i + 1) x source size / destination size - 1, truncated toward zero.
// From 5 columns to 2 that is 1 x 2.5 - 1 = 1.5, so column 1, and 2 x 2.5 - 1 = 4, the last one.
TEST(ScalePicture, PicksTheRightAndLowerNeighbour) {
  const MappingCase cases[] = {
      {2, 1, 4, 2, {0, 0, 0, 1}, {0, 0}},            // 200 %: -0.5 truncates to 0
      {4, 2, 2, 1, {1, 3}, {1}},                     // halving takes columns 1 and 3
      {3, 3, 3, 3, {0, 1, 2}, {0, 1, 2}},            // same size: identity
      {5, 4, 2, 3, {1, 4}, {0, 1, 3}},               // 2.5 - 1 = 1.5 -> 1; 4/3 - 1 -> 0
      {1, 1, 3, 1, {0, 0, 0}, {0}},                  // one pixel stretched
      {10, 1, 3, 1, {2, 5, 9}, {0}},                 // 10/3 - 1 = 2.33, 20/3 - 1 = 5.67
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " -> " << c.width << "x" << c.height);
    const auto scaled = ScalePicture(numbered(c.sourceWidth, c.sourceHeight), c.width, c.height);
    ASSERT_TRUE(scaled) << scaled.error();
    ASSERT_EQ(scaled->width(), c.width);
    ASSERT_EQ(scaled->height(), c.height);
    EXPECT_EQ(scaled->channels(), 3);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        EXPECT_EQ(sourceColumn(scaled.value(), x, y), c.columns[x]) << x << "," << y;
        EXPECT_EQ(sourceRow(scaled.value(), x, y), c.rows[y]) << x << "," << y;
      }
  }
}

TEST(ScalePicture, HalvesAnOddSizedPictureAndEndsOnTheLastColumnAndRow) {
  // Integer arithmetic truncates 166.5 to 166 and 100.5 to 100, so neither ratio is exactly 2 and
  // the picks drift from every second pixel.
  const auto scaled = ScalePicture(numbered(333, 201), 333 * 50 / 100, 201 * 50 / 100);
  ASSERT_TRUE(scaled) << scaled.error();
  ASSERT_EQ(scaled->width(), 166);
  ASSERT_EQ(scaled->height(), 100);
  EXPECT_EQ(sourceColumn(scaled.value(), 0, 0), 1);     // 333/166 - 1 = 1.006
  EXPECT_EQ(sourceColumn(scaled.value(), 82, 0), 165);  // 83*333/166 - 1 = 165.5
  // 166 x 333 / 166 - 1 = 332: for the last destination column the width cancels out, which is why
  // the scale ends on the source's last column.
  EXPECT_EQ(sourceColumn(scaled.value(), 165, 0), 332);
  EXPECT_EQ(sourceRow(scaled.value(), 0, 0), 1);        // 201/100 - 1 = 1.01
  EXPECT_EQ(sourceRow(scaled.value(), 0, 99), 200);
}

TEST(ScalePicture, DistortsToAFixedSizeAndZeroesRowPadding) {
  const auto scaled = ScalePicture(numbered(400, 200), 101, 100);
  ASSERT_TRUE(scaled) << scaled.error();
  // 101 pixels x 3 bytes = 303, rounded up to a multiple of 4. Byte 303 is thus the one padding
  // byte of each row, and it must be zero because it is part of the file.
  EXPECT_EQ(scaled->stride(), 304u);
  for (int i = 0; i < scaled->height(); ++i) EXPECT_EQ(scaled->storedRow(i)[303], 0) << i;
  EXPECT_EQ(sourceColumn(scaled.value(), 100, 0), 399);
  EXPECT_EQ(sourceRow(scaled.value(), 0, 0), 1);
}

TEST(ScalePicture, KeepsTransparency) {
  Bitmap source = Bitmap::create(2, 1, 4).value();
  const std::uint8_t pixels[] = {10, 20, 30, 255, 10, 20, 30, 0};
  std::copy(std::begin(pixels), std::end(pixels), source.row(0));
  const auto scaled = ScalePicture(source, 4, 1);
  ASSERT_TRUE(scaled) << scaled.error();
  ASSERT_EQ(scaled->channels(), 4);
  // From 2 columns to 4 the picks are 0, 0, 0, 1, so three opaque pixels are followed by the clear
  // one. Alpha is copied with its pixel and not blended.
  const std::uint8_t kept[] = {10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 0};
  EXPECT_TRUE(std::equal(std::begin(kept), std::end(kept), scaled->row(0)));
}

TEST(ScalePicture, RefusesSizesWithoutPixelsOrBeyondTheLimit) {
  const Bitmap source = numbered(4, 4);
  // The last pair is positive on both sides but asks for 32768 x 32768, which is 2^30 pixels or 3
  // GiB at three bytes each.
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {5, -3}, {16384 * 2, 16384 * 2}}) {
    const auto scaled = ScalePicture(source, w, h);
    EXPECT_FALSE(scaled) << w << "x" << h;
    if (!scaled) {
      EXPECT_FALSE(scaled.error().empty());
    }
  }
}

TEST(ScalePicture, TurnsAPalettedBmpIntoA24BitBmpFile) {
  testing::RawBmpLayout layout;
  layout.width = 4;
  layout.height = 2;
  layout.bits = 8;
  // Palette indices run from 0 to 7 across the 4 x 2 picture, so each pixel has a colour of its
  // own.
  const Bytes paletted = testing::MakeRawBmp(layout, [](int x, int y) { return static_cast<std::uint32_t>(x + 4 * y); });
  const auto decoded = DecodeBmp(paletted);
  ASSERT_TRUE(decoded) << decoded.error();
  const auto scaled = ScalePicture(decoded.value(), 2, 1);
  ASSERT_TRUE(scaled) << scaled.error();
  // The result's file is a 24-bit BMP as it stands.
  auto bitmap = Bitmap::adopt(scaled->file());
  ASSERT_TRUE(bitmap) << bitmap.error();
  ASSERT_EQ(bitmap->channels(), 3);
  ASSERT_EQ(bitmap->width(), 2);
  // Columns 1 and 3 of row 1; the raw builder's palette entry i is blue 3i, green 2i, red i.
  for (int x = 0; x < 2; ++x) {
    // Gives 5 for x = 0 and 7 for x = 1, so the colours are blue 15, green 10, red 5 and then 21,
    // 14, 7.
    const int index = 2 * x + 1 + 4;
    const std::uint8_t* p = bitmap->row(0) + 3 * x;
    EXPECT_EQ(p[0], 3 * index);
    EXPECT_EQ(p[1], 2 * index);
    EXPECT_EQ(p[2], index);
  }
  // An empty source is refused even when the size asked for is valid.
  EXPECT_FALSE(ScalePicture(Bitmap{}, 2, 1));
}

}  // namespace
}  // namespace vantrel::imaging
