/*
 * Checks that --strip takes camera data, GPS and the colour profile out of results while a plain
 * run keeps them. One test looks at the parsed request alone; the others write a source into a
 * temporary folder, run the built program on it and read the results back. Profiled pixels must be
 * converted before the profile goes, and damaged metadata is dropped with a note instead of
 * failing the run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/support/run_program.h"
#include "imaging/codec_test_pictures.h"
#include "imaging/formats/codec.h"
#include "imaging/metadata_test_support.h"
#include "imaging/test_profiles.h"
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
  // The two argument lists are equal but for this entry, so a change in keepMetadata can only come
  // from it.
  strip.push_back("--strip");
  EXPECT_TRUE(ParseArguments(static_cast<int>(plain.size()), plain.data())->request.encode.keepMetadata);
  EXPECT_FALSE(ParseArguments(static_cast<int>(strip.size()), strip.data())->request.encode.keepMetadata);
  EXPECT_NE(std::string(kUsage).find("--strip"), std::string::npos);
}

TEST(Strip, WritesNoCameraDataGpsOrProfileWhileTheDefaultKeepsThem) {
  TempDir dir;
  const std::string source = dir.write("in/camera.jpg", MetadataFixture("camera.jpg"));
  for (const char* verb : {"convert --to png", "convert --to tiff", "scale --percent 50", "crop --rect 0 0 50 40"}) {
    // The verb's first and third letters name the folder. Both converts share cn, where camera.png
    // and camera.tiff stay apart; scale gets sa and crop co.
    const std::string kept = dir.file(std::string("kept/") + verb[0] + verb[2]);
    const std::string stripped = dir.file(std::string("stripped/") + verb[0] + verb[2]);
    ASSERT_EQ(RunProgram(std::string(verb) + " -q -o " + kept + " " + source, dir).first, 0) << verb;
    ASSERT_EQ(RunProgram(std::string(verb) + " -q --strip -o " + stripped + " " + source, dir).first, 0) << verb;
    const std::string name = std::string(verb).find("png") != std::string::npos    ? "camera.png"
                             : std::string(verb).find("tiff") != std::string::npos ? "camera.tiff"
                                                                                   : "camera.jpg";
    // The run without --strip is the control: it shows that the source has the data and that the
    // reader finds it, so the empty fields below mean that something was removed.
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

// With the profile gone, a reader takes the pixels as sRGB: every verb
// converts them first, the plain conversion as much as a crop or a scale.
TEST(Strip, EveryVerbConvertsAProfiledPictureToSrgbBeforeDroppingTheProfile) {
  TempDir dir;
  imaging::Bitmap tagged = imaging::testing::NaturalPicture(40, 30);
  tagged.metadata().icc = imaging::testing::DisplayP3();
  const std::string source = dir.write("in/p3.png", imaging::EncodePicture(tagged, imaging::Format::Png).value());
  // The crop covers the whole 40 x 30 picture and the scale is 100 percent, so the geometry stays
  // and a change in the pixels comes from the colour conversion.
  const struct {
    const char* verb;
    const char* result;
  } verbs[] = {{"crop --rect 0 0 40 30", "p3.png"},
               {"scale --percent 100", "p3.png"},
               {"convert --to tiff", "p3.tiff"},
               {"convert --to bmp", "p3.bmp"}};
  std::optional<imaging::Bitmap> first;
  for (const auto& v : verbs) {
    const std::string out = dir.file(std::string("out/") + v.verb[0] + v.verb[1] + v.result);
    ASSERT_EQ(RunProgram(std::string(v.verb) + " -q --strip -o " + out + " " + source, dir).first, 0) << v.verb;
    auto written = imaging::DecodePicture(ReadFile(out + "/" + v.result));
    ASSERT_TRUE(written) << v.verb << ": " << written.error();
    EXPECT_TRUE(written->metadata().icc.empty()) << v.verb;
    EXPECT_FALSE(imaging::testing::SamePixels(written.value(), tagged)) << v.verb << " left the P3 values as they were";
    // The first result becomes the reference for the other three. None is a JPEG, whose losses
    // would disturb the comparison.
    if (!first) first = std::move(written).value();
    else EXPECT_TRUE(imaging::testing::SamePixels(written.value(), *first)) << v.verb;
  }
}

TEST(Strip, NotesOfDroppedMetadataGoToStderrAndTheRunStillSucceeds) {
  TempDir dir;
  imaging::Bitmap broken = imaging::DecodePicture(MetadataFixture("camera.jpg")).value();
  // One changed byte in the EXIF block is enough for the run to report it as damaged.
  broken.metadata().exif[2] = 0;
  const std::string source = dir.write("in/broken.jpg", imaging::EncodePicture(broken, imaging::Format::Jpeg).value());
  // Without --strip the loss can only come from the damage, and the note must reach stderr in
  // spite of -q.
  const auto [status, errors] = RunProgram("convert -q --to png -o " + dir.file("out") + " " + source, dir);
  EXPECT_EQ(status, 0);
  EXPECT_NE(errors.find("注意: " + source + ": EXIF 数据已损坏, 已丢弃"), std::string::npos) << errors;
  EXPECT_FALSE(ReadFile(dir.file("out/broken.png")).empty());
}

}  // namespace
}  // namespace vantrel::cli
