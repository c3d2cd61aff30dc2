#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/arguments.h"
#include "cli/support/run_program.h"
#include "imaging/formats/codec.h"
#include "imaging/metadata_test_support.h"
#include "support/temp_dir.h"

namespace vantrel::cli {
namespace {

using imaging::testing::ExpectCameraData;
using imaging::testing::MetadataFixture;
using imaging::testing::ReadWithExiv2;
using vantrel::testing::ReadFile;
using vantrel::testing::RunProgram;
using vantrel::testing::TempDir;

TEST(Strip, OnlyTheOptionTurnsMetadataOff) {
  std::vector<const char*> plain = {"vantrel-batch", "convert", "--to", "png", "-o", "/out", "a.jpg"};
  std::vector<const char*> strip = plain;
  strip.push_back("--strip");
  EXPECT_TRUE(ParseArguments(static_cast<int>(plain.size()), plain.data())->request.encode.keepMetadata);
  EXPECT_FALSE(ParseArguments(static_cast<int>(strip.size()), strip.data())->request.encode.keepMetadata);
  EXPECT_NE(std::string(kUsage).find("--strip"), std::string::npos);
}

TEST(Strip, WritesNoCameraDataGpsOrProfileWhileTheDefaultKeepsThem) {
  TempDir dir;
  const std::string source = dir.write("in/camera.jpg", MetadataFixture("camera.jpg"));
  for (const char* verb : {"convert --to png", "convert --to tiff", "scale --percent 50", "crop --rect 0 0 50 40"}) {
    const std::string kept = dir.file(std::string("kept/") + verb[0] + verb[2]);
    const std::string stripped = dir.file(std::string("stripped/") + verb[0] + verb[2]);
    ASSERT_EQ(RunProgram(std::string(verb) + " -q -o " + kept + " " + source, dir).first, 0) << verb;
    ASSERT_EQ(RunProgram(std::string(verb) + " -q --strip -o " + stripped + " " + source, dir).first, 0) << verb;
    const std::string name = std::string(verb).find("png") != std::string::npos    ? "camera.png"
                             : std::string(verb).find("tiff") != std::string::npos ? "camera.tiff"
                                                                                   : "camera.jpg";
    const auto withData = ReadWithExiv2(ReadFile(kept + "/" + name));
    ExpectCameraData(withData);
    EXPECT_FALSE(withData.icc.empty()) << verb;

    const auto without = ReadWithExiv2(ReadFile(stripped + "/" + name));
    EXPECT_EQ(without.field("Exif.GPSInfo.GPSLatitude"), "") << verb;
    EXPECT_EQ(without.field("Exif.Image.Make"), "") << verb;
    EXPECT_TRUE(without.xmp.empty()) << verb;
    EXPECT_TRUE(without.icc.empty()) << verb;
  }
}

TEST(Strip, NotesOfDroppedMetadataGoToStderrAndTheRunStillSucceeds) {
  TempDir dir;
  imaging::Bitmap broken = imaging::DecodePicture(MetadataFixture("camera.jpg")).value();
  broken.metadata().exif[2] = 0;
  const std::string source = dir.write("in/broken.jpg", imaging::EncodePicture(broken, imaging::Format::Jpeg).value());
  const auto [status, errors] = RunProgram("convert -q --to png -o " + dir.file("out") + " " + source, dir);
  EXPECT_EQ(status, 0);
  EXPECT_NE(errors.find("注意: " + source + ": EXIF 数据已损坏, 已丢弃"), std::string::npos) << errors;
  EXPECT_FALSE(ReadFile(dir.file("out/broken.png")).empty());
}

}  // namespace
}  // namespace vantrel::cli
