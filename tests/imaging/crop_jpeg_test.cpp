// A JPEG cut-out decoded from the rows and columns it touches has exactly the
// pixels of the same cut out of the whole decode, for every subsampling, and
// it reads no further into the file than its last row needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_test_pictures.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/formats/jpeg/metadata_jpeg.h"
#include "imaging/operations/crop_bitmap.h"
#include "imaging/metadata/exif_orientation.h"
#include "imaging/metadata/metadata_pixels.h"
#include "imaging/operations/crop_jpeg.h"
#include "imaging/operations/orientation.h"
#include "metadata_test_support.h"
#include "support/jpeg_kinds.h"
#include "support/orientation_exif.h"

namespace vantrel::imaging {
namespace {

constexpr int kWidth = 203;
constexpr int kHeight = 157;

struct Cut {
  const char* what;
  CropRect rect;
};

const Cut kCuts[] = {
    {"odd offsets inside", {37, 53, 61, 45}},
    {"one pixel", {101, 77, 1, 1}},
    {"left edge", {0, 41, 29, 33}},
    {"right edge", {kWidth - 23, 35, 23, 40}},
    {"top edge", {45, 0, 50, 17}},
    {"bottom edge", {19, kHeight - 31, 70, 31}},
    {"top left corner", {0, 0, 9, 7}},
    {"bottom right corner", {kWidth - 5, kHeight - 3, 5, 3}},
    {"reaching beyond the picture", {150, 120, 500, 500}},
    {"a full column band", {0, 70, kWidth, 20}},
    {"a full row band", {88, 0, 16, kHeight}},
    {"on iMCU boundaries", {32, 48, 64, 32}},
    {"the whole picture", {0, 0, kWidth, kHeight}},
};

TEST(CropJpeg, EqualsTheCutOfTheWholeDecodeForEverySubsamplingAndPlace) {
  for (const testing::JpegKind& source : testing::EveryJpegKind(kWidth, kHeight)) {
    SCOPED_TRACE(source.what);
    const Bitmap whole = testing::ValueOrFail(DecodePicture(source.bytes));
    for (const Cut& cut : kCuts) {
      SCOPED_TRACE(cut.what);
      const Bitmap expected = testing::ValueOrFail(CropBitmap(whole, cut.rect));
      auto got = CropJpeg(source.bytes, cut.rect, false, nullptr);
      ASSERT_TRUE(got.has_value());
      ASSERT_TRUE(got->ok()) << got->error();
      EXPECT_TRUE(testing::SamePixels(got->value().picture, expected));
      EXPECT_EQ(got->value().sourceWidth, kWidth);
      EXPECT_EQ(got->value().sourceHeight, kHeight);
    }
  }
}

TEST(CropJpeg, LeavesToTheWholeDecodeWhatItCannotCutItself) {
  const Bytes jpeg = testing::JpegOf(64, 48, TJSAMP_420);
  EXPECT_FALSE(CropJpeg(testing::ValueOrFail(EncodePicture(testing::NaturalPicture(8, 8), Format::Png)),
                        {0, 0, 4, 4}, false, nullptr));
  EXPECT_FALSE(CropJpeg(jpeg, {64, 0, 4, 4}, false, nullptr)) << "an empty cut-out";
  EXPECT_FALSE(CropJpeg(jpeg, {-1, 0, 4, 4}, false, nullptr)) << "a refused rectangle";
  // Not turned: the stored picture is cut, and its metadata comes along.
  Bytes turned = jpeg;
  PictureMetadata metadata;
  metadata.exif = testing::OrientationExif(6);
  AddJpegMetadata(turned, metadata, nullptr);
  auto stored = CropJpeg(turned, {0, 0, 4, 4}, false, nullptr);
  ASSERT_TRUE(stored && stored->ok());
  EXPECT_EQ(stored->value().picture.metadata().exif, metadata.exif);
}

// The camera fixture's EXIF (thumbnail, pixel size fields), XMP and ICC with
// its orientation tag set to the given value.
PictureMetadata cameraMetadata(int orientation) {
  PictureMetadata metadata = ReadJpegMetadata(testing::MetadataFixture("camera.jpg"));
  EXPECT_FALSE(metadata.exif.empty() || metadata.xmp.empty() || metadata.icc.empty());
  Exiv2::ExifData exif;
  const Exiv2::ByteOrder order =
      Exiv2::ExifParser::decode(exif, metadata.exif.data(), static_cast<std::uint32_t>(metadata.exif.size()));
  exif["Exif.Image.Orientation"] = static_cast<std::uint16_t>(orientation);
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, order, exif);
  metadata.exif.assign(blob.begin(), blob.end());
  EXPECT_EQ(ExifOrientation(metadata.exif), orientation);
  return metadata;
}

// With auto-orient, the rectangle is measured on the picture as shown: the
// cut-out of the stored region, turned, must be what turning the whole decode
// and then cutting gives, pixels and metadata (carried as the crop carries it).
TEST(CropJpeg, ATurnedPictureIsCutAsTurningTheWholeDecodeAndCuttingIt) {
  constexpr int kShownWide = 157;  // the shown width when the turn is sideways
  const Cut cuts[] = {
      {"odd offsets inside", {37, 53, 61, 45}},
      {"one pixel", {101, 77, 1, 1}},
      {"top left corner", {0, 0, 9, 7}},
      {"right edge", {kShownWide - 23, 35, 23, 40}},
      {"bottom edge, reaching beyond", {19, 120, 70, 500}},
      {"bottom right, reaching beyond", {130, 140, 500, 500}},
      {"the whole picture", {0, 0, 1000, 1000}},
  };
  for (const int subsampling : {TJSAMP_420, TJSAMP_422}) {
    SCOPED_TRACE(subsampling == TJSAMP_420 ? "4:2:0" : "4:2:2");
    const Bytes plain = testing::JpegOf(kWidth, kHeight, subsampling);
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE("orientation " + std::to_string(orientation));
      Bytes jpeg = plain;
      AddJpegMetadata(jpeg, cameraMetadata(orientation), nullptr);
      Bitmap whole = testing::ValueOrFail(DecodePicture(jpeg));
      ASSERT_TRUE(AutoOrient(whole).ok());
      for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.what);
        Bitmap expected = testing::ValueOrFail(CropBitmap(whole, cut.rect));
        CarryMetadata(whole.metadata(), whole.width(), whole.height(),
                      expected.width() == whole.width() && expected.height() == whole.height(), expected);
        auto got = CropJpeg(jpeg, cut.rect, true, nullptr);
        ASSERT_TRUE(got.has_value());
        ASSERT_TRUE(got->ok()) << got->error();
        JpegCut& jpegCut = got->value();
        ASSERT_EQ(jpegCut.sourceWidth, whole.width());
        ASSERT_EQ(jpegCut.sourceHeight, whole.height());
        Bitmap& picture = jpegCut.picture;
        EXPECT_TRUE(testing::SamePixels(picture, expected));
        CarryMetadata(std::move(picture.metadata()), jpegCut.sourceWidth, jpegCut.sourceHeight,
                      picture.width() == jpegCut.sourceWidth && picture.height() == jpegCut.sourceHeight, picture);
        EXPECT_EQ(ExifOrientation(picture.metadata().exif), 1);
        EXPECT_EQ(picture.metadata().exif, expected.metadata().exif);
        EXPECT_EQ(picture.metadata().xmp, expected.metadata().xmp);
        EXPECT_EQ(picture.metadata().icc, expected.metadata().icc);
      }
    }
  }
}

TEST(CropJpeg, AFileCutShortFailsOnlyWhenTheCutOutNeedsTheMissingRows) {
  for (const testing::JpegKind& source : {testing::JpegKind{"baseline", testing::JpegOf(96, 640, TJSAMP_420)},
                                         testing::JpegKind{"4:4:4", testing::JpegOf(96, 640, TJSAMP_444)}}) {
    SCOPED_TRACE(source.what);
    const Bitmap whole = testing::ValueOrFail(DecodePicture(source.bytes));
    const Bytes shortened = testing::Prefix(source.bytes, source.bytes.size() * 6 / 10);
    ASSERT_FALSE(DecodePicture(shortened).ok());
    const CropRect top{5, 3, 80, 100};
    auto kept = CropJpeg(shortened, top, false, nullptr);
    ASSERT_TRUE(kept && kept->ok()) << (kept ? kept->error() : "");
    EXPECT_TRUE(testing::SamePixels(kept->value().picture, testing::ValueOrFail(CropBitmap(whole, top))));
    auto lost = CropJpeg(shortened, {5, 500, 80, 100}, false, nullptr);
    ASSERT_TRUE(lost.has_value());
    ASSERT_FALSE(lost->ok());
    EXPECT_NE(lost->error().find("JPEG 文件已损坏"), std::string::npos) << lost->error();
  }
  // A progressive file needs every scan before its first row.
  const Bytes progressive = testing::JpegOf(96, 640, TJSAMP_420, TJFLAG_PROGRESSIVE);
  auto cut = CropJpeg(testing::Prefix(progressive, progressive.size() * 9 / 10), {0, 0, 8, 8}, false, nullptr);
  ASSERT_TRUE(cut.has_value());
  EXPECT_FALSE(cut->ok());
}

// A crop may be handed only the first bytes of a file. However short, such a
// prefix must fail, warn (and so go to the whole decode) or give exactly the
// pixels of the whole file's cut-out: never others, whatever the coding.
TEST(CropJpeg, APrefixOfAnyLengthFailsOrGivesTheWholeFilesCutOut) {
  constexpr int kTall = 320;
  const CropRect cuts[] = {{37, 3, 61, 45}, {0, 100, kWidth, 20}, {150, 250, 500, 500}};
  for (const testing::JpegKind& source : testing::EveryJpegKind(kWidth, kTall)) {
    SCOPED_TRACE(source.what);
    const Bitmap whole = testing::ValueOrFail(DecodePicture(source.bytes));
    for (const CropRect& cut : cuts) {
      const Bitmap expected = testing::ValueOrFail(CropBitmap(whole, cut));
      int whole_cuts = 0;
      for (int step = 1; step <= 60; ++step) {
        const std::size_t length = source.bytes.size() * static_cast<std::size_t>(step) / 60;
        SCOPED_TRACE("cut at " + std::to_string(cut.y) + ", prefix of " + std::to_string(length) + " bytes");
        MetadataNotes notes;
        auto got = CropJpeg(testing::Prefix(source.bytes, length), cut, false, &notes);
        if (!got || !got->ok()) continue;
        ++whole_cuts;
        EXPECT_TRUE(testing::SamePixels(got->value().picture, expected));
      }
      EXPECT_GT(whole_cuts, 0);  // the whole file at least
    }
  }
}

// Big enough that the prefix's spare bytes leave most of the file unread.
constexpr int kBigWidth = 1200;
constexpr int kBigHeight = 2400;

TEST(CropJpeg, APlannedPrefixOfASequentialFileHoldsTheCutOut) {
  const Bytes jpeg = testing::JpegOf(kBigWidth, kBigHeight, TJSAMP_420);
  const Bitmap whole = testing::ValueOrFail(DecodePicture(jpeg));
  for (const CropRect& cut : {CropRect{10, 0, 50, 40}, CropRect{37, 300, 61, 45}, CropRect{0, 900, 5000, 100}}) {
    SCOPED_TRACE(cut.y);
    const auto bytes = JpegCropPrefixBytes(jpeg, jpeg.size(), cut, false);
    ASSERT_TRUE(bytes.has_value());
    if (cut.y == 0) EXPECT_LT(*bytes, jpeg.size() / 2);
    auto got = CropJpeg(testing::Prefix(jpeg, static_cast<std::size_t>(*bytes)), cut, false, nullptr);
    ASSERT_TRUE(got && got->ok());
    EXPECT_TRUE(testing::SamePixels(got->value().picture, testing::ValueOrFail(CropBitmap(whole, cut))));
  }
  // The head alone decides: the scan's header is all it needs to see.
  std::size_t scan = 2;
  while (!(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA)) ++scan;
  EXPECT_TRUE(JpegCropPrefixBytes(testing::Prefix(jpeg, scan + 64), jpeg.size(), {10, 0, 50, 40}, false));
  EXPECT_FALSE(JpegCropPrefixBytes(testing::Prefix(jpeg, scan), jpeg.size(), {10, 0, 50, 40}, false))
      << "the scan header is cut off";
}

// Where the cut-out needs most of the file, or every scan covers the whole
// picture, the whole file is read.
TEST(CropJpeg, NoPrefixIsPlannedWhereTheWholeFileIsNeeded) {
  const CropRect top{10, 0, 50, 40};
  const Bytes progressive = testing::JpegOf(kBigWidth, kBigHeight, TJSAMP_420, TJFLAG_PROGRESSIVE);
  EXPECT_FALSE(JpegCropPrefixBytes(progressive, progressive.size(), top, false));
  const Bytes arithmetic = testing::JpegCodedWith("TJ_ARITHMETIC", "1", kBigWidth, kBigHeight);
  EXPECT_FALSE(JpegCropPrefixBytes(arithmetic, arithmetic.size(), top, false));
  const Bytes jpeg = testing::JpegOf(kBigWidth, kBigHeight, TJSAMP_420);
  EXPECT_FALSE(JpegCropPrefixBytes(jpeg, jpeg.size(), {10, 2000, 50, 40}, false)) << "near the bottom";
  const Bytes small = testing::JpegOf(kWidth, 300, TJSAMP_420);
  EXPECT_FALSE(JpegCropPrefixBytes(small, small.size(), top, false)) << "a small file is read whole";
  EXPECT_FALSE(JpegCropPrefixBytes(testing::ValueOrFail(EncodePicture(testing::NaturalPicture(8, 8), Format::Png)),
                                   1 << 20, top, false));
  // Turned upside down, the top of the picture as shown is the bottom of the
  // stored one.
  Bytes turned = jpeg;
  AddJpegMetadata(turned, cameraMetadata(3), nullptr);
  EXPECT_TRUE(JpegCropPrefixBytes(turned, turned.size(), top, false));
  EXPECT_FALSE(JpegCropPrefixBytes(turned, turned.size(), top, true));
}

// After a warning libjpeg may resynchronise a skipped band differently from a
// whole decode, so such a file is left to the whole decode, which notes it.
TEST(CropJpeg, LeavesAFileWithAWarningToTheWholeDecode) {
  Bytes jpeg = testing::JpegOf(64, 64, TJSAMP_420);
  // Two stray bytes before the scan: the picture is whole, with a note.
  std::size_t scan = 2;
  while (!(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA)) ++scan;
  jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(scan), {0x12, 0x34});
  MetadataNotes notes;
  EXPECT_FALSE(CropJpeg(jpeg, {10, 10, 20, 20}, false, &notes).has_value());
  EXPECT_TRUE(notes.empty());
  MetadataNotes whole;
  ASSERT_TRUE(DecodePicture(jpeg, &whole));
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_NE(whole[0].find("extraneous bytes"), std::string::npos) << whole[0];
}

}  // namespace
}  // namespace vantrel::imaging
