/*
 * Tests EXIF, XMP and the ICC profile in PNG chunks, both as our encoder writes them and as other
 * writers may. Some tests send the camera picture through the encoder and compare what exiv2 and
 * our decoder find. Others build a chunk by hand and put it into a plain PNG with WithChunk, which
 * gives compressed text and damaged data for the reader. ChunkTypes lists the chunks in file
 * order, so that their place can be checked as well as their content.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "imaging/formats/codec.h"
#include "imaging/formats/png/metadata_png.h"
#include "metadata_test_support.h"
#include "support/png_chunks.h"

namespace vantrel::imaging {
namespace {

using testing::ExpectCameraData;
using testing::MetadataFixture;
using testing::ReadWithExiv2;

// PNG stores its numbers high byte first, unlike the fixture's little-endian EXIF.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

std::vector<std::string> ChunkTypes(const Bytes& png) {
  std::vector<std::string> types;
  // Starts behind the 8-byte signature. Length, type and checksum take 12 bytes besides the data,
  // so IHDR with its 13 data bytes moves at from 8 to 33.
  for (std::size_t at = 8; at + 12 <= png.size(); at += 12 + Get32(png, at))
    types.emplace_back(png.begin() + at + 4, png.begin() + at + 8);
  return types;
}

// A PNG with the chunk put in right after IHDR.
Bytes WithChunk(Bytes png, const char* type, const Bytes& data) {
  Bytes chunk;
  vantrel::testing::AppendPngChunk(chunk, type, data);
  // 33 is the signature's 8 bytes plus the 25 of IHDR, which must stay the first chunk. The new
  // chunk also lands before IDAT, as iCCP requires.
  png.insert(png.begin() + 33, chunk.begin(), chunk.end());
  return png;
}

Bytes PlainPng() {
  Bitmap picture = Bitmap::create(8, 8).value();
  std::memset(picture.pixels(), 90, picture.pixelBytes());
  return EncodePicture(picture, Format::Png).value();
}

TEST(PngMetadata, JpegToPngToJpegKeepsTheCameraData) {
  const Bitmap camera = DecodePicture(MetadataFixture("camera.jpg")).value();
  const Bytes png = EncodePicture(camera, Format::Png).value();

  const auto inPng = ReadWithExiv2(png);
  ExpectCameraData(inPng);
  EXPECT_EQ(inPng.icc, MetadataFixture("camera.icc"));
  // Readers that stop at the image data must still find everything.
  const auto types = ChunkTypes(png);
  ASSERT_GE(types.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(types.begin(), types.begin() + 5),
            (std::vector<std::string>{"IHDR", "iCCP", "eXIf", "iTXt", "IDAT"}));

  const Bitmap back = DecodePicture(png).value();
  EXPECT_EQ(back.metadata().exif, camera.metadata().exif);
  EXPECT_EQ(back.metadata().xmp, camera.metadata().xmp);
  EXPECT_EQ(back.metadata().icc, camera.metadata().icc);
  const auto inJpeg = ReadWithExiv2(EncodePicture(back, Format::Jpeg).value());
  ExpectCameraData(inJpeg);
  EXPECT_EQ(inJpeg.field("Exif.Image.Orientation"), "6");
  EXPECT_TRUE(inJpeg.hasThumbnail());
}

TEST(PngMetadata, ReadsWhatAnotherWriterPutsBehindTheImageData) {
  // ImageMagick writes eXIf after IDAT and its own name for the profile.
  const PictureMetadata read = ReadPngMetadata(MetadataFixture("camera-magick.png"));
  EXPECT_EQ(read.icc, MetadataFixture("camera.icc"));
  // The expected block goes through our own writer and reader, so the two files must give the same
  // EXIF although the chunk stands elsewhere.
  EXPECT_EQ(read.exif, ReadPngMetadata(EncodePicture(DecodePicture(MetadataFixture("camera.jpg")).value(), Format::Png).value()).exif);
  EXPECT_TRUE(read.notes.empty());
}

TEST(PngMetadata, ReadsCompressedXmpText) {
  const std::string packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">压缩的</x:xmpmeta>";
  // compressBound gives the worst case. compress then sets size to the bytes it used, and the
  // unused tail has to go before packed becomes chunk data.
  uLongf size = compressBound(static_cast<uLong>(packet.size()));
  Bytes packed(size);
  ASSERT_EQ(compress(packed.data(), &size, reinterpret_cast<const Bytef*>(packet.data()), static_cast<uLong>(packet.size())), Z_OK);
  packed.resize(size);
  Bytes data(std::begin("XML:com.adobe.xmp"), std::end("XML:com.adobe.xmp"));  // with its zero
  data.insert(data.end(), {1, 0, 0, 0});  // compressed, zlib, no language, no translation
  data.insert(data.end(), packed.begin(), packed.end());
  const PictureMetadata read = ReadPngMetadata(WithChunk(PlainPng(), "iTXt", data));
  EXPECT_EQ(std::string(read.xmp.begin(), read.xmp.end()), packet);
}

TEST(PngMetadata, DamagedChunksAreDroppedWithANote) {
  const Bytes exif = DecodePicture(MetadataFixture("camera.jpg")).value().metadata().exif;
  Bytes badCrc = WithChunk(PlainPng(), "eXIf", exif);
  // The chunk starts at 33 and its data 8 bytes later, so this flips byte 61, inside the EXIF
  // data. The stored checksum stays as it was and no longer matches.
  badCrc[33 + 8 + 20] ^= 0xFF;
  Bytes malformed = exif;
  // Turns the 42 of the TIFF header into 0 and leaves the byte order mark intact.
  malformed[2] = 0;
  Bytes profile(std::begin("icc"), std::end("icc"));
  // The 0 names deflate, the one compression method of iCCP; the text behind it is no zlib stream.
  profile.insert(profile.end(), {0, 'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'});

  const struct {
    const char* what;
    Bytes png;
    const char* note;
  } cases[] = {
      {"eXIf checksum", badCrc, "EXIF 数据已损坏, 已丢弃"},
      {"eXIf structure", WithChunk(PlainPng(), "eXIf", malformed), "EXIF 数据已损坏, 已丢弃"},
      {"iCCP not deflated", WithChunk(PlainPng(), "iCCP", profile), "ICC 颜色配置已损坏, 已丢弃"},
  };
  for (const auto& c : cases) {
    auto decoded = DecodePicture(c.png);
    ASSERT_TRUE(decoded) << c.what << ": " << decoded.error();
    // empty() does not count notes: the same metadata must hold one on the next line.
    EXPECT_TRUE(decoded->metadata().empty()) << c.what;
    EXPECT_EQ(decoded->metadata().notes, std::vector<std::string>{c.note}) << c.what;
  }
}

TEST(PngMetadata, StrippedOutputHasNoMetadataChunks) {
  const Bitmap camera = DecodePicture(MetadataFixture("camera.jpg")).value();
  EncodeOptions strip;
  strip.keepMetadata = false;
  const auto types = ChunkTypes(EncodePicture(camera, Format::Png, strip).value());
  for (const char* type : {"eXIf", "iCCP", "iTXt"})
    EXPECT_EQ(std::count(types.begin(), types.end(), type), 0) << type;
}

}  // namespace
}  // namespace vantrel::imaging
