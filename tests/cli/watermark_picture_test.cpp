// --image FILE: a picture with alpha is laid on by its alpha; one without keeps
// the colour key, white being see-through.
#include <gtest/gtest.h>

#include "cli/watermark_source.h"
#include "imaging/formats/codec.h"
#include "imaging/operations/watermark_compositor.h"
#include "support/temp_dir.h"

namespace vantrel::cli {
namespace {

// 6 x 4: a white centre in a black ring; with alpha, the ring is half
// transparent and the corners clear.
imaging::Bitmap logo(int channels) {
  imaging::Bitmap b = imaging::Bitmap::create(6, 4, channels).value();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      std::uint8_t* p = b.row(y) + static_cast<std::size_t>(x) * channels;
      const bool centre = x >= 2 && x < 4 && y >= 1 && y < 3;
      const bool corner = (x == 0 || x == 5) && (y == 0 || y == 3);
      p[0] = p[1] = p[2] = centre ? 255 : 0;
      if (channels == 4) p[3] = corner ? 0 : centre ? 255 : 128;
    }
  return b;
}

TEST(WatermarkPicture, AlphaIsBlendedAndOnlyAPictureWithoutAlphaKeepsTheWhiteKey) {
  vantrel::testing::TempDir dir;
  for (const int channels : {3, 4}) {
    SCOPED_TRACE(channels);
    const std::string path = dir.write("logo" + std::to_string(channels) + ".png",
                                       imaging::EncodePicture(logo(channels), imaging::Format::Png).value());
    auto loaded = LoadWatermarkPicture(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    auto prepared = imaging::PreparedWatermark::fromBmp(loaded.value());
    ASSERT_TRUE(prepared.ok()) << prepared.error();
    EXPECT_EQ(prepared->hasAlpha(), channels == 4);
    // On a grey photo: centre, ring and corner.
    imaging::Bitmap photo = imaging::Bitmap::create(6, 4, 3).value();
    std::fill(photo.pixels(), photo.pixels() + photo.pixelBytes(), 100);
    ASSERT_TRUE(imaging::CompositeWatermark(photo, prepared.value(), 0, 0));
    auto grey = [&](int x, int y) { return int(photo.row(y)[x * 3]); };
    EXPECT_EQ(grey(2, 1), channels == 4 ? 255 : 100);  // white: shown, or see-through by the key
    EXPECT_EQ(grey(1, 1), channels == 4 ? 50 : 0);     // half-black ring: (0 * 128 + 100 * 127) / 255
    EXPECT_EQ(grey(0, 0), channels == 4 ? 100 : 0);    // clear corner
  }
}

}  // namespace
}  // namespace vantrel::cli
