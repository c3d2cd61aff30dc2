/*
 * Checks cropping of decoded bitmaps against a source whose bytes follow from their position.
 * Accepted rectangles are compared row by row with the source, including the padding behind each
 * row; rectangles that leave no pixels must come back as an error with a text.
 */
#include "imaging/operations/crop_bitmap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vantrel::imaging {
namespace {

// Neighbouring columns differ by 11, rows by 37 and channels by 1, modulo 256, so a shifted copy
// shows. Pixel (10, 20) starts with 110 + 740 = 850, stored as 82.
Bitmap numbered(std::int32_t width, std::int32_t height, int channels) {
  Bitmap b = Bitmap::create(width, height, channels).value();
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) b.row(y)[x * channels + c] = static_cast<std::uint8_t>(x * 11 + y * 37 + c);
  return b;
}

TEST(CropBitmap, CutsClippedRectanglesKeepingChannels) {
  for (int channels : {3, 4}) {
    const Bitmap source = numbered(50, 40, channels);
    // In a 50 x 40 source these become 30 x 20, 5 x 5 and the whole picture.
    for (const CropRect rect : {CropRect{10, 20, 30, 40}, CropRect{45, 0, 30, 5}, CropRect{0, 0, 50, 40}}) {
      SCOPED_TRACE(::testing::Message() << channels << " channels, " << rect.x << "," << rect.y);
      const auto cut = CropBitmap(source, rect);
      ASSERT_TRUE(cut) << cut.error();
      ASSERT_EQ(cut->channels(), channels);
      ASSERT_EQ(cut->width(), std::min(rect.width, 50 - rect.x));
      ASSERT_EQ(cut->height(), std::min(rect.height, 40 - rect.y));
      for (int y = 0; y < cut->height(); ++y) {
        EXPECT_EQ(0, std::memcmp(cut->row(y), source.row(rect.y + y) + rect.x * channels,
                                 static_cast<std::size_t>(cut->width()) * channels));
        // Bytes between the last pixel and the stride must be zero.
        for (std::size_t p = static_cast<std::size_t>(cut->width()) * channels; p < cut->stride(); ++p)
          EXPECT_EQ(cut->row(y)[p], 0);
      }
    }
  }
}

TEST(CropBitmap, RefusesRectanglesThatLeaveNoPixels) {
  const Bitmap source = numbered(50, 40, 3);
  // An offset equal to the width or height is refused, and a negative one is not clipped, although
  // -2 with width 5 would still reach columns 0 to 2.
  for (const CropRect rect : {CropRect{50, 0, 5, 5}, CropRect{0, 40, 5, 5}, CropRect{51, 0, 5, 5}, CropRect{0, 0, 0, 5},
                              CropRect{-2, 0, 5, 5}}) {
    const auto cut = CropBitmap(source, rect);
    EXPECT_FALSE(cut) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    if (!cut) {
      EXPECT_FALSE(cut.error().empty());
    }
  }
}

}  // namespace
}  // namespace vantrel::imaging
