// A stored BMP is cut from the rows it needs, read from the file; the result
// must be what cutting the whole file in memory gives, for every kind of BMP.
#include <gtest/gtest.h>

#include <filesystem>

#include "batch/operation.h"
#include "imaging/operations/crop_bmp.h"
#include "support/bmp_files.h"
#include "platform/files/folder_listing.h"
#include "support/operation_fixtures.h"

namespace vantrel::batch {
namespace {

using testing::CropAt;
using testing::ReadFile;
using testing::TempDir;

// Runs the crop on one file and compares with the operation's whole-file cut.
void expectSameAsWholeFileCut(const CropParams& params, const std::string& source, const std::string& out) {
  const auto operation = MakeOperation(params, {});
  imaging::MetadataNotes notes;
  const PlannedOutput output = testing::OutputOf(*operation, source);
  ASSERT_TRUE(output.format);
  const auto expected = operation->transform(source, *output.format, imaging::KeptBuffer(ReadFile(source)), notes);

  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  const RunReport report = testing::RunOperation(params, SourceMode::Files, {source}, out);
  const std::string written = out + "/" + output.fileName;
  if (!expected) {
    EXPECT_EQ(report.failures.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(written));
    return;
  }
  ASSERT_TRUE(report.failures.empty()) << report.failures[0].reason;
  EXPECT_TRUE(ReadFile(written) == expected.value());
}

TEST(CropRows, EverySuiteFileCutsAsTheWholeFileDoes) {
  TempDir dir;
  const std::string out = dir.file("out");
  const CropParams rects[] = {CropAt(0, 0, 1, 1),    CropAt(3, 5, 20, 10),  CropAt(1, 2, 10000, 10000),
                              CropAt(126, 60, 5, 5), CropAt(127, 63, 1, 1), CropAt(4, 4, 9, 7, ".png")};
  int files = 0;
  for (const char* folder : {"g", "q", "b"}) {
    const std::string suite = std::string(VANTREL_TESTDATA) + "/bmpsuite/" + folder + "/";
    for (const std::string& name : files::ListFileNames(suite)) {
      ++files;
      for (const CropParams& params : rects) {
        SCOPED_TRACE(std::string(folder) + "/" + name + " at " + std::to_string(params.x) + "," +
                     std::to_string(params.y));
        expectSameAsWholeFileCut(params, suite + name, out);
      }
    }
  }
  EXPECT_GT(files, 50);  // the suite was found
}

// Headers and colour tables reaching past the first page, and files cut short
// inside the rows, still give the whole-file answer.
TEST(CropRows, UnusualLayoutsFallBackToTheWholeFile) {
  TempDir dir;
  const auto pixel = [](int x, int y) { return static_cast<std::uint32_t>(x * 7 + y * 13); };
  testing::RawBmpLayout farTable;
  farTable.width = 30;
  farTable.height = 20;
  farTable.bits = 8;
  farTable.headerSize = imaging::kBmpCropHeadBytes;  // the colour table starts past the first page
  testing::RawBmpLayout wide;
  wide.width = 3000;
  wide.height = 4;
  Bytes truncated = testing::MakeRawBmp(wide, pixel);
  truncated.resize(truncated.size() - 5000);  // the top row is missing

  const std::string farPath = dir.write("in/far.bmp", testing::MakeRawBmp(farTable, pixel));
  const std::string shortPath = dir.write("in/short.bmp", truncated);
  const std::string out = dir.file("out");
  const auto operation = MakeOperation(CropAt(2, 3, 10, 10), {});
  imaging::MetadataNotes notes;
  EXPECT_FALSE(operation->transformPartly(farPath, imaging::Format::Bmp, notes).has_value());
  EXPECT_FALSE(
      MakeOperation(CropAt(0, 0, 3000, 1), {})->transformPartly(shortPath, imaging::Format::Bmp, notes).has_value());
  farTable.headerSize = 40;
  const auto usual = operation->transformPartly(dir.write("in/usual.bmp", testing::MakeRawBmp(farTable, pixel)),
                                                imaging::Format::Bmp, notes);
  ASSERT_TRUE(usual.has_value());
  EXPECT_TRUE(usual->ok());

  for (const CropParams& params : {CropAt(2, 3, 10, 10), CropAt(0, 0, 3000, 1), CropAt(0, 3, 3000, 1, ".png")}) {
    expectSameAsWholeFileCut(params, farPath, out);
    expectSameAsWholeFileCut(params, shortPath, out);
  }
}

}  // namespace
}  // namespace vantrel::batch
