// Several steps in one pass: one decode, the steps in memory, one encode. The
// same steps run one by one give the same pixels; one step is its own verb.
#include <gtest/gtest.h>

#include <filesystem>

#include "batch/operation.h"
#include "batch/pipeline_operation.h"
#include "batch/decode_source.h"
#include "batch/support/fault_fixtures.h"
#include "imaging/colour/colour_profile.h"
#include "imaging/metadata/metadata_pixels.h"
#include "imaging/metadata_test_support.h"

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;
using batch::CropParams;
using batch::OperationParams;
using batch::ScaleParams;
using batch::WatermarkParams;

// Gradient pictures, so that every step's arithmetic shows in the bytes.
Bytes Gradient(imaging::Format format, int width = 90, int height = 60) {
  // Each channel is cut to eight bits. At the default 90 x 60 nothing wraps, since the largest
  // values are 89 * 2 = 178 and 59 * 3 = 177; at 203 x 157 the first two channels start again at 0
  // after 255, which gives a JPEG sharp edges to carry as well.
  return Encoded(Painted(width, height,
                         [](int x, int y) {
                           return Colour{static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 3),
                                         static_cast<std::uint8_t>((x + y) % 256)};
                         }),
                 format);
}

// Two halves of different colours, so a stamp that is mirrored or moved sideways changes the
// bytes. At left 4 and top 3 it covers x 4 to 23 and y 3 to 12, which fits even the 42 x 30
// picture left after the crop and scale below.
WatermarkParams Stamp() {
  WatermarkParams params;
  params.watermarkImage =
      Painted(20, 10, [](int x, int) { return x < 10 ? Colour{0, 0, 255} : Colour{255, 255, 255}; }).file();
  params.left = 4;
  params.top = 3;
  return params;
}

// Keeps one set of encode options for both places that need them: the tests pass encode when they
// make an operation, and run copies it into the request. Change it before making the operation, or
// the two disagree.
struct Runner {
  TempDir dir;
  imaging::EncodeOptions encode{.keepMetadata = false};
  // Creates the folder as well as naming it, so a run finds its destination in place. Asking for
  // the same name twice is no error.
  std::string out(const std::string& name) {
    const std::string path = dir.path() + "/" + name;
    fs::create_directories(path);
    return path;
  }
  batch::RunReport run(const batch::Operation& operation, const std::string& source, const std::string& destination) {
    // ScaleParams{} only fills the parameter MakeRequest asks for; the work is done by the
    // operation handed to RunOperation.
    batch::RunRequest request = MakeRequest(batch::SourceMode::Auto, {source}, destination, ScaleParams{}, 2);
    request.encode = encode;
    return batch::RunOperation(request, operation);
  }
};

// Crop 90 x 60 to 70 x 50, scale by 60 percent to 42 x 30, then stamp. The order matters: stamping
// before the scale would shrink the stamp too.
TEST(Pipeline, SeveralStepsGiveWhatTheStepsOneByOneGive) {
  Runner r;
  const std::string source = r.dir.write("in/photo.png", Gradient(imaging::Format::Png));
  const std::vector<OperationParams> steps = {CropParams{.x = 5, .y = 4, .width = 70, .height = 50},
                                              ScaleParams{.keepAspect = true, .percent = 60}, Stamp()};
  // One by one, every intermediate lossless.
  std::string current = source;
  // Each step reads the file the step before it wrote. None of the three changes the name, so it
  // is photo.png in a new folder every time.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto single = batch::MakeOperation(steps[i], r.encode);
    const std::string folder = r.out("step" + std::to_string(i));
    // Stops the test here, because the next step would otherwise read a file that was not written.
    ASSERT_EQ(r.run(*single, current, folder).written, 1u);
    current = folder + "/photo.png";
  }
  const Bytes oneByOne = ReadFile(current);

  // With nullopt for the extension the result keeps the name and format of its source, so PNG is
  // compared with PNG.
  const auto pipeline = batch::MakePipelineOperation(steps, std::nullopt, r.encode);
  ASSERT_FALSE(pipeline->check());
  ASSERT_EQ(r.run(*pipeline, source, r.out("together")).written, 1u);
  EXPECT_EQ(ReadFile(r.dir.path() + "/together/photo.png"), oneByOne);
  // The size is worked out without a picture: 70 wide after the crop, times 0.6, is 42.
  EXPECT_EQ(pipeline->resultSize({90, 60})->width, 42);

  // A lossy result is encoded once: the same as encoding the lossless one-by-one result.
  const auto toJpeg = batch::MakePipelineOperation(steps, ".jpg", r.encode);
  // Starts again from the source and not from the PNG result, so the decode, all three steps and
  // the JPEG encode happen in one run.
  ASSERT_EQ(r.run(*toJpeg, source, r.out("jpeg")).written, 1u);
  // Encoding the lossless result a single time is the reference. If the pipeline encoded to JPEG
  // between its steps, the loss would add up and the bytes would differ.
  const auto once = imaging::EncodePicture(Decoded(oneByOne), imaging::Format::Jpeg, r.encode);
  ASSERT_TRUE(once);
  EXPECT_EQ(ReadFile(r.dir.path() + "/jpeg/photo.jpg"), once.value());
}

// Compares whole files and not just pixels, with metadata kept, so a pipeline of one step has to
// treat encoding and metadata just as the single operation does.
TEST(Pipeline, OneStepIsByteForByteItsVerb) {
  const std::vector<OperationParams> verbs = {CropParams{.x = 3, .y = 2, .width = 40, .height = 30},
                                              ScaleParams{.keepAspect = false, .width = 33, .height = 21}, Stamp()};
  for (const auto format : {imaging::Format::Jpeg, imaging::Format::Bmp, imaging::Format::Gif}) {
    for (const OperationParams& verb : verbs) {
      SCOPED_TRACE(std::to_string(static_cast<int>(format)) + " step " + std::to_string(verb.index()));
      Runner r;
      r.encode.keepMetadata = true;
      // The .pic ending names no known format, so the result is written in the format the bytes
      // were decoded from and one file name serves all three formats.
      const std::string source = r.dir.write("in/photo.pic", Gradient(format));
      const auto single = batch::MakeOperation(verb, r.encode);
      const auto pipeline = batch::MakePipelineOperation({verb}, std::nullopt, r.encode);
      ASSERT_EQ(r.run(*single, source, r.out("verb")).written, 1u);
      ASSERT_EQ(r.run(*pipeline, source, r.out("run")).written, 1u);
      EXPECT_EQ(ReadFile(r.dir.path() + "/run/photo.pic"), ReadFile(r.dir.path() + "/verb/photo.pic"));
    }
  }
}

// What the steps give on the whole decode: turned, cut, scaled, the metadata
// carried from the turned picture.
Bytes OnTheWholeDecode(const Bytes& source, const std::vector<OperationParams>& steps,
                       const imaging::EncodeOptions& encode) {
  // Builds the expected bytes by hand in the order the steps depend on: decode and turn, settle
  // the colours, set the metadata aside, apply the steps in memory, put the metadata back, encode.
  auto decoded = batch::DecodeSource(source, encode.autoOrient);
  EXPECT_TRUE(decoded) << decoded.error();
  imaging::Bitmap picture = std::move(decoded).value();
  // Runs while the picture still holds its metadata, which is moved out just below.
  if (!encode.keepMetadata) imaging::ConvertToSrgbBeforeStrip(picture);
  imaging::PictureMetadata metadata = std::move(picture.metadata());
  // Taken before the steps, which change the picture in place; CarryMetadata needs the size the
  // metadata was made for as well as the picture it goes to.
  const std::int32_t width = picture.width(), height = picture.height();
  // One flag goes through all the steps and on to CarryMetadata, so what an earlier step leaves in
  // it is still there at the end.
  bool whole = true;
  imaging::MetadataNotes notes;
  for (const OperationParams& step : steps)
    EXPECT_TRUE(batch::MakeOperation(step, encode)->applyToPicture(picture, imaging::Format::Jpeg, notes, whole));
  if (encode.keepMetadata) imaging::CarryMetadata(std::move(metadata), width, height, whole, picture);
  auto encoded = imaging::EncodePicture(picture, imaging::Format::Jpeg, encode);
  EXPECT_TRUE(encoded) << encoded.error();
  return std::move(encoded).value();
}

// A first crop of a JPEG decodes only its cut-out; the result is the same
// bytes as the steps on the whole decode, turned or not, metadata kept or not.
TEST(Pipeline, AFirstCropOfAJpegGivesWhatTheWholeDecodeGives) {
  const Bytes camera = imaging::testing::MetadataFixture("camera.jpg");  // orientation 6, 96 x 64
  // Neither side is a multiple of 8 (203 = 25 * 8 + 3, 157 = 19 * 8 + 5), so the last JPEG blocks
  // in both directions are only partly used.
  const Bytes plain = Gradient(imaging::Format::Jpeg, 203, 157);
  // Crops of 500 x 500 reach past the edge and are cut to what is there: from 13, 21 the upright
  // 64 x 96 camera picture leaves 51 x 75. In the last run the second crop counts from the first
  // one's corner, so it starts at 8, 8 of the picture.
  const std::vector<std::vector<OperationParams>> runs = {
      {CropParams{.x = 7, .y = 5, .width = 41, .height = 33}, ScaleParams{.keepAspect = true, .percent = 60}},
      {CropParams{.x = 13, .y = 21, .width = 500, .height = 500}, ScaleParams{.keepAspect = true, .percent = 150}},
      // Nearly the whole picture's shape, but not all of it: the thumbnail goes.
      {CropParams{.x = 1, .y = 1, .width = 500, .height = 500}, ScaleParams{.keepAspect = true, .percent = 50}},
      {CropParams{.x = 0, .y = 0, .width = 500, .height = 500}, ScaleParams{.keepAspect = true, .percent = 50}},
      {CropParams{.x = 3, .y = 1, .width = 30, .height = 40}, CropParams{.x = 5, .y = 7, .width = 9, .height = 11}},
  };
  // Two orientations, two metadata settings, two sources and five runs make 40 combinations. The
  // camera picture is 64 x 96 upright but 96 x 64 as stored, so the same crop cuts out different
  // pixels.
  for (const bool upright : {true, false}) {
    for (const bool keep : {true, false}) {
      for (const Bytes* source : {&camera, &plain}) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
          SCOPED_TRACE(std::string(upright ? "upright " : "stored ") + (keep ? "kept " : "stripped ") +
                       (source == &camera ? "camera " : "plain ") + std::to_string(i));
          Runner r;
          // Both options are set before the pipeline is made, because it is given them at that
          // point.
          r.encode.autoOrient = upright;
          r.encode.keepMetadata = keep;
          const std::string path = r.dir.write("in/photo.jpg", *source);
          const auto pipeline = batch::MakePipelineOperation(runs[i], std::nullopt, r.encode);
          ASSERT_EQ(r.run(*pipeline, path, r.out("run")).written, 1u);
          EXPECT_EQ(ReadFile(r.dir.path() + "/run/photo.jpg"), OnTheWholeDecode(*source, runs[i], r.encode));
        }
      }
    }
  }
}

// check() gives a value when it refuses, so EXPECT_TRUE means refused. The faulty step comes first
// in one case and second in another, which shows that every step is looked at. The last case
// differs from the one before only in its extension.
TEST(Pipeline, RefusesWhatNoStepCanDo) {
  const imaging::EncodeOptions encode;
  EXPECT_TRUE(batch::MakePipelineOperation({}, std::nullopt, encode)->check());
  EXPECT_TRUE(batch::MakePipelineOperation({ScaleParams{.keepAspect = true, .percent = 0}, Stamp()}, std::nullopt, encode)->check());
  EXPECT_TRUE(batch::MakePipelineOperation({Stamp(), WatermarkParams{}}, std::nullopt, encode)->check());
  EXPECT_TRUE(batch::MakePipelineOperation({Stamp(), Stamp()}, ".xyz", encode)->check());
  EXPECT_FALSE(batch::MakePipelineOperation({Stamp(), Stamp()}, ".png", encode)->check());
}

}  // namespace
}  // namespace vantrel::testing
