/*
 * Runs one painted picture at a time through RunBatch and reads the written file back to check its
 * size and single pixels. The sources are painted so that the expected values can be worked out by
 * hand. This covers the scaling and blending parameters through the whole batch path, from the
 * file read to the file written.
 */
#include <gtest/gtest.h>

#include "batch/operation.h"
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

// Expects the result under the source's own file name, so the operation must not change the
// extension. Uses EXPECT because the fatal ASSERT macros need a function returning void.
imaging::Bitmap runOne(const OperationParams& params, const std::string& source, const std::string& out) {
  RunRequest request;
  request.mode = SourceMode::Files;
  request.entries = {source};
  request.destination = out;
  request.operation = params;
  const RunReport report = RunBatch(request);
  EXPECT_EQ(report.written, 1u);
  for (const auto& failure : report.failures) ADD_FAILURE() << failure.reason;
  return Decoded(ReadFile(out + "/" + std::filesystem::path(source).filename().string()));
}

TEST(ScaleRuns, FillCutsTheCentreOfAFilteredPicture) {
  TempDir dir;
  // Left half black, right half white, 40 x 20: filling 10 x 10 keeps the middle, black then white.
  const std::string source = dir.write(
      "wide.png", testing::Encoded(Painted(40, 20, [](int x, int) { return x < 20 ? Colour{0, 0, 0} : Colour{255, 255, 255}; }),
                                   imaging::Format::Png));
  ScaleParams params;
  // Filling 10 x 10 from 40 x 20 amounts to scaling to 20 x 10 and cutting 5 columns from each
  // side, which puts the black and white edge between columns 4 and 5.
  params.size = imaging::SizeRequest{imaging::SizeMode::Fill, 100, 10, 10, 0, false};
  params.filter = imaging::ResizeFilter::Lanczos3;
  const imaging::Bitmap result = runOne(params, source, Folder(dir, "out"));
  ASSERT_EQ(result.width(), 10);
  ASSERT_EQ(result.height(), 10);
  // Columns 0 and 9 lie more than three result pixels from the edge, beyond the reach of Lanczos3,
  // so their colours stay pure.
  EXPECT_EQ(PixelOf(result, 0, 5), (Colour{0, 0, 0}));
  EXPECT_EQ(PixelOf(result, 9, 5), (Colour{255, 255, 255}));
}

TEST(ScaleRuns, ShrinkOnlyLeavesASmallPictureItsSize) {
  TempDir dir;
  const std::string source =
      dir.write("small.bmp", Painted(30, 20, [](int x, int y) { return Colour{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0}; }).file());
  ScaleParams params;
  // A long edge of 600 would enlarge 30 x 20 to 600 x 400; the final true forbids enlarging.
  params.size = imaging::SizeRequest{imaging::SizeMode::LongEdge, 100, 0, 0, 600, true};
  params.filter = imaging::ResizeFilter::Bicubic;
  const imaging::Bitmap result = runOne(params, source, Folder(dir, "out"));
  EXPECT_EQ(result.width(), 30);
  EXPECT_EQ(result.height(), 20);
  // Each pixel was painted with its own coordinates, so a shift or a resampling would show here.
  EXPECT_EQ(PixelOf(result, 29, 19), (Colour{29, 19, 0}));
}

TEST(WatermarkRuns, BlendAMarkWithAlphaAtHalfOpacityByItsAnchor) {
  TempDir dir;
  const std::string source = dir.write("grey.bmp", Painted(20, 10, [](int, int) { return Colour{100, 100, 100}; }).file());
  // 4 x 2: opaque blue on the left half, transparent on the right.
  imaging::Bitmap mark = imaging::Bitmap::create(4, 2, 4).value();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      // Four bytes to a pixel, blue first and alpha last. The right half is left as created, with
      // alpha 0.
      std::uint8_t* p = mark.row(y) + 4 * x;
      p[0] = 250;
      p[3] = 255;
    }
  WatermarkParams params;
  params.watermarkImage = mark.file();
  params.blend = imaging::BlendOptions{};
  params.blend->opacity = 50;
  params.blend->anchor = imaging::Anchor::BottomRight;
  // One pixel from the right and bottom edges: 20 - 1 - 4 = 15 and 10 - 1 - 2 = 7.
  params.blend->margin = {1, false};
  const imaging::Bitmap result = runOne(params, source, Folder(dir, "out"));
  // The mark covers x 15..18, y 7..8.
  EXPECT_EQ(PixelOf(result, 15, 7), (Colour{175, 50, 50}));
  // Half opacity averages mark and ground: (250 + 100) / 2 = 175 for blue, (0 + 100) / 2 = 50 for
  // the others.
  EXPECT_EQ(PixelOf(result, 16, 8), (Colour{175, 50, 50}));
  // Inside the mark but transparent, so the grey stays; the next two points lie just outside it,
  // to the left and below.
  EXPECT_EQ(PixelOf(result, 17, 7), (Colour{100, 100, 100}));
  EXPECT_EQ(PixelOf(result, 14, 7), (Colour{100, 100, 100}));
  EXPECT_EQ(PixelOf(result, 15, 9), (Colour{100, 100, 100}));
}

}  // namespace
}  // namespace vantrel::batch
