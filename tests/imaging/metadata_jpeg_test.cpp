/*
 * Tests that EXIF, XMP and the ICC profile pass through JPEG files unchanged, or are dropped with
 * a note when they cannot. Files are read back by the full decoder, by ReadJpegMetadata on the
 * bytes, and by exiv2. Damaged profiles are made by cutting out or copying whole segments of a
 * good file. CountSegments looks at the raw markers, so the tests see what was written and not
 * just what a reader makes of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "imaging/formats/codec.h"
#include "imaging/formats/jpeg/metadata_jpeg.h"
#include "metadata_test_support.h"

namespace vantrel::imaging {
namespace {

using testing::ExpectCameraData;
using testing::MetadataFixture;
using testing::ReadWithExiv2;

Bitmap Grey(int width, int height) {
  Bitmap picture = Bitmap::create(width, height).value();
  std::fill(picture.pixels(), picture.pixels() + picture.pixelBytes(), 128);
  return picture;
}

Bytes EncodedJpeg(const Bitmap& picture, const EncodeOptions& options = {}, MetadataNotes* notes = nullptr) {
  auto bytes = EncodePicture(picture, Format::Jpeg, options, notes);
  EXPECT_TRUE(bytes) << bytes.error();
  return bytes ? bytes.value() : Bytes();
}

// A profile with a real header and a body that shows any misplaced byte.
Bytes Profile(std::size_t size) {
  Bytes icc(size);
  // 31 is odd, so i * 31 takes 256 different byte values before it repeats; i / 251 then makes
  // bytes 256 apart differ by 1 or 2.
  for (std::size_t i = 0; i < size; ++i) icc[i] = static_cast<std::uint8_t>(i * 31 + i / 251);
  // The header begins with the profile's size, high byte first: 150000 gives 00 02 49 F0. With the
  // signature at 36, size must be at least 40.
  for (int i = 0; i < 4; ++i) icc[i] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
  std::memcpy(icc.data() + 36, "acsp", 4);
  return icc;
}

// Walks the segments from behind the two-byte start marker. A segment's length counts its own two
// bytes but not the marker, so the step is 2 + length. The walk ends at the scan (0xDA), whose
// compressed data has no lengths to follow. An empty signature matches every segment with the
// marker.
int CountSegments(const Bytes& jpeg, std::uint8_t marker, const char* signature) {
  int count = 0;
  for (std::size_t at = 2; at + 4 < jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA;) {
    const std::size_t length = jpeg[at + 2] << 8 | jpeg[at + 3];
    if (jpeg[at + 1] == marker && std::memcmp(jpeg.data() + at + 4, signature, std::strlen(signature)) == 0) ++count;
    at += 2 + length;
  }
  return count;
}

TEST(JpegMetadata, DecoderHandsOnCameraDataXmpAndProfile) {
  const Bytes file = MetadataFixture("camera.jpg");
  auto picture = DecodePicture(file);
  ASSERT_TRUE(picture) << picture.error();
  const PictureMetadata& metadata = picture->metadata();
  ASSERT_GE(metadata.exif.size(), 8u);
  // The block starts at the TIFF header itself: JPEG's "Exif" prefix is not part of it.
  EXPECT_EQ(std::memcmp(metadata.exif.data(), "II*\0", 4), 0);
  EXPECT_EQ(metadata.icc, MetadataFixture("camera.icc"));
  const std::string xmp(metadata.xmp.begin(), metadata.xmp.end());
  EXPECT_NE(xmp.find("<x:xmpmeta"), std::string::npos);
  EXPECT_NE(xmp.find("外滩"), std::string::npos);
  EXPECT_TRUE(metadata.notes.empty());
}

TEST(JpegMetadata, ReencodingKeepsEveryBlockAsItWas) {
  const Bytes file = MetadataFixture("camera.jpg");
  const Bitmap picture = DecodePicture(file).value();
  const Bytes written = EncodedJpeg(picture);

  const PictureMetadata again = ReadJpegMetadata(written);
  EXPECT_EQ(again.exif, picture.metadata().exif);
  EXPECT_EQ(again.xmp, picture.metadata().xmp);
  EXPECT_EQ(again.icc, picture.metadata().icc);
  const auto read = ReadWithExiv2(written);
  ExpectCameraData(read);
  EXPECT_EQ(read.field("Exif.Image.Orientation"), "6");
  EXPECT_TRUE(read.hasThumbnail());
  EXPECT_EQ(read.icc, MetadataFixture("camera.icc"));
  // The pixels still decode: the segments sit where readers expect them.
  auto decoded = DecodePicture(written);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->width(), 96);
}

TEST(JpegMetadata, LargeProfileSpansNumberedSegments) {
  Bitmap picture = Grey(16, 16);
  picture.metadata().icc = Profile(150000);
  const Bytes written = EncodedJpeg(picture);
  // A segment's length field allows 65535 bytes. Less 2 for the field, 12 for the signature and 2
  // for number and count, 65519 are left, so 150000 bytes take three segments.
  EXPECT_EQ(CountSegments(written, 0xE2, "ICC_PROFILE"), 3);
  EXPECT_EQ(ReadJpegMetadata(written).icc, picture.metadata().icc);
  EXPECT_EQ(ReadWithExiv2(written).icc, picture.metadata().icc);
}

TEST(JpegMetadata, ProfileWithAMissingOrRepeatedSegmentIsDroppedWithANote) {
  Bitmap picture = Grey(16, 16);
  picture.metadata().icc = Profile(150000);
  const Bytes whole = EncodedJpeg(picture);
  // Finds the n-th ICC segment: its start and its whole length.
  auto segment = [&](int n) {
    // The search stops only at the n-th ICC segment, so n must not exceed the three that this
    // profile fills.
    std::size_t at = 2;
    for (int seen = 0;; at += 2 + (whole[at + 2] << 8 | whole[at + 3])) {
      if (whole[at + 1] == 0xE2 && ++seen == n) return std::pair(at, 2u + (whole[at + 2] << 8 | whole[at + 3]));
    }
  };
  const auto [second, secondLength] = segment(2);
  Bytes missing = whole;
  missing.erase(missing.begin() + second, missing.begin() + second + secondLength);
  Bytes repeated = whole;
  const auto [first, firstLength] = segment(1);
  // Both offsets were measured in whole and still hold in this unchanged copy. The segments now
  // run 1, 1, 2, 3; in missing they run 1, 3.
  repeated.insert(repeated.begin() + second, whole.begin() + first, whole.begin() + first + firstLength);

  for (const Bytes& damaged : {missing, repeated}) {
    auto decoded = DecodePicture(damaged);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_TRUE(decoded->metadata().icc.empty());
    EXPECT_EQ(decoded->metadata().notes, std::vector<std::string>{"ICC 颜色配置已损坏, 已丢弃"});
  }
}

TEST(JpegMetadata, BlocksTooLargeForASegmentAreLeftOutWithANote) {
  Bitmap picture = Grey(16, 16);
  picture.metadata().exif = MetadataFixture("camera.jpg");  // any bytes: only the size matters here
  // More than the 65535 bytes that a segment's 16-bit length can state.
  picture.metadata().exif.resize(70000);
  picture.metadata().xmp.assign(70000, 'x');
  MetadataNotes notes;
  const Bytes written = EncodedJpeg(picture, {}, &notes);
  EXPECT_EQ(CountSegments(written, 0xE1, "Exif"), 0);
  EXPECT_EQ(CountSegments(written, 0xE1, "http://ns.adobe.com/xap/1.0/"), 0);
  EXPECT_EQ(notes, (MetadataNotes{"EXIF 数据超出 JPEG 的容量, 未写入", "XMP 数据超出 JPEG 的容量, 未写入"}));
  EXPECT_TRUE(DecodePicture(written));
}

TEST(JpegMetadata, StrippedOutputHasNoMetadataSegments) {
  const Bitmap picture = DecodePicture(MetadataFixture("camera.jpg")).value();
  EncodeOptions strip;
  strip.keepMetadata = false;
  const Bytes written = EncodedJpeg(picture, strip);
  EXPECT_EQ(CountSegments(written, 0xE1, ""), 0);
  EXPECT_EQ(CountSegments(written, 0xE2, ""), 0);
  EXPECT_TRUE(ReadJpegMetadata(written).empty());
}

}  // namespace
}  // namespace vantrel::imaging
