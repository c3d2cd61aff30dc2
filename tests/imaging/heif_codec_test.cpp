// HEIC files written by libheif's own encoder, read back: pixels close to the
// source, alpha, the primary image turned as its boxes say, metadata along.
#include <gtest/gtest.h>

#include <cstring>

#include "codec_test_pictures.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/heif/heif_codec.h"
#include "imaging/metadata/exif_orientation.h"
#include "metadata_test_support.h"
#include "support/heif_files.h"

namespace vantrel::imaging {
namespace {

using vantrel::testing::HeifPicture;
using vantrel::testing::WriteHeic;

// Pixels are appended row by row without padding, three or four bytes each, so alpha has to be set
// before the loop. Orientation and metadata keep their defaults for the caller to fill in.
HeifPicture FromBitmap(const Bitmap& b) {
  HeifPicture picture;
  picture.width = b.width();
  picture.height = b.height();
  picture.alpha = b.hasAlpha();
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      const auto p = testing::PixelAt(b, x, y);
      for (int c = 0; c < (picture.alpha ? 4 : 3); ++c) picture.pixels.push_back(static_cast<std::uint8_t>(p[c]));
    }
  return picture;
}

TEST(HeifCodec, ReadsColourAndAlphaCloseToWhatWasWritten) {
  for (int channels : {3, 4}) {
    const Bitmap source = testing::NaturalPicture(96, 64, channels);
    const Bytes file = WriteHeic(FromBitmap(source));
    ASSERT_FALSE(file.empty());
    auto size = ProbeHeif(file);
    ASSERT_TRUE(size) << size.error();
    EXPECT_EQ(size->width, 96);
    EXPECT_EQ(size->height, 64);
    auto decoded = DecodeHeif(file);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->channels(), channels);
    // The coding is lossy, so closeness is asked for, not equality.
    EXPECT_GE(testing::Psnr(decoded.value(), source), 34.0) << channels << " channels";
    if (channels == 4) {
      // The largest single alpha error is limited, because a few badly wrong pixels could vanish
      // in an average.
      int worst = 0;
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
          worst = std::max(worst, std::abs(testing::PixelAt(decoded.value(), x, y)[3] - testing::PixelAt(source, x, y)[3]));
      EXPECT_LE(worst, 12);
    }
  }
}

// Nothing tells DecodePicture the format; it has only the bytes to go by.
TEST(HeifCodec, DecodingByContentFindsHeic) {
  const Bytes file = WriteHeic(FromBitmap(testing::NaturalPicture(32, 32, 3)));
  auto decoded = DecodePicture(file);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->width(), 32);
}

// Quadrants of four colours, written with the boxes of every orientation:
// the picture comes back as a viewer shows it, and its EXIF then says 1.
TEST(HeifCodec, BoxesTurnThePictureAndTheExifThenSaysUpright) {
  Bitmap source = Bitmap::create(64, 32).value();
  const testing::Rgba colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  // The index counts quadrants row by row: pixel (40, 20) gives 1 * 2 + 1 = 3, white.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) testing::SetPixel(source, x, y, colours[(y / 16) * 2 + x / 32]);
  const Bytes cameraExif = DecodePicture(testing::MetadataFixture("camera.jpg"))->metadata().exif;
  // The EXIF says 6 whatever the boxes say. With boxes for orientation 1 the picture must
  // therefore come back unturned, which shows that the boxes decide; a decoder that obeyed both
  // would turn it twice.
  ASSERT_EQ(ExifOrientation(cameraExif), 6);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    HeifPicture picture = FromBitmap(source);
    picture.orientation = orientation;
    picture.exif = cameraExif;
    auto decoded = DecodeHeif(WriteHeic(picture));
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(ExifOrientation(decoded->metadata().exif), 1) << orientation;
    // Orientations 5 to 8 swap the sides, so 64x32 is shown as 32x64.
    const bool turned = orientation >= 5;
    ASSERT_EQ(decoded->width(), turned ? 32 : 64) << orientation;
    // Where each stored quadrant centre is shown.
    for (int q = 0; q < 4; ++q) {
      // Centres lie at least 8 pixels from a colour edge, away from where lossy coding blurs the
      // colours together.
      int x = (q % 2) * 32 + 16, y = (q / 2) * 16 + 8;
      const int w = 64, h = 32;
      int sx = x, sy = y;
      // Maps a stored point to where it is shown; orientation 1 needs no case, as sx and sy start
      // out equal to x and y. For orientation 6, the green centre (48, 8) goes to column 32 - 1 -
      // 8 = 23, row 48.
      switch (orientation) {
        case 2: sx = w - 1 - x; break;
        case 3: sx = w - 1 - x; sy = h - 1 - y; break;
        case 4: sy = h - 1 - y; break;
        case 5: sx = y; sy = x; break;
        case 6: sx = h - 1 - y; sy = x; break;
        case 7: sx = h - 1 - y; sy = w - 1 - x; break;
        case 8: sx = y; sy = w - 1 - x; break;
      }
      // The tolerance of 40 allows for coding loss but is far below the distance between the four
      // colours, so a wrong turn cannot pass.
      EXPECT_TRUE(testing::Near(testing::PixelAt(decoded.value(), sx, sy), colours[q], 40))
          << "orientation " << orientation << " quadrant " << q;
    }
  }
}

TEST(HeifCodec, MetadataBlocksComeAlong) {
  const Bitmap camera = DecodePicture(testing::MetadataFixture("camera.jpg")).value();
  HeifPicture picture = FromBitmap(camera);
  picture.exif = camera.metadata().exif;
  picture.xmp = camera.metadata().xmp;
  picture.icc = camera.metadata().icc;
  auto decoded = DecodeHeif(WriteHeic(picture));
  ASSERT_TRUE(decoded) << decoded.error();
  // The decoder sets the orientation to upright, so the expected EXIF is the camera's with the
  // same change made. XMP and ICC must come back byte for byte.
  Bytes upright = camera.metadata().exif;
  SetExifOrientationUpright(upright);
  EXPECT_EQ(decoded->metadata().exif, upright);
  EXPECT_EQ(decoded->metadata().xmp, camera.metadata().xmp);
  EXPECT_EQ(decoded->metadata().icc, camera.metadata().icc);
}

TEST(HeifCodec, DamagedFilesAreRefusedWithAReason) {
  const Bytes whole = WriteHeic(FromBitmap(testing::NaturalPicture(64, 48, 3)));
  // The last case lacks only 10 bytes: a nearly complete file must still be refused, not returned
  // as a partly filled picture.
  testing::ExpectRefusedWithReason(DecodeHeif, {
                                                   {"empty", {}},
                                                   {"first 30 bytes", testing::Prefix(whole, 30)},
                                                   {"first half", testing::Prefix(whole, whole.size() / 2)},
                                                   {"all but the last 10 bytes", testing::Prefix(whole, whole.size() - 10)},
                                               });
}

}  // namespace
}  // namespace vantrel::imaging
