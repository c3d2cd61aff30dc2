/*
 * Tests DecodePng, ProbePng and EncodePng on a folder of suite files and on pictures encoded here.
 * For suite files the expectation is read from the file name: whether it must be refused, whether
 * it has alpha, and which file is its non-interlaced twin. The tests for damage and false sizes
 * start from a valid encoding and change chosen bytes, using Crc32 and PutBigEndian to renew a
 * checksum where a mismatch would otherwise hide the check being tested.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "codec_test_pictures.h"
#include "imaging/formats/png/png_codec.h"

namespace vantrel::imaging {
namespace {

namespace fs = std::filesystem;
using testing::PixelAt;
using testing::Prefix;
using testing::ReadTestFile;
using testing::Rgba;
using testing::SamePixels;

const fs::path kSuite = fs::path(VANTREL_TESTDATA) / "pngsuite" / "png";

Bitmap DecodeSuiteFile(const std::string& name) {
  // The trace lasts until the return, so a failure reported while decoding names the file.
  SCOPED_TRACE(name);
  return testing::ValueOrFail(DecodePng(ReadTestFile(kSuite / (name + ".png"))));
}

Bytes EncodeOrFail(const Bitmap& picture) { return testing::ValueOrFail(EncodePng(picture)); }

// The CRC-32 that PNG chunks use, worked out bit by bit: it starts from all ones and is inverted
// at the end.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t length) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied just for set bits, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Overwrites four bytes in place, highest first; the caller must make sure that at + 3 is within
// bytes.
void PutBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A copy of png whose IHDR declares another size, with a valid checksum.
Bytes WithDeclaredSize(Bytes png, std::uint32_t width, std::uint32_t height) {
  // The 8-byte signature, the chunk length and the type, 4 bytes each, put the width at 16 and the
  // height at 20. The checksum covers the type and 13 data bytes, 17 from offset 12, and so sits
  // at 29.
  PutBigEndian(png, 16, width);
  PutBigEndian(png, 20, height);
  PutBigEndian(png, 29, Crc32(png.data() + 12, 17));
  return png;
}

// Colour types 4 and 6 carry alpha; the t* files (but tp0*) carry tRNS.
bool ExpectsAlpha(const std::string& name) {
  // In a name such as basn6a16 the fifth character is the colour type, here 6, so name needs at
  // least five characters.
  const char colourType = name[4];
  const bool hasTrns = name[0] == 't' && name.rfind("tp0", 0) != 0;
  return colourType == '4' || colourType == '6' || hasTrns;
}

TEST(PngCodec, EverySuiteFileDecodesOrIsRefusedAsItShould) {
  // The counts are exact, so adding or removing suite files means changing the totals below.
  int decodedCount = 0, refusedCount = 0;
  for (const auto& entry : fs::directory_iterator(kSuite)) {
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    const Bytes bytes = ReadTestFile(entry.path());
    auto decoded = DecodePng(bytes);
    if (name[0] == 'x') {
      EXPECT_FALSE(decoded.ok());
      EXPECT_FALSE(decoded.error().empty());
      ++refusedCount;
      // A refused file has no picture, so the checks that read decoded must be skipped.
      continue;
    }
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    ++decodedCount;
    // Grey and palette files are expected as 3 or 4 channels too, since the decoder expands them
    // to colour.
    EXPECT_EQ(decoded->channels(), ExpectsAlpha(name) ? 4 : 3);
    auto size = ProbePng(bytes);
    ASSERT_TRUE(size.ok()) << size.error();
    EXPECT_EQ(size->width, decoded->width());
    EXPECT_EQ(size->height, decoded->height());
  }
  // The suite is present: a missing folder must not pass silently.
  EXPECT_EQ(decodedCount, 161);
  EXPECT_EQ(refusedCount, 14);
}

TEST(PngCodec, InterlacedFilesDecodeLikeTheirPlainTwins) {
  for (const auto& entry : fs::directory_iterator(kSuite)) {
    std::string name = entry.path().stem().string();
    // The fourth character tells the layout: basi2c08 is interlaced and basn2c08 is its twin. The
    // length test comes first, so name[3] exists when it is read.
    if (name.size() != 8 || name[3] != 'i') continue;
    std::string plain = name;
    plain[3] = 'n';
    if (!fs::exists(kSuite / (plain + ".png"))) continue;
    SCOPED_TRACE(name);
    EXPECT_TRUE(SamePixels(DecodeSuiteFile(name), DecodeSuiteFile(plain)));
  }
}

TEST(PngCodec, SuitePixelsHaveTheirKnownColours) {
  // Values read with an independent decoder; 16-bit samples become round(v / 257).
  const struct {
    const char* file;
    int x, y;
    Rgba colour;
  } spots[] = {
      {"basn0g01", 0, 0, {255, 255, 255, 255}}, {"basn0g01", 18, 15, {0, 0, 0, 255}},
      {"basn0g16", 18, 0, {161, 161, 161, 255}}, {"basn0g16", 6, 31, {116, 116, 116, 255}},
      {"basn3p02", 0, 0, {0, 0, 255, 255}},     {"basn3p02", 18, 15, {255, 0, 0, 255}},
      {"basn3p02", 6, 31, {255, 255, 0, 255}},  {"basn2c16", 18, 15, {107, 132, 16, 255}},
      {"basn6a16", 18, 15, {0, 153, 102, 214}}, {"basn4a08", 18, 0, {255, 255, 255, 148}},
      {"basn4a08", 6, 31, {0, 0, 0, 49}},       {"tbrn2c08", 0, 0, {255, 255, 255, 0}},
      {"tbrn2c08", 18, 15, {89, 89, 89, 255}},  {"tbbn3p08", 0, 0, {255, 255, 255, 0}},
      {"tbbn3p08", 18, 15, {89, 89, 89, 255}},
  };
  std::map<std::string, Bitmap> decoded;
  for (const auto& spot : spots) {
    SCOPED_TRACE(std::string(spot.file) + " " + std::to_string(spot.x) + "," + std::to_string(spot.y));
    // Several spots share a file, so each is decoded at its first spot and kept; fresh is true
    // just for a newly added name.
    auto [it, fresh] = decoded.try_emplace(spot.file);
    if (fresh) it->second = DecodeSuiteFile(spot.file);
    // Stops here if decoding gave no picture, before PixelAt reads from an empty one.
    ASSERT_FALSE(it->second.empty());
    const Rgba got = PixelAt(it->second, spot.x, spot.y);
    EXPECT_EQ(got, spot.colour);
  }
}

TEST(PngCodec, RoundTripIsBitExact) {
  const struct {
    int width, height, channels;
  } shapes[] = {{1, 1, 3}, {1, 1, 4}, {33, 7, 3}, {33, 7, 4}, {301, 177, 3}, {301, 177, 4}};
  for (const auto& s : shapes) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + "x" + std::to_string(s.channels));
    const Bitmap source = testing::NaturalPicture(s.width, s.height, s.channels);
    const Bytes png = EncodeOrFail(source);
    // The signature (8) and the IHDR chunk (25) make 33 bytes, so reading offsets 24 and 25 is
    // within bounds.
    ASSERT_GE(png.size(), 33u);
    // IHDR: 8 bits per sample, RGB (2) or RGBA (6), not interlaced.
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], s.channels == 4 ? 6 : 2);
    auto decoded = DecodePng(png);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_TRUE(SamePixels(source, decoded.value()));
  }
}

TEST(PngCodec, DamagedFilesAreRefusedWithAReason) {
  const Bytes good = EncodeOrFail(testing::NaturalPicture(120, 80, 4));
  Bytes badCrc = good;
  badCrc[good.size() / 2] ^= 0x40;  // inside IDAT: its checksum no longer matches
  Bytes badIhdr = good;
  badIhdr[24] = 3;  // bit depth 3
  // An unknown ancillary chunk ahead of IHDR, which must come first.
  Bytes chunkBeforeIhdr = Prefix(good, 8);
  // Data length 1, the type, one data byte, then four zero bytes that hold the place of the
  // checksum.
  const std::uint8_t privateChunk[] = {0, 0, 0, 1, 't', 'E', 'S', 'T', 0, 0, 0, 0, 0};
  chunkBeforeIhdr.insert(chunkBeforeIhdr.end(), std::begin(privateChunk), std::end(privateChunk));
  // The chunk starts at 8 and its checksum follows 9 bytes later, at 17. It covers the type and
  // the data byte, 5 bytes from 12. With a valid checksum, the chunk's position is what is left to
  // refuse.
  PutBigEndian(chunkBeforeIhdr, 8 + 9, Crc32(chunkBeforeIhdr.data() + 12, 5));
  // Skips the signature of good, which Prefix has already supplied.
  chunkBeforeIhdr.insert(chunkBeforeIhdr.end(), good.begin() + 8, good.end());
  // IEND takes 12 bytes, so cutting 12 + 2 also removes the last two checksum bytes of the chunk
  // before it.
  testing::ExpectRefusedWithReason(DecodePng, {
      {"signature only", Prefix(good, 8)},
      {"cut in IHDR", Prefix(good, 20)},
      {"cut after the header", Prefix(good, 33)},
      {"cut in the image data", Prefix(good, good.size() / 2)},
      {"cut in the last image data chunk", Prefix(good, good.size() - 12 - 2)},
      {"damaged image data", badCrc},
      {"damaged header", badIhdr},
      {"chunk before the header", chunkBeforeIhdr},
  });
  // Twenty bytes end right after the width, so the height cannot be read.
  EXPECT_FALSE(ProbePng(Prefix(good, 20)).ok());
}

TEST(PngCodec, MissingEndChunkAloneLosesNoPixelAndDecodes) {
  const Bitmap source = testing::NaturalPicture(40, 30, 3);
  const Bytes good = EncodeOrFail(source);
  // IEND has no data: its length, type and checksum make the 12 bytes removed.
  auto decoded = DecodePng(Prefix(good, good.size() - 12));
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_TRUE(SamePixels(source, decoded.value()));
}

TEST(PngCodec, HugeDeclaredSizeIsRefusedBeforeAllocating) {
  const Bytes small = EncodeOrFail(testing::NaturalPicture(16, 16));
  const struct {
    const char* name;
    std::uint32_t width, height;
  } cases[] = {
      {"beyond the pixel limit", 100000, 100000},
      {"beyond libpng's side limit", 2000000, 1},
      // Within the limit, but 16 bytes of image data cannot hold 768 MB of pixels.
      {"far more pixels than the data can hold", 16000, 16000},
  };
  for (const auto& c : cases) {
    const Bytes png = WithDeclaredSize(small, c.width, c.height);
    auto size = ProbePng(png);
    // ProbePng is expected to report the declared size even where DecodePng refuses it, so a
    // caller can learn the size of a picture that is too large to decode.
    ASSERT_TRUE(size.ok()) << c.name;
    EXPECT_EQ(size->width, static_cast<std::int32_t>(c.width)) << c.name;
    auto decoded = DecodePng(png);
    EXPECT_FALSE(decoded.ok()) << c.name;
    EXPECT_FALSE(decoded.error().empty()) << c.name;
  }
}

}  // namespace
}  // namespace vantrel::imaging
