/*
 * Runs batch operations on a JPEG with camera metadata and checks what the results still carry.
 * Each test writes sources into a temporary folder, runs the operation through RunWith, and reads
 * the results back through output(), which decodes the pixels for their size and has Exiv2 read
 * the metadata from the same bytes. The helpers then compare that reading with the original's. The
 * later tests damage the EXIF block or switch metadata off, and look at the report's notes as
 * well.
 */
#include <gtest/gtest.h>

#include <set>

#include "imaging/formats/codec.h"
#include "imaging/metadata_test_support.h"
#include "support/operation_fixtures.h"
#include "support/temp_dir.h"

namespace vantrel::batch {
namespace {

using imaging::testing::ExpectCameraData;
using imaging::testing::MetadataFixture;
using imaging::testing::ReadBack;
using imaging::testing::ReadWithExiv2;
using vantrel::testing::Folder;
using vantrel::testing::ReadFile;
using vantrel::testing::TempDir;

const std::set<std::string> kDimensionKeys = {"Exif.Photo.PixelXDimension", "Exif.Photo.PixelYDimension"};

// Eight jobs let several pictures' metadata be handled at the same time when a test passes enough
// entries.
RunReport RunWith(OperationParams params, std::vector<std::string> entries, const std::string& destination,
              bool keepMetadata = true) {
  RunRequest request;
  request.entries = std::move(entries);
  request.destination = destination;
  request.operation = std::move(params);
  request.encode.keepMetadata = keepMetadata;
  request.jobs = 8;
  return RunBatch(request);
}

// Every field of the source but the pixel dimensions (and, when the
// thumbnail went, its fields) is in the result with its value.
void ExpectOnlyDimensionsChanged(const ReadBack& source, const ReadBack& result, bool thumbnailKept) {
  // Walks the source's fields, so one that was lost or altered fails under its own key. Thumbnail
  // fields are compared too, unless the thumbnail was meant to go.
  for (const auto& datum : source.exif) {
    if (kDimensionKeys.count(datum.key()) || (!thumbnailKept && datum.groupName() == "Thumbnail")) continue;
    EXPECT_EQ(result.field(datum.key()), datum.toString()) << datum.key();
  }
  // Works both ways: a thumbnail that should have been dropped fails just as a missing one does.
  EXPECT_EQ(result.hasThumbnail(), thumbnailKept);
  EXPECT_EQ(result.field("Exif.Image.Orientation"), "6");
  EXPECT_EQ(result.icc, source.icc);
  EXPECT_EQ(result.xmpField("Xmp.dc.title"), source.xmpField("Xmp.dc.title"));
}

// The size is stored twice, in EXIF and in XMP, and both copies must agree with the new pixels.
void ExpectDimensions(const ReadBack& read, int width, int height) {
  EXPECT_EQ(read.field("Exif.Photo.PixelXDimension"), std::to_string(width));
  EXPECT_EQ(read.field("Exif.Photo.PixelYDimension"), std::to_string(height));
  EXPECT_EQ(read.xmpField("Xmp.exif.PixelXDimension"), std::to_string(width));
  EXPECT_EQ(read.xmpField("Xmp.exif.PixelYDimension"), std::to_string(height));
}

class MetadataOperations : public ::testing::Test {
 protected:
  std::string source(const std::string& name = "camera.jpg") { return dir.write("in/" + name, camera); }
  ReadBack output(const std::string& name = "camera.jpg") {
    const Bytes bytes = ReadFile(out + "/" + name);
    auto picture = imaging::DecodePicture(bytes);
    // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT. If
    // decoding fails, size keeps what an earlier call left in it.
    EXPECT_TRUE(picture) << picture.error();
    if (picture) size = {picture->width(), picture->height()};
    return ReadWithExiv2(bytes);
  }

  // Members are initialised in this order: out needs dir, and original needs camera. GoogleTest
  // builds a new fixture for each test, so no test sees another's files.
  TempDir dir;
  const std::string out = Folder(dir, "out");
  const Bytes camera = MetadataFixture("camera.jpg");
  const ReadBack original = ReadWithExiv2(camera);
  std::pair<int, int> size;
};

TEST_F(MetadataOperations, ScaleUpdatesTheDimensionsAndKeepsAThumbnailOfTheSameShape) {
  // Several at once: the workers update EXIF and XMP side by side.
  std::vector<std::string> sources;
  // Twelve sources for eight jobs, each under its own name so that the results do not overwrite
  // one another.
  for (int i = 0; i < 12; ++i) sources.push_back(source("camera" + std::to_string(i) + ".jpg"));
  const RunReport report = RunWith(ScaleParams{true, 50, 0, 0}, sources, out);
  EXPECT_EQ(report.written, 12u);
  EXPECT_TRUE(report.notes.empty());
  for (int i = 0; i < 12; ++i) {
    const ReadBack read = output("camera" + std::to_string(i) + ".jpg");
    // Half of 96 x 64. The ratio stays 3:2, so the old thumbnail still fits the picture.
    EXPECT_EQ(size, std::pair(48, 32));
    ExpectDimensions(read, 48, 32);
    ExpectOnlyDimensionsChanged(original, read, true);
  }
}

TEST_F(MetadataOperations, ScaleToAnotherShapeDropsTheThumbnail) {
  // Forces 96 x 64 into a 50 x 50 square, whose shape the old thumbnail no longer matches.
  RunWith(ScaleParams{false, 0, 50, 50}, {source()}, out);
  const ReadBack read = output();
  ExpectDimensions(read, 50, 50);
  ExpectOnlyDimensionsChanged(original, read, false);
}

TEST_F(MetadataOperations, CropUpdatesTheDimensionsAndDropsTheThumbnail) {
  // The rectangle ends at 50 and 40, inside 96 x 64, so it is cut at its full 40 x 30. The
  // thumbnail would still show the parts cut away.
  RunWith(CropParams{10, 10, 40, 30, std::nullopt}, {source()}, out);
  const ReadBack read = output();
  EXPECT_EQ(size, std::pair(40, 30));
  ExpectDimensions(read, 40, 30);
  ExpectOnlyDimensionsChanged(original, read, false);
}

TEST_F(MetadataOperations, CropOfTheWholePictureIntoPngKeepsTheThumbnail) {
  // The 500 x 500 rectangle is limited to the picture's 96 x 64. Nothing is cut off, so the
  // thumbnail stays right even though the format changes.
  RunWith(CropParams{0, 0, 500, 500, std::string(".png")}, {source()}, out);
  const ReadBack read = output("camera.png");
  EXPECT_EQ(size, std::pair(96, 64));
  ExpectDimensions(read, 96, 64);
  ExpectOnlyDimensionsChanged(original, read, true);
}

TEST_F(MetadataOperations, WatermarkAndConversionKeepEverything) {
  Bytes watermark = vantrel::testing::Encoded(
      vantrel::testing::Painted(688, 264, [](int x, int) { return x < 20 ? vantrel::testing::Colour{0, 0, 255}
                                                                         : vantrel::testing::Colour{255, 255, 255}; }),
      imaging::Format::Bmp);
  RunWith(WatermarkParams{watermark, 5, 5}, {source()}, out);
  const ReadBack stamped = output();
  // The watermark source is 688 x 264, larger than the photograph, yet the result must keep the
  // photograph's own size.
  ExpectDimensions(stamped, 96, 64);
  ExpectOnlyDimensionsChanged(original, stamped, true);

  RunWith(ConvertParams{std::nullopt, ".tiff"}, {source()}, out);
  const ReadBack converted = output("camera.tiff");
  ExpectCameraData(converted);
  EXPECT_EQ(converted.icc, original.icc);
}

TEST_F(MetadataOperations, MalformedExifIsDroppedTheRunGoesOnAndTheReportSaysSo) {
  imaging::Bitmap broken = imaging::DecodePicture(camera).value();
  // Overwrites the first byte of the EXIF block only; the pixels and the ICC profile stay usable,
  // so the picture can still be converted.
  broken.metadata().exif[0] = 'X';
  const std::string brokenPath = dir.write("in/broken.jpg", imaging::EncodePicture(broken, imaging::Format::Jpeg).value());
  const std::string good = source();

  // The intact picture runs alongside, so the single note expected below also shows that damage in
  // one source is not reported for another.
  const RunReport report = RunWith(ConvertParams{std::nullopt, ".png"}, {good, brokenPath}, out);
  EXPECT_EQ(report.written, 2u);
  EXPECT_TRUE(report.failures.empty());
  ASSERT_EQ(report.notes.size(), 1u);
  EXPECT_EQ(report.notes[0].source, brokenPath);
  EXPECT_EQ(report.notes[0].text, "EXIF 数据已损坏, 已丢弃");
  const ReadBack written = output("broken.png");
  EXPECT_TRUE(written.exif.empty());
  EXPECT_EQ(written.icc, original.icc);  // the rest of the metadata is kept

  // Scaling has dimensions to update in the EXIF, so the damaged block is tried on this path as
  // well.
  const RunReport scaled = RunWith(ScaleParams{true, 50, 0, 0}, {brokenPath}, out);
  EXPECT_EQ(scaled.written, 1u);
  EXPECT_EQ(scaled.notes.size(), 1u);
  // BMP holds no metadata at all: nothing was lost that it could have kept.
  EXPECT_TRUE(RunWith(ConvertParams{std::nullopt, ".bmp"}, {brokenPath}, out).notes.empty());
}

TEST_F(MetadataOperations, StripWritesNoMetadataAndNoNotes) {
  imaging::Bitmap broken = imaging::DecodePicture(camera).value();
  broken.metadata().exif[0] = 'X';
  const std::string brokenPath = dir.write("in/broken.jpg", imaging::EncodePicture(broken, imaging::Format::Jpeg).value());
  for (const OperationParams& params :
       {OperationParams(ScaleParams{true, 50, 0, 0}), OperationParams(CropParams{1, 1, 20, 20, std::nullopt}),
        OperationParams(ConvertParams{std::nullopt, ".png"}), OperationParams(ConvertParams{std::nullopt, ".tiff"})}) {
    // The damaged source takes part too: when metadata is not wanted, losing its EXIF is no news
    // and must give no note.
    const RunReport report = RunWith(params, {source(), brokenPath}, out, false);
    EXPECT_EQ(report.written, 2u);
    EXPECT_TRUE(report.notes.empty());
    for (const std::string& name : vantrel::testing::FileNames(out)) {
      const ReadBack read = output(name);
      // Looks for camera fields instead of an empty EXIF list, because Exiv2 reports a TIFF's own
      // structural tags as Exif.Image fields.
      EXPECT_EQ(read.field("Exif.Image.Make"), "") << name;
      EXPECT_EQ(read.field("Exif.GPSInfo.GPSLatitude"), "") << name;
      EXPECT_TRUE(read.xmp.empty()) << name;
      EXPECT_TRUE(read.icc.empty()) << name;
    }
    // The loop above reads whatever is in out, so it is emptied to keep one operation's results
    // from being checked as the next one's.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
  }
}

}  // namespace
}  // namespace vantrel::batch
