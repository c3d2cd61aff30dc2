/*
 * Tests what happens to metadata and orientation when a picture passes through a TIFF on its way
 * between other formats. Through does one encode and decode, and the tests chain such steps and
 * compare the end with the source. TIFF keeps its own layout tags in the same directory as the
 * camera's, so the tests also check that neither set leaks into the other file. The last test
 * compares shown pixels rather than tags, by way of OrientationOf and Shown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "imaging/formats/codec.h"
#include "metadata_test_support.h"

namespace vantrel::imaging {
namespace {

using testing::ExpectCameraData;
using testing::MetadataFixture;
using testing::ReadWithExiv2;

Bitmap Camera() { return DecodePicture(MetadataFixture("camera.jpg")).value(); }

// The result holds only what the encoded file carried, so a chain of calls shows what each format
// loses.
Bitmap Through(const Bitmap& picture, Format format) {
  auto encoded = EncodePicture(picture, format);
  EXPECT_TRUE(encoded) << encoded.error();
  auto decoded = DecodePicture(encoded.value());
  EXPECT_TRUE(decoded) << decoded.error();
  return std::move(decoded).value();
}

TEST(TiffMetadata, ProfileIsKeptByteForByteFromJpegThroughTiffToPng) {
  Bitmap large = Camera();
  large.metadata().icc.resize(150000);  // over three JPEG segments
  // The pattern repeats every 253 bytes, and the 65519 profile bytes of a JPEG segment leave a
  // rest of 245, so segments joined in the wrong order would show.
  for (std::size_t i = 3000; i < large.metadata().icc.size(); ++i) large.metadata().icc[i] = static_cast<std::uint8_t>(i % 253);
  for (const Bitmap& source : {Camera(), large}) {
    const Bitmap fromJpeg = Through(source, Format::Jpeg);
    const Bitmap fromTiff = Through(fromJpeg, Format::Tiff);
    const Bytes png = EncodePicture(fromTiff, Format::Png).value();
    EXPECT_EQ(DecodePicture(png)->metadata().icc, source.metadata().icc);
    EXPECT_EQ(ReadWithExiv2(png).icc, source.metadata().icc);
  }
  // Ties the chain to the profile on disk: the loop alone compares decoded pictures with each
  // other.
  EXPECT_EQ(Camera().metadata().icc, MetadataFixture("camera.icc"));
}

TEST(TiffMetadata, CameraDataSurvivesJpegToTiffToJpeg) {
  const Bytes tiff = EncodePicture(Camera(), Format::Tiff).value();
  const auto inTiff = ReadWithExiv2(tiff);
  ExpectCameraData(inTiff);
  // The layout tags are the TIFF's own, not copied from the JPEG.
  EXPECT_EQ(inTiff.field("Exif.Image.ImageWidth"), "96");
  // 5 is TIFF's number for LZW.
  EXPECT_EQ(inTiff.field("Exif.Image.Compression"), "5");
  auto decoded = DecodePicture(tiff);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->width(), 96);

  const auto inJpeg = ReadWithExiv2(EncodePicture(decoded.value(), Format::Jpeg).value());
  ExpectCameraData(inJpeg);
  // An absent field reads as an empty string. These tags describe data inside the TIFF and would
  // be wrong in a JPEG.
  for (const char* layout : {"Exif.Image.StripOffsets", "Exif.Image.Compression", "Exif.Image.BitsPerSample",
                             "Exif.Image.XMLPacket", "Exif.Image.InterColorProfile"})
    EXPECT_EQ(inJpeg.field(layout), "") << layout;
}

TEST(TiffMetadata, XmpThatDoesNotParseIsLeftOutAndTheRestWritten) {
  Bitmap picture = Camera();
  const std::string broken = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF";
  picture.metadata().xmp.assign(broken.begin(), broken.end());
  MetadataNotes notes;
  // The broken packet must not fail the encode: it costs the XMP and a note, while EXIF and
  // profile are still written.
  auto tiff = EncodePicture(picture, Format::Tiff, {}, &notes);
  ASSERT_TRUE(tiff) << tiff.error();
  EXPECT_EQ(notes, MetadataNotes{"XMP 数据已损坏, 未写入 TIFF"});
  const auto read = ReadWithExiv2(tiff.value());
  EXPECT_EQ(read.field("Exif.Image.Make"), "Vantrel Optics");
  EXPECT_EQ(read.icc, MetadataFixture("camera.icc"));
  EXPECT_TRUE(read.xmp.empty());
}

// The EXIF of the fixture with another orientation.
Bytes WithOrientation(const Bytes& exif, int orientation) {
  Exiv2::ExifData data;
  const auto order = Exiv2::ExifParser::decode(data, exif.data(), static_cast<std::uint32_t>(exif.size()));
  // Orientation is a 16-bit tag, and the cast makes exiv2 store the value with that type.
  data["Exif.Image.Orientation"] = static_cast<std::uint16_t>(orientation);
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, order, data);
  return Bytes(blob.begin(), blob.end());
}

int OrientationOf(const Bitmap& picture) {
  // 1 means upright, which is also how a picture without the tag is shown.
  if (picture.metadata().exif.empty()) return 1;
  Exiv2::ExifData data;
  Exiv2::ExifParser::decode(data, picture.metadata().exif.data(), static_cast<std::uint32_t>(picture.metadata().exif.size()));
  const auto it = data.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
  return it == data.end() ? 1 : static_cast<int>(it->toLong());
}

// The stored pixel a viewer shows at (x, y) of the upright picture.
const std::uint8_t* Shown(const Bitmap& b, int orientation, int x, int y) {
  // w and h are the stored size, while x and y count in the upright picture, whose sides are
  // swapped for 5 to 8. With orientation 6 on 32 x 16, (2, 5) comes from column 5, row 16 - 1 - 2
  // = 13. Orientation 1 changes nothing. The pointer leads into b, which must have three channels
  // and outlive it.
  const int w = b.width(), h = b.height();
  int sx = x, sy = y;
  switch (orientation) {
    case 2: sx = w - 1 - x; break;
    case 3: sx = w - 1 - x; sy = h - 1 - y; break;
    case 4: sy = h - 1 - y; break;
    case 5: sx = y; sy = x; break;
    case 6: sx = y; sy = h - 1 - x; break;
    case 7: sx = w - 1 - y; sy = h - 1 - x; break;
    case 8: sx = w - 1 - y; sy = x; break;
  }
  return b.row(sy) + 3 * sx;
}

TEST(TiffMetadata, PictureShowsTheSameWayUprightAfterATiffInEveryOrientation) {
  // Four quadrants of one colour each on a 32 x 16 picture.
  Bitmap source = Bitmap::create(32, 16).value();
  const std::uint8_t colours[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
  // The index is 2 for the lower half plus 1 for the right half: (20, 10) gives 1 * 2 + 1 = 3,
  // white. With four different colours, a wrong turn or mirroring shows.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) std::memcpy(source.row(y) + 3 * x, colours[(y / 8) * 2 + x / 16], 3);
  const Bytes cameraExif = Camera().metadata().exif;

  for (int orientation = 1; orientation <= 8; ++orientation) {
    source.metadata().exif = WithOrientation(cameraExif, orientation);
    const Bitmap fromTiff = Through(source, Format::Tiff);
    const Bitmap result = Through(fromTiff, Format::Png);
    // The TIFF step may turn the pixels or keep the tag. Reading the result by its own orientation
    // accepts both, as long as the picture looks the same.
    const int shownAs = OrientationOf(result);
    const bool turned = orientation >= 5;
    // The bounds are those of the upright picture, 16 x 32 when turned. Steps of 4 from 2 give
    // points such as 6 and 10 on either side of a colour edge at 8.
    for (int y = 2; y < (turned ? 32 : 16); y += 4)
      for (int x = 2; x < (turned ? 16 : 32); x += 4)
        ASSERT_EQ(std::memcmp(Shown(result, shownAs, x, y), Shown(source, orientation, x, y), 3), 0)
            << "orientation " << orientation << " shown as " << shownAs << " at " << x << "," << y;
  }
}

}  // namespace
}  // namespace vantrel::imaging
