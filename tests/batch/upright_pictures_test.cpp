/*
 * Checks that operations measure and change a picture as it is shown, not as the camera stored it.
 * One small picture is turned into the stored form of an orientation, tagged with it and written
 * as a PNG; a run with auto-orient on must then give the same pixels as working on the shown
 * picture directly. Results are also checked for a tag that fits their pixels, and one test runs
 * with auto-orient off, where pixels and tag must both stay as they were.
 */
#include <gtest/gtest.h>

#include "batch/operation.h"
#include "imaging/metadata/exif_orientation.h"
#include "imaging/operations/crop_bitmap.h"
#include "imaging/pixels/turn_picture.h"
#include "imaging/operations/watermark_compositor.h"
#include "imaging/support/orientation_exif.h"
#include "support/operation_fixtures.h"

namespace vantrel::batch {
namespace {

using testing::Colour;
using testing::Decoded;
using testing::Folder;
using testing::Painted;
using testing::PixelOf;
using testing::ReadFile;
using testing::TempDir;

// As the camera shows it: 12 x 8, every pixel its own colour.
imaging::Bitmap shown() {
  // The largest values are 11 * 20 = 220 and 7 * 30 = 210, so nothing wraps and no two pixels
  // share a colour.
  return Painted(12, 8, [](int x, int y) { return Colour{static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 30), 9}; });
}

// How a camera stores shown() under each orientation. The turn itself is
// TurnPicture's tests' concern; here every orientation is its own inverse but
// the two quarter turns, which undo each other.
imaging::Bitmap storedAs(int orientation) {
  const int inverse = orientation == 6 ? 8 : orientation == 8 ? 6 : orientation;
  auto stored = imaging::TurnPicture(shown(), inverse);
  EXPECT_TRUE(stored);
  return std::move(stored).value();
}

// A PNG of the stored pixels whose EXIF says the orientation.
std::string writeSource(const TempDir& dir, int orientation) {
  imaging::Bitmap picture = storedAs(orientation);
  // Set after the turn, so the tag describes the stored pixels. PNG keeps those exactly, which the
  // later comparisons need.
  picture.metadata().exif = imaging::testing::OrientationExif(static_cast<std::uint16_t>(orientation));
  return dir.write("o" + std::to_string(orientation) + ".png", testing::Encoded(picture, imaging::Format::Png));
}

// Sizes are compared first, which catches a missed quarter turn and keeps the loop inside both
// pictures. Alpha and metadata are not compared.
bool samePixels(const imaging::Bitmap& a, const imaging::Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (PixelOf(a, x, y) != PixelOf(b, x, y)) return false;
  return true;
}

// Reads the result under the source's own file name, so it only suits operations that keep the
// extension. Repeated calls may share one output folder as long as their sources have different
// names.
template <class Params>
imaging::Bitmap runOne(const Params& params, const std::string& source, const std::string& out, bool upright) {
  RunRequest request;
  request.mode = SourceMode::Files;
  request.entries = {source};
  request.destination = out;
  request.operation = params;
  request.encode.autoOrient = upright;
  const RunReport report = RunBatch(request);
  EXPECT_EQ(report.written, 1u);
  const std::string name = std::filesystem::path(source).filename().string();
  return Decoded(ReadFile(out + "/" + name));
}

TEST(UprightPictures, CropMeasuresThePictureAsItIsShownInAllEightOrientations) {
  TempDir dir;
  const std::string out = Folder(dir, "out");
  // Cut from the shown picture without any turning, so a single expected result serves all eight
  // orientations.
  const imaging::Bitmap expected = imaging::CropBitmap(shown(), {2, 1, 5, 4}).value();
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const imaging::Bitmap result = runOne(testing::CropAt(2, 1, 5, 4), writeSource(dir, orientation), out, true);
    EXPECT_TRUE(samePixels(result, expected));
    // The pixels are upright now, so the tag must say 1; the old value would make a viewer turn
    // them a second time.
    EXPECT_EQ(imaging::ExifOrientation(result.metadata().exif), 1);
  }
}

TEST(UprightPictures, WatermarkLandsWhereItIsAskedOnThePictureAsShown) {
  TempDir dir;
  const std::string out = Folder(dir, "out");
  // A 3 x 2 black mark at (1, 5): near the bottom left of the picture as shown.
  const imaging::Bitmap mark = Painted(3, 2, [](int, int) { return Colour{0, 0, 0}; });
  WatermarkParams params;
  params.watermarkImage = mark.file();
  params.left = 1;
  params.top = 5;
  imaging::Bitmap expected = shown();
  ASSERT_TRUE(imaging::CompositeWatermark(expected, imaging::PreparedWatermark::fromBmp(mark.file()).value(), 1, 5));
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const imaging::Bitmap result = runOne(params, writeSource(dir, orientation), out, true);
    EXPECT_TRUE(samePixels(result, expected));
    EXPECT_EQ(imaging::ExifOrientation(result.metadata().exif), 1);
  }
}

TEST(UprightPictures, WithoutAutoOrientThePixelsStayAsStoredAndKeepTheirTag) {
  TempDir dir;
  const std::string out = Folder(dir, "out");
  // Orientation 6 is stored on its side, 8 wide and 12 high, so this crop takes in the whole
  // stored picture. Measured on the shown 12 x 8 it would not fit.
  const imaging::Bitmap result = runOne(testing::CropAt(0, 0, 8, 12), writeSource(dir, 6), out, false);
  EXPECT_TRUE(samePixels(result, storedAs(6)));
  EXPECT_EQ(imaging::ExifOrientation(result.metadata().exif), 6);
}

TEST(UprightPictures, ScaleAndConvertTurnToo) {
  TempDir dir;
  const std::string out = Folder(dir, "out");
  const std::string source = writeSource(dir, 8);
  ScaleParams same;  // 100 %, nearest: the pixels as they are
  EXPECT_TRUE(samePixels(runOne(same, source, out, true), shown()));
  ConvertParams convert;
  convert.targetExtension = ".bmp";
  RunRequest request;
  request.entries = {source};
  request.destination = out;
  request.operation = convert;
  // Converting changes the extension, so the result is o8.bmp and runOne, which looks for o8.png,
  // cannot be used. BMP is lossless, so the pixels can still be compared exactly.
  request.encode.autoOrient = true;
  ASSERT_EQ(RunBatch(request).written, 1u);
  EXPECT_TRUE(samePixels(Decoded(ReadFile(out + "/o8.bmp")), shown()));
}

}  // namespace
}  // namespace vantrel::batch
