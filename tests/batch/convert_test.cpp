/*
 * Converts small pictures through whole batch runs and checks the report, the names written and
 * the decoded pixels. One helper encodes a flat picture whose blue value marks its source, another
 * packs the run's settings, and a third decodes a result to tell which source it came from. The
 * runs cover refusal, clashing names, matching of extensions and sources that cannot be decoded. A
 * last test checks the table of extension items directly, without a run.
 */
#include <gtest/gtest.h>

#include "batch/convert_operation.h"
#include "batch/run.h"
#include "imaging/formats/codec.h"
#include "support/temp_dir.h"

namespace vantrel::batch {
namespace {

using testing::FileNames;
using testing::ReadFile;
using testing::TempDir;

// A small picture of one colour, whose blue says which source it came from.
Bytes picture(imaging::Format format, std::uint8_t shade) {
  auto bitmap = imaging::Bitmap::create(8, 6, 3);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      // Three bytes a pixel with blue first, which is the byte blueOfFirstPixel reads back.
      std::uint8_t* p = bitmap->row(y) + 3 * x;
      p[0] = shade;
      p[1] = 100;
      p[2] = 60;
    }
  auto bytes = imaging::EncodePicture(bitmap.value(), format);
  EXPECT_TRUE(bytes) << bytes.error();
  // ASSERT macros cannot be used in a function that returns a value, so a failed encode is
  // recorded above and empty bytes are handed on.
  return bytes ? bytes.value() : Bytes{};
}

std::uint8_t blueOfFirstPixel(const std::string& path) {
  auto decoded = imaging::DecodePicture(ReadFile(path));
  EXPECT_TRUE(decoded) << path << ": " << decoded.error();
  // The fallback of 0 matches none of the shades expected below, so a failed decode cannot pass
  // for a right colour.
  return decoded ? decoded->row(0)[0] : 0;
}

RunRequest request(SourceMode mode, std::vector<std::string> entries, std::string destination,
                   std::optional<std::string> from, std::string to) {
  RunRequest r;
  r.mode = mode;
  r.entries = std::move(entries);
  r.destination = std::move(destination);
  // An empty source extension sets no filter: the folder test at the end then finds both JPEG and
  // TIFF files.
  r.operation = ConvertParams{std::move(from), std::move(to)};
  return r;
}

TEST(Convert, SameFormatsAreRefusedWithTheirMessage) {
  // The refusal comes even though no entries are given.
  const RunReport report = RunBatch(request(SourceMode::Files, {}, "/tmp", ".jpg", ".jpg"));
  ASSERT_TRUE(report.refusal);
  EXPECT_EQ(*report.refusal, "源格式和目标格式相同,不能转换!");
}

TEST(Convert, FileModeDecodesByContentAndTheLaterSourceWins) {
  TempDir dir;
  const std::string first = dir.write("a/x.bmp", picture(imaging::Format::Bmp, 10));
  // Both x.bmp and x.gif become x.png, so the two sources compete for one name. The GIF is
  // converted although the source extension is .bmp: in file mode the listed files are not
  // filtered by it.
  const std::string second = dir.write("b/x.gif", picture(imaging::Format::Gif, 200));
  const std::string jpegNamedBmp = dir.write("a/y.bmp", picture(imaging::Format::Jpeg, 90));
  // Writing a file into it creates the destination folder before the run.
  dir.write("out/.keep", "");
  const RunReport report =
      RunBatch(request(SourceMode::Files, {first, second, jpegNamedBmp}, dir.path() + "/out", ".bmp", ".png"));
  ASSERT_FALSE(report.refusal);
  EXPECT_EQ(report.completionText, "转换完毕");
  EXPECT_EQ(report.written, 2u);
  // The source that lost its name is reported as a failure, so three sources give two files and
  // one failure.
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_EQ(report.failures[0].source, first);
  EXPECT_NE(report.failures[0].reason.find(second), std::string::npos) << "names the source that took its name";
  EXPECT_EQ(blueOfFirstPixel(dir.path() + "/out/x.png"), 200);
  // JPEG is lossy, so the blue may drift a little from 90. The GIF source above keeps its single
  // colour exactly.
  EXPECT_NEAR(blueOfFirstPixel(dir.path() + "/out/y.png"), 90, 6);
}

TEST(Convert, FolderModeFindsTheSourceExtensionInAnyCaseOnly) {
  TempDir dir;
  dir.write("in/holiday.JPG", picture(imaging::Format::Jpeg, 50));
  dir.write("in/a.b.jpg", picture(imaging::Format::Jpeg, 50));
  dir.write("in/other.png", picture(imaging::Format::Png, 50));
  dir.write("in/scan.tif", picture(imaging::Format::Tiff, 50));
  dir.write("tiffs/scan.tif", picture(imaging::Format::Tiff, 50));
  dir.write("out/.keep", "");
  RunReport report = RunBatch(request(SourceMode::Folders, {dir.path() + "/in"}, dir.path() + "/out", ".jpg", ".gif"));
  EXPECT_EQ(report.written, 2u);
  // Only the last extension is replaced, so a.b.jpg becomes a.b.gif.
  EXPECT_EQ(FileNames(dir.path() + "/out"), (std::vector<std::string>{".keep", "a.b.gif", "holiday.gif"}));

  report = RunBatch(request(SourceMode::Folders, {dir.path() + "/tiffs"}, dir.path() + "/out", ".tiff", ".png"));
  EXPECT_EQ(report.total, 0u);  // .tif is not .tiff
}

TEST(Convert, WhatIsNotAPictureIsNamedAndWritesNothing) {
  TempDir dir;
  const std::string empty = dir.write("in/empty.bmp", "");
  const std::string text = dir.write("in/notes.bmp", "hello, not a picture");
  // The first half of a real BMP: it starts as a picture and ends too early, unlike the other two
  // sources.
  const std::string truncated = dir.write("in/cut.bmp", [] {
    Bytes bytes = picture(imaging::Format::Bmp, 1);
    bytes.resize(bytes.size() / 2);
    return bytes;
  }());
  dir.write("out/.keep", "");
  const RunReport report =
      RunBatch(request(SourceMode::Files, {empty, text, truncated}, dir.path() + "/out", ".bmp", ".jpg"));
  EXPECT_EQ(report.written, 0u);
  ASSERT_EQ(report.failures.size(), 3u);
  for (const auto& failure : report.failures) EXPECT_FALSE(failure.reason.empty()) << failure.source;
  EXPECT_EQ(FileNames(dir.path() + "/out"), std::vector<std::string>{".keep"});
}

TEST(Convert, CommandLineFoldersTakeAllFiveFormats) {
  TempDir dir;
  dir.write("in/a.jpg", picture(imaging::Format::Jpeg, 50));
  dir.write("in/b.TIFF", picture(imaging::Format::Tiff, 50));
  dir.write("in/c.txt", "text");
  dir.write("out/.keep", "");
  const RunReport report = RunBatch(request(SourceMode::Auto, {dir.path() + "/in"}, dir.path() + "/out", {}, ".png"));
  // The text file is not counted at all, rather than being counted and reported as a failure.
  EXPECT_EQ(report.total, 2u);
  EXPECT_EQ(report.written, 2u);
}

// Items match exactly, case included, while the folder search above ignores case: .PNG has no code
// here, yet holiday.JPG is found there.
TEST(FormatCodeForItem, OnlyTheListedItemsAsTheyStand) {
  const struct {
    const char* item;
    std::optional<imaging::Format> format;
  } cases[] = {
      {".jpg", imaging::Format::Jpeg}, {".bmp", imaging::Format::Bmp}, {".gif", imaging::Format::Gif},
      {".png", imaging::Format::Png},  {".tiff", imaging::Format::Tiff}, {".PNG", std::nullopt},
      {"png", std::nullopt},           {".jpeg", std::nullopt},        {".tif", std::nullopt},
      {"", std::nullopt},              {".", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatCodeForItem(c.item), c.format) << c.item;
}

}  // namespace
}  // namespace vantrel::batch
