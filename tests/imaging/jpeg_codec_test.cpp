/*
 * Checks EncodeJpeg, DecodeJpeg and ProbeJpeg against one another and against two small JPEG files
 * kept as bytes. Most tests draw a bitmap, encode it, decode the result and compare pixels within
 * a tolerance, because JPEG is lossy and exact equality would not hold. The refusal tests start
 * from a good file and cut it, overwrite part of its scan or patch the frame header that
 * FrameSizeOffset finds, then expect an error. The byte arrays supply greyscale and CMYK input,
 * which the tests do not encode themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "codec_test_pictures.h"
#include "imaging/formats/jpeg/jpeg_codec.h"

namespace vantrel::imaging {
namespace {

using testing::NaturalPicture;
using testing::Near;
using testing::PixelAt;
using testing::Prefix;
using testing::Psnr;
using testing::Rgba;

// 16x16 greyscale JPEG, top half grey 50, bottom half grey 200
// (ImageMagick: two xc:gray fills, -colorspace Gray -quality 95).
const Bytes kGreyJpeg = {
  0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01,
  0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43,
  0x00, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02, 0x01, 0x01, 0x01, 0x02,
  0x02, 0x02, 0x02, 0x02, 0x04, 0x03, 0x02, 0x02, 0x02, 0x02, 0x05, 0x04,
  0x04, 0x03, 0x04, 0x06, 0x05, 0x06, 0x06, 0x06, 0x05, 0x06, 0x06, 0x06,
  0x07, 0x09, 0x08, 0x06, 0x07, 0x09, 0x07, 0x06, 0x06, 0x08, 0x0b, 0x08,
  0x09, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x06, 0x08, 0x0b, 0x0c, 0x0b, 0x0a,
  0x0c, 0x09, 0x0a, 0x0a, 0x0a, 0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x10,
  0x00, 0x10, 0x01, 0x01, 0x11, 0x00, 0xff, 0xc4, 0x00, 0x16, 0x00, 0x01,
  0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x09, 0x0a, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00,
  0x3f, 0x00, 0x98, 0xe3, 0x4b, 0x03, 0xff, 0xd9
};

// 16x16 Adobe CMYK JPEG, quadrants red, green / blue, white
// (ImageMagick: -colorspace CMYK -quality 95).
const Bytes kCmykJpeg = {
  0xff, 0xd8, 0xff, 0xee, 0x00, 0x0e, 0x41, 0x64, 0x6f, 0x62, 0x65, 0x00,
  0x64, 0x00, 0x00, 0x00, 0x00, 0x02, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x02,
  0x01, 0x01, 0x01, 0x01, 0x01, 0x02, 0x01, 0x01, 0x01, 0x02, 0x02, 0x02,
  0x02, 0x02, 0x04, 0x03, 0x02, 0x02, 0x02, 0x02, 0x05, 0x04, 0x04, 0x03,
  0x04, 0x06, 0x05, 0x06, 0x06, 0x06, 0x05, 0x06, 0x06, 0x06, 0x07, 0x09,
  0x08, 0x06, 0x07, 0x09, 0x07, 0x06, 0x06, 0x08, 0x0b, 0x08, 0x09, 0x0a,
  0x0a, 0x0a, 0x0a, 0x0a, 0x06, 0x08, 0x0b, 0x0c, 0x0b, 0x0a, 0x0c, 0x09,
  0x0a, 0x0a, 0x0a, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x02, 0x02, 0x02, 0x02,
  0x02, 0x02, 0x05, 0x03, 0x03, 0x05, 0x0a, 0x07, 0x06, 0x07, 0x0a, 0x0a,
  0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
  0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
  0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
  0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
  0xff, 0xc0, 0x00, 0x14, 0x08, 0x00, 0x10, 0x00, 0x10, 0x04, 0x01, 0x11,
  0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0x04, 0x11, 0x00, 0xff, 0xc4,
  0x00, 0x17, 0x00, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x08, 0x0a, 0xff,
  0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc4, 0x00,
  0x17, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0a, 0x08, 0x07, 0x09, 0xff, 0xc4,
  0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x0e,
  0x04, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x04, 0x00, 0x00, 0x3f, 0x00,
  0xd9, 0x8a, 0xb0, 0x7f, 0xd7, 0xf1, 0x35, 0xd5, 0x21, 0xd6, 0x0b, 0xc8,
  0x15, 0xee, 0x53, 0x8e, 0x1d, 0xc8, 0x01, 0x95, 0x8f, 0xff, 0xd9
};

Bytes EncodeOrFail(const Bitmap& picture, int quality = 90) {
  return testing::ValueOrFail(EncodeJpeg(picture, EncodeOptions{quality}));
}

// Offset of the frame header's height field (SOF0 marker + 5).
std::size_t FrameSizeOffset(const Bytes& jpeg) {
  // Starts after the two-byte start marker. From i come marker (2), segment length (2), precision
  // (1), height (2), width (2) and component count (1), so the count is at i + 9. The loop bound
  // keeps that byte inside the file, and callers may touch the returned offset + 0 to + 4. Only a
  // baseline header is matched; a progressive one has another marker.
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i + 5;
  // ASSERT macros need a void function, so this records the failure and returns. The caller then
  // carries on with offset 0, in a test that has already failed.
  ADD_FAILURE() << "no SOF0 segment";
  return 0;
}

TEST(JpegCodec, RoundTripKeepsSizeAndLooksLikeTheSource) {
  // The PSNR bar depends on area: 17x9 is 153 pixels and needs 30 dB, 333x211 is 70263 and needs
  // 40 dB. Three of the sizes are no multiple of 16 either way, so partly filled blocks at the
  // right and bottom edges are covered too.
  const std::pair<int, int> sizes[] = {{1, 1}, {17, 9}, {333, 211}, {640, 480}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Bitmap source = NaturalPicture(w, h);
    const Bytes jpeg = EncodeOrFail(source);
    ASSERT_GE(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);

    auto size = ProbeJpeg(jpeg);
    ASSERT_TRUE(size.ok()) << size.error();
    EXPECT_EQ(size->width, w);
    EXPECT_EQ(size->height, h);

    auto decoded = DecodeJpeg(jpeg);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded->width(), w);
    EXPECT_EQ(decoded->height(), h);
    EXPECT_EQ(decoded->channels(), 3);
    // Tiny pictures are all edge and noise; the quality bar is for photographs.
    EXPECT_GE(Psnr(source, decoded.value()), w * h >= 10000 ? 40.0 : 30.0);
  }
}

TEST(JpegCodec, DecodedRowsAreBottomUpBgr) {
  // Top half red, bottom half blue: a swapped channel order or row order shows at once.
  Bitmap source = testing::MakeBitmap(32, 32, 3);
  // SetPixel counts y from the top, while the bitmap stores the bottom row first. The colour
  // change at y = 16 falls on a 16-pixel block group edge, so red and blue do not share subsampled
  // colour values.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) testing::SetPixel(source, x, y, y < 16 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255});
  auto decoded = DecodeJpeg(EncodeOrFail(source));
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_TRUE(Near(PixelAt(decoded.value(), 5, 3), {255, 0, 0, 255}, 12));
  EXPECT_TRUE(Near(PixelAt(decoded.value(), 5, 28), {0, 0, 255, 255}, 12));
  // Stored row 0 is the bottom of the picture: blue first in memory, as B,G,R.
  EXPECT_GT(decoded->storedRow(0)[0], 240);
  EXPECT_LT(decoded->storedRow(0)[2], 15);
}

TEST(JpegCodec, QualityIsHonoured) {
  const Bitmap source = NaturalPicture(256, 256);
  const Bytes low = EncodeOrFail(source, 20);
  const Bytes high = EncodeOrFail(source, 98);
  EXPECT_LT(low.size(), high.size());
  auto lowDecoded = DecodeJpeg(low);
  auto highDecoded = DecodeJpeg(high);
  // value() is read from both results below, so a failed decode has to end the test here.
  ASSERT_TRUE(lowDecoded.ok() && highDecoded.ok());
  // The finer file must win by more than 3 dB. An encoder that ignored the quality would give
  // equal values p, and p + 3 < p is false.
  EXPECT_LT(Psnr(source, lowDecoded.value()) + 3, Psnr(source, highDecoded.value()));

  // Valid qualities run from 1 to 100; 0 and 101 are the nearest values outside. Out of range is
  // an error with a text, not a silent clamp.
  for (int bad : {0, 101, -5}) {
    auto refused = EncodeJpeg(source, EncodeOptions{bad});
    EXPECT_FALSE(refused.ok()) << bad;
    EXPECT_FALSE(refused.error().empty());
  }
}

TEST(JpegCodec, AlphaIsFlattenedOntoWhite) {
  Bitmap source = testing::MakeBitmap(32, 32, 4);
  // The transparent half is black underneath. Were alpha merely dropped, it would decode as black,
  // so white there proves the blending. The opaque half must keep its own colour.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      testing::SetPixel(source, x, y, x < 16 ? Rgba{0, 0, 0, 0} : Rgba{20, 120, 40, 255});
  auto decoded = DecodeJpeg(EncodeOrFail(source));
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(decoded->channels(), 3);
  EXPECT_TRUE(Near(PixelAt(decoded.value(), 4, 10), {255, 255, 255, 255}, 4));
  EXPECT_TRUE(Near(PixelAt(decoded.value(), 27, 10), {20, 120, 40, 255}, 10));
}

TEST(JpegCodec, GreyscaleSourceDecodesToGreyRgb) {
  auto decoded = DecodeJpeg(kGreyJpeg);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(decoded->width(), 16);
  EXPECT_EQ(decoded->height(), 16);
  // The grey value has to appear in all three channels. The two spots lie in different halves, so
  // a picture read upside down fails as well.
  EXPECT_TRUE(Near(PixelAt(decoded.value(), 3, 2), {50, 50, 50, 255}, 3));
  EXPECT_TRUE(Near(PixelAt(decoded.value(), 12, 13), {200, 200, 200, 255}, 3));
}

TEST(JpegCodec, AdobeCmykSourceDecodesToItsColours) {
  auto decoded = DecodeJpeg(kCmykJpeg);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  // One spot per 8x8 quadrant, close to the outer corner; (13, 2) is top right and expects green.
  // The white quadrant exposes inverted ink values, which would turn it dark.
  const struct {
    int x, y;
    Rgba colour;
  } spots[] = {{2, 2, {255, 0, 0, 255}}, {13, 2, {0, 255, 0, 255}}, {2, 13, {0, 0, 255, 255}},
               {13, 13, {255, 255, 255, 255}}};
  for (const auto& spot : spots)
    EXPECT_TRUE(Near(PixelAt(decoded.value(), spot.x, spot.y), spot.colour, 20)) << spot.x << "," << spot.y;
}

TEST(JpegCodec, DamagedFilesAreRefusedWithAReason) {
  const Bytes good = EncodeOrFail(NaturalPicture(200, 150));
  Bytes garbled = good;
  // Overwrites 200 bytes from the middle on, which needs a file of about 400 bytes or more. As 151
  // is odd, i * 151 cut to eight bits does not repeat within 256 steps, so the filler has no runs
  // of one value.
  for (std::size_t i = good.size() / 2; i < good.size() / 2 + 200; ++i) garbled[i] = static_cast<std::uint8_t>(i * 151);
  Bytes badComponents = good;
  // Height and width take two bytes each, so the component count follows at + 4.
  badComponents[FrameSizeOffset(good) + 4] = 7;  // number of components
  // The cut before the end marker also drops 16 bytes of scan data. Without only the two marker
  // bytes the picture would still be whole, and that is no case for refusal.
  testing::ExpectRefusedWithReason(DecodeJpeg, {
      {"marker only", Prefix(good, 3)},
      {"cut in the header", Prefix(good, 100)},
      {"cut in the scan", Prefix(good, good.size() / 2)},
      {"cut before the end marker", Prefix(good, good.size() - 2 - 16)},
      {"garbled scan", garbled},
      {"bad component count", badComponents},
  });
  EXPECT_FALSE(ProbeJpeg(Prefix(good, 3)).ok());
}

// Takes the file by value, so the caller's copy stays intact. Sizes are big-endian with height
// first: 12000 is 0x2EE0 and is written as 0x2E, 0xE0. The scan is left alone and still codes the
// old size. Values above 65535 would lose their high bits.
Bytes WithDeclaredSize(Bytes jpeg, int width, int height) {
  const std::size_t at = FrameSizeOffset(jpeg);
  jpeg[at] = static_cast<std::uint8_t>(height >> 8);
  jpeg[at + 1] = static_cast<std::uint8_t>(height);
  jpeg[at + 2] = static_cast<std::uint8_t>(width >> 8);
  jpeg[at + 3] = static_cast<std::uint8_t>(width);
  return jpeg;
}

TEST(JpegCodec, HugeDeclaredSizeIsRefusedBeforeAllocating) {
  const Bytes small = EncodeOrFail(NaturalPicture(16, 16));
  // 65000 x 65000 is 4225000000 pixels, more than a signed 32-bit int holds, so the limit check
  // must not multiply in int. 12000 / 8 gives 1500 blocks each way, hence 2.25 million; its reason
  // text tells this refusal from the one for the pixel limit.
  const struct {
    const char* name;
    int width, height;
    const char* reason;
  } cases[] = {
      {"beyond the pixel limit", 65000, 65000, ""},
      // Within the limit, but a few hundred bytes cannot code 2.25 million blocks.
      {"far more blocks than the data can code", 12000, 12000, "数据"},
  };
  for (const auto& c : cases) {
    const Bytes jpeg = WithDeclaredSize(small, c.width, c.height);
    // Probing reports whatever size the header declares, without judging it; the refusal is left
    // to DecodeJpeg.
    auto size = ProbeJpeg(jpeg);
    ASSERT_TRUE(size.ok()) << size.error();
    EXPECT_EQ(size->width, c.width);
    auto decoded = DecodeJpeg(jpeg);
    ASSERT_FALSE(decoded.ok()) << c.name;
    EXPECT_NE(decoded.error().find(c.reason), std::string::npos) << c.name << ": " << decoded.error();
    EXPECT_FALSE(decoded.error().empty());
  }
}

TEST(JpegCodec, UniformPicturesCompressedToTheLimitStillDecode) {
  // All white: every block codes to a few bits, close to the least data possible.
  Bitmap white = testing::MakeBitmap(2000, 1500, 3);
  // Guards the other side of the check for too little data: a real picture of 3 million pixels
  // that compresses extremely well must not be taken for a forged size. Equal blocks differ by
  // zero from their neighbours, and quality 10 keeps the tables coarse.
  std::fill(white.pixels(), white.pixels() + white.pixelBytes(), 255);
  const Bytes jpeg = EncodeOrFail(white, 10);
  auto decoded = DecodeJpeg(jpeg);
  // The byte count in the message shows how near the file came to the decoder's minimum.
  ASSERT_TRUE(decoded.ok()) << decoded.error() << " (" << jpeg.size() << " bytes)";
  EXPECT_TRUE(Near(PixelAt(decoded.value(), 1000, 700), {255, 255, 255, 255}, 1));
}

}  // namespace
}  // namespace vantrel::imaging
