/*
 * Tests the TIFF encoder, size probe and decoder on pictures whose pixels are known in advance.
 * Ready-made fixtures check the colours read from different kinds of storage, and a round trip
 * checks that encoding loses nothing. The refusal tests start from good files and damage copies of
 * them, by cutting, overwriting or patching directory tags in place. That patching expects a
 * classic little-endian file, where bytes 4 to 7 hold the offset of the first directory.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "codec_test_pictures.h"
#include "imaging/formats/tiff/tiff_codec.h"
#include "tiff_test_fixtures.h"

namespace vantrel::imaging {
namespace {

using testing::Near;
using testing::PixelAt;
using testing::Prefix;
using testing::Rgba;
using testing::SamePixels;

Bytes EncodeOrFail(const Bitmap& picture) { return testing::ValueOrFail(EncodeTiff(picture)); }

// The top byte is widened before its shift, since 0x80 or more shifted by 24 does not fit a signed
// int; the lower three cannot reach the sign bit. The caller must make sure that four bytes exist
// from `at`.
std::uint32_t Little32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Rewrites a tag of the first directory (little-endian file) as LONG value.
void SetLongTag(Bytes& tiff, std::uint16_t tag, std::uint32_t value) {
  const std::size_t ifd = Little32(tiff, 4);
  const std::size_t count = tiff[ifd] | (tiff[ifd + 1] << 8);
  for (std::size_t i = 0; i < count; ++i) {
    // After the 2-byte entry count, each entry takes 12 bytes: tag at 0, type at 2, number of
    // values at 4, value at 8. The second entry of a directory at 8 starts at 8 + 2 + 12 = 22.
    const std::size_t entry = ifd + 2 + 12 * i;
    if ((tiff[entry] | (tiff[entry + 1] << 8)) != tag) continue;
    // The tag may have been stored as SHORT, and a reader would then take just two bytes of the
    // new value. The number of values stays as it was, so for a tag with several values the field
    // patched below is the offset of their array.
    tiff[entry + 2] = 4;  // LONG
    tiff[entry + 3] = 0;
    for (int k = 0; k < 4; ++k) tiff[entry + 8 + k] = static_cast<std::uint8_t>(value >> (8 * k));
    return;
  }
  ADD_FAILURE() << "tag " << tag << " not found";
}

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

TEST(TiffCodec, CommonKindsOfTiffDecodeToTheirColours) {
  struct Expected {
    int channels;
    int tolerance;
    Rgba topLeft, topRight, bottomLeft, bottomRight;
  };
  const Rgba halfGreen{0, 255, 0, 128}, clear{0, 0, 0, 0};
  // The second number is the allowed difference: 16 for JPEG, which is lossy, and 1 for the two
  // fixtures with alpha. "botleft" expects the upper and lower colours exchanged.
  const std::map<std::string, Expected> expected = {
      {"grey8", {3, 0, {54, 54, 54, 255}, {182, 182, 182, 255}, {18, 18, 18, 255}, kWhite}},
      {"palette", {3, 0, kRed, kGreen, kBlue, kWhite}},
      {"rgb16", {3, 0, kRed, kGreen, kBlue, kWhite}},
      {"tiled_jpeg", {3, 16, kRed, kGreen, kBlue, kWhite}},
      {"cmyk", {3, 0, kRed, kGreen, kBlue, kWhite}},
      {"planar", {3, 0, kRed, kGreen, kBlue, kWhite}},
      {"botleft", {3, 0, kBlue, kWhite, kRed, kGreen}},
      {"assoc", {4, 1, kRed, halfGreen, kBlue, clear}},
      {"rgba16", {4, 1, kRed, halfGreen, kBlue, clear}},
      {"packbits", {3, 0, kRed, kGreen, kBlue, kWhite}},
  };
  // Equal sizes, together with at() throwing on an unknown name, make a fixture added without an
  // expectation fail here.
  ASSERT_EQ(testing::TiffFixtures().size(), expected.size());
  for (const auto& fixture : testing::TiffFixtures()) {
    SCOPED_TRACE(fixture.name + ": " + fixture.what);
    const Expected& e = expected.at(fixture.name);
    auto size = ProbeTiff(fixture.bytes);
    ASSERT_TRUE(size.ok()) << size.error();
    EXPECT_EQ(size->width, 8);
    EXPECT_EQ(size->height, 8);
    auto decoded = DecodeTiff(fixture.bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    ASSERT_EQ(decoded->width(), 8);
    ASSERT_EQ(decoded->height(), 8);
    EXPECT_EQ(decoded->channels(), e.channels);
    const Bitmap& b = decoded.value();
    // Each sample lies one pixel in from a corner, well inside its quadrant of the 8 x 8 picture.
    EXPECT_TRUE(Near(PixelAt(b, 1, 1), e.topLeft, e.tolerance));
    EXPECT_TRUE(Near(PixelAt(b, 6, 1), e.topRight, e.tolerance));
    EXPECT_TRUE(Near(PixelAt(b, 1, 6), e.bottomLeft, e.tolerance));
    // A clear pixel is checked by its alpha alone: associated alpha cannot keep a colour under
    // alpha 0.
    if (e.bottomRight[3] == 0) EXPECT_EQ(PixelAt(b, 6, 6)[3], 0);
    else EXPECT_TRUE(Near(PixelAt(b, 6, 6), e.bottomRight, e.tolerance));
  }
}

TEST(TiffCodec, RoundTripIsBitExactAndLeavesTheSourceAlone) {
  // 300 x 400 x 3 spans several strips; alpha runs from opaque to clear.
  const struct {
    int width, height, channels;
  } shapes[] = {{1, 1, 3}, {1, 1, 4}, {33, 7, 3}, {33, 7, 4}, {300, 400, 3}, {211, 301, 4}};
  for (const auto& s : shapes) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + "x" + std::to_string(s.channels));
    const Bitmap source = testing::NaturalPicture(s.width, s.height, s.channels);
    const Bitmap before = source;
    const Bytes tiff = EncodeOrFail(source);
    EXPECT_TRUE(SamePixels(source, before));
    auto decoded = DecodeTiff(tiff);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_TRUE(SamePixels(source, decoded.value()));
    // The small shapes, at most 33 x 7 = 231 pixels, are left out because header and directory can
    // outweigh what compression saves.
    if (s.width * s.height > 10000) {
      EXPECT_LT(tiff.size(), source.pixelBytes());  // compressed
    }
  }
}

TEST(TiffCodec, DamagedFilesAreRefusedWithAReason) {
  const Bytes good = EncodeOrFail(testing::NaturalPicture(300, 400, 3));
  Bytes badDirectory = good;
  // In little-endian order the offset becomes at least 0x00FFFFFF, about 16.7 million, while the
  // raw picture has 300 * 400 * 3 = 360000 bytes.
  badDirectory[4] = badDirectory[5] = badDirectory[6] = 0xFF;  // first directory far beyond the end
  Bytes garbled = good;
  // A fixed formula keeps the damage the same in every run, and the first 200 bytes, header
  // included, stay intact.
  for (std::size_t i = 200; i < good.size() / 2; ++i) garbled[i] = static_cast<std::uint8_t>(i * 151 + 7);
  Bytes noStrips = good;
  SetLongTag(noStrips, 273, 0x7FFFFFF0);  // StripOffsets outside the file
  testing::ExpectRefusedWithReason(DecodeTiff, {
      {"byte order only", Prefix(good, 4)},
      {"header only", Prefix(good, 8)},
      {"cut in the image data", Prefix(good, good.size() / 2)},
      {"directory outside the file", badDirectory},
      {"garbled image data", garbled},
      {"strips outside the file", noStrips},
  });
  // Eight bytes are a whole classic header whose directory is missing, so the probe has no size to
  // report either.
  EXPECT_FALSE(ProbeTiff(Prefix(good, 8)).ok());
}

TEST(TiffCodec, HugeDeclaredSizeIsRefusedBeforeAllocating) {
  const auto& fixtures = testing::TiffFixtures();
  // The expected text tells which check refused the file: 过大 means "too large", 数据 means "data". A
  // side of 12000 gives 144 million pixels, or 432 MB as 8-bit RGB, from the data of a tiny
  // picture.
  const struct {
    const char* name;
    Bytes tiff;
    std::uint32_t side;
    const char* reason;
  } cases[] = {
      {"beyond the pixel limit (LZW)", EncodeOrFail(testing::NaturalPicture(16, 16, 3)), 100000, "过大"},
      {"beyond the pixel limit (RGBA reader)", EncodeOrFail(testing::NaturalPicture(16, 16, 4)), 100000, "过大"},
      // Within the limit, but far more than the stored bytes can unpack to.
      {"LZW data too small", EncodeOrFail(testing::NaturalPicture(16, 16, 3)), 12000, "数据"},
      {"uncompressed data too small", testing::FixtureNamed(fixtures, "grey8").bytes, 12000, "数据"},
      {"PackBits data too small", testing::FixtureNamed(fixtures, "packbits").bytes, 12000, "数据"},
  };
  for (const auto& c : cases) {
    Bytes tiff = c.tiff;
    SetLongTag(tiff, 256, c.side);  // ImageWidth
    SetLongTag(tiff, 257, c.side);  // ImageLength
    // Probing still succeeds and reports the declared size, even 100000, so the refusal has to
    // come from DecodeTiff.
    auto size = ProbeTiff(tiff);
    ASSERT_TRUE(size.ok()) << c.name << ": " << size.error();
    EXPECT_EQ(size->width, static_cast<std::int32_t>(c.side));
    auto decoded = DecodeTiff(tiff);
    ASSERT_FALSE(decoded.ok()) << c.name;
    EXPECT_NE(decoded.error().find(c.reason), std::string::npos) << c.name << ": " << decoded.error();
  }
}

}  // namespace
}  // namespace vantrel::imaging
