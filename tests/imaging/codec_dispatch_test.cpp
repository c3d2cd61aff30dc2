/*
 * Encodes pictures in each writable format and passes the bytes to DecodePicture and
 * ProbePictureSize, which are told no format and must recognise it from the content. One picture
 * checks size and likeness, another what becomes of transparency. The last test covers the
 * refusals: unknown bytes, format codes that cannot be written and empty pictures.
 */
#include <gtest/gtest.h>

#include <string>

#include "codec_test_pictures.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/format_table.h"

namespace vantrel::imaging {
namespace {

using testing::PixelAt;
using testing::Rgba;

// Heif is left out because the loops over this list start by encoding, which it does not support.
constexpr Format kAllFormats[] = {Format::Bmp, Format::Jpeg, Format::Gif, Format::Tiff, Format::Png};

std::string NameOf(Format format) { return std::string(ExtensionForFormat(format)); }

// Opaque left half, clear right half.
Bitmap HalfClear() {
  // The clear half is black underneath, so a codec that merely dropped the alpha would give black
  // instead of the expected white.
  Bitmap b = testing::MakeBitmap(64, 32, 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) testing::SetPixel(b, x, y, x < 32 ? Rgba{30, 90, 200, 255} : Rgba{0, 0, 0, 0});
  return b;
}

TEST(CodecDispatch, EveryFormatDecodesByContentWithItsSize) {
  const Bitmap source = testing::NaturalPicture(97, 61, 3);
  for (Format format : kAllFormats) {
    SCOPED_TRACE(NameOf(format));
    const Bytes encoded = testing::ValueOrFail(EncodePicture(source, format));
    auto size = ProbePictureSize(encoded);
    ASSERT_TRUE(size.ok()) << size.error();
    EXPECT_EQ(size->width, 97);
    EXPECT_EQ(size->height, 61);
    auto decoded = DecodePicture(encoded);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded->width(), 97);
    EXPECT_EQ(decoded->height(), 61);
    // A likeness threshold rather than equality, since JPEG is lossy and GIF holds at most 256
    // colours a frame.
    EXPECT_GE(testing::Psnr(source, decoded.value()), 28.0);
  }
}

TEST(CodecDispatch, TransparencyIsKeptWhereTheFormatCarriesItAndLaidOnWhiteElsewhere) {
  const Bitmap source = HalfClear();
  for (Format format : kAllFormats) {
    SCOPED_TRACE(NameOf(format));
    auto decoded = DecodePicture(testing::ValueOrFail(EncodePicture(source, format)));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    const bool carriesAlpha = format == Format::Png || format == Format::Tiff || format == Format::Gif;
    EXPECT_EQ(decoded->channels(), carriesAlpha ? 4 : 3);
    // The format table must agree with what the codecs really do.
    EXPECT_EQ(FindFormat(format)->holdsAlpha, carriesAlpha);
    // x = 50 is in the clear half and x = 10 in the opaque one, both well away from the edge at
    // 32, where JPEG may blur.
    const Rgba clear = PixelAt(decoded.value(), 50, 10);
    if (carriesAlpha) {
      // Only alpha is compared, as the colour under a clear pixel need not survive.
      EXPECT_EQ(clear[3], 0);
    } else {
      EXPECT_TRUE(testing::Near(clear, {255, 255, 255, 255}, 3));
    }
    EXPECT_TRUE(testing::Near(PixelAt(decoded.value(), 10, 10), {30, 90, 200, 255}, format == Format::Jpeg ? 12 : 0));
  }
}

TEST(CodecDispatch, UnknownBytesFormatsAndEmptyPicturesAreRefused) {
  const Bytes junk(200, 'q');
  EXPECT_FALSE(DecodePicture(junk).ok());
  EXPECT_FALSE(ProbePictureSize(junk).ok());
  EXPECT_FALSE(DecodePicture(Bytes{}).ok());
  const Bitmap picture = testing::NaturalPicture(8, 8);
  // The picture itself is valid, so the format code is the only ground for refusal.
  for (int code : {0, 10, -1}) EXPECT_FALSE(EncodePicture(picture, static_cast<Format>(code)).ok()) << code;
  // HEIF is read only.
  EXPECT_FALSE(EncodePicture(picture, Format::Heif).ok());
  for (Format format : kAllFormats) {
    auto refused = EncodePicture(Bitmap{}, format);
    EXPECT_FALSE(refused.ok()) << NameOf(format);
    EXPECT_FALSE(refused.error().empty());
  }
}

}  // namespace
}  // namespace vantrel::imaging
