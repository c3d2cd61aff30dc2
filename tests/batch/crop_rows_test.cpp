// A stored BMP is cut from the rows it needs, read from the file; the result
// must be what cutting the whole file in memory gives, for every kind of BMP.
#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "batch/operation.h"
#include "imaging/formats/jpeg/jpeg_markers.h"
#include "imaging/formats/jpeg/metadata_jpeg.h"
#include "imaging/metadata_test_support.h"
#include "imaging/operations/crop_bmp.h"
#include "imaging/support/jpeg_kinds.h"
#include "imaging/support/orientation_exif.h"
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

// The bytes this process has read from files so far.
std::uint64_t bytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return 0;
}

// transformPartly of a JPEG, where it answers, answers as transform of the
// whole file: the same bytes and notes, or a failure.
void expectPartlyAsWhole(const Operation& operation, const std::string& path) {
  imaging::MetadataNotes partNotes, wholeNotes;
  const auto partly = operation.transformPartly(path, imaging::Format::Jpeg, partNotes);
  const auto whole = operation.transform(path, imaging::Format::Jpeg, imaging::KeptBuffer(ReadFile(path)), wholeNotes);
  if (!partly) return;
  ASSERT_EQ(partly->ok(), whole.ok()) << (whole ? partly->error() : whole.error());
  if (whole) EXPECT_TRUE(partly->value() == whole.value());
  EXPECT_EQ(partNotes, wholeNotes);
}

constexpr int kJpegWidth = 1200;
constexpr int kJpegHeight = 2400;

// A JPEG cut-out near the top reads the head and the scan data down to its
// rows, and gives what the whole file gives, metadata and turns included; a
// file cut short before its rows, or whose top holds most of its data, is
// read whole.
TEST(CropRows, AJpegCutOutNearTheTopReadsAPrefixAndCutsAsTheWholeFileDoes) {
  TempDir dir;
  const Bytes plain = imaging::testing::JpegOf(kJpegWidth, kJpegHeight, TJSAMP_420);
  Bytes camera = plain;
  imaging::PictureMetadata metadata = imaging::ReadJpegMetadata(imaging::testing::MetadataFixture("camera.jpg"));
  imaging::AddJpegMetadata(camera, metadata, nullptr);
  ASSERT_GT(imaging::ReadJpegSegments(camera).scanAt, imaging::kBmpCropHeadBytes) << "camera data past the first page";
  const std::string plainPath = dir.write("in/plain.jpg", plain);
  const std::string cameraPath = dir.write("in/camera.jpg", camera);
  const std::string shortPath = dir.write("in/short.jpg", imaging::testing::Prefix(plain, plain.size() / 3));
  // Noise above, flat below: the top rows hold more than their share of the data.
  imaging::Bitmap noisy = imaging::testing::NaturalPicture(kJpegWidth, kJpegHeight);
  std::mt19937 random(7);
  for (int y = 0; y < kJpegHeight / 3; ++y)
    for (int x = 0; x < kJpegWidth * 3; ++x) noisy.row(y)[x] = static_cast<std::uint8_t>(random());
  for (int y = kJpegHeight / 3; y < kJpegHeight; ++y) std::fill_n(noisy.row(y), kJpegWidth * 3, 128);
  const std::string noisyPath = dir.write("in/noisy.jpg", testing::Encoded(noisy, imaging::Format::Jpeg));

  const CropParams top = CropAt(100, 20, 600, 100);
  for (const std::string& path : {plainPath, cameraPath}) {
    SCOPED_TRACE(path);
    const auto operation = MakeOperation(top, {});
    imaging::MetadataNotes notes;
    const std::uint64_t before = bytesReadSoFar();
    const auto partly = operation->transformPartly(path, imaging::Format::Jpeg, notes);
    const std::uint64_t read = bytesReadSoFar() - before;
    ASSERT_TRUE(partly.has_value());
    EXPECT_TRUE(partly->ok());
    EXPECT_LT(read, std::filesystem::file_size(path) / 2);
  }
  imaging::MetadataNotes notes;
  EXPECT_FALSE(
      MakeOperation(CropAt(100, 300, 600, 200), {})->transformPartly(noisyPath, imaging::Format::Jpeg, notes).has_value())
      << "the prefix falls short";
  EXPECT_FALSE(MakeOperation(CropAt(0, 1500, 50, 50), {})->transformPartly(shortPath, imaging::Format::Jpeg, notes))
      << "the rows are missing";

  imaging::EncodeOptions upright;
  upright.autoOrient = true;
  Bytes turned = plain;
  metadata.exif = imaging::testing::OrientationExif(8);
  imaging::AddJpegMetadata(turned, metadata, nullptr);
  const std::string turnedPath = dir.write("in/turned.jpg", turned);
  const std::string out = dir.file("out");
  for (const CropParams& params :
       {top, CropAt(100, 300, 600, 200), CropAt(0, 0, 5000, 10), CropAt(0, 1500, 50, 50), CropAt(7, 90, 33, 1000)}) {
    SCOPED_TRACE(std::to_string(params.y));
    for (const std::string& path : {plainPath, cameraPath, shortPath, noisyPath, turnedPath}) {
      SCOPED_TRACE(path);
      expectSameAsWholeFileCut(params, path, out);
      expectPartlyAsWhole(*MakeOperation(params, upright), path);
    }
  }
}

}  // namespace
}  // namespace vantrel::batch
