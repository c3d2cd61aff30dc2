#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "batch/decode_source.h"
#include "imaging/operations/jpeg_in_bands.h"
#include "batch/operation.h"
#include "imaging/colour/colour_profile.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/jpeg/metadata_jpeg.h"
#include "imaging/support/jpeg_kinds.h"
#include "imaging/support/orientation_exif.h"
#include "support/operation_fixtures.h"

// A JPEG written back as JPEG is stamped band by band; these compare it with
// the whole picture decoded, stamped and encoded.
namespace vantrel::batch {
namespace {

using testing::Colour;
using testing::Painted;

// 40 x 30: a red block, a blue ring around it, white (the key colour) elsewhere.
Bytes keyedMark() {
  return Painted(40, 30, [](int x, int y) {
           const bool inner = x >= 8 && x < 32 && y >= 6 && y < 24;
           const bool ring = x >= 4 && x < 36 && y >= 3 && y < 27;
           return inner ? Colour{0, 0, 255} : ring ? Colour{255, 0, 0} : Colour{255, 255, 255};
         })
      .file();
}

// 30 x 20 with alpha rising from left to right, for the blended mark.
Bytes alphaMark() {
  imaging::Bitmap mark = imaging::Bitmap::create(30, 20, 4).value();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      std::uint8_t* p = mark.row(y) + 4 * x;
      p[0] = static_cast<std::uint8_t>(40 + 7 * x);
      p[1] = static_cast<std::uint8_t>(200 - 9 * y);
      p[2] = 90;
      p[3] = static_cast<std::uint8_t>(x * 255 / 29);
    }
  return mark.file();
}

struct Mark {
  const char* what;
  WatermarkParams params;
};

WatermarkParams opaqueAt(std::int32_t left, std::int32_t top) {
  WatermarkParams params;
  params.watermarkImage = keyedMark();
  params.left = left;
  params.top = top;
  return params;
}

WatermarkParams blendedAt(std::int32_t left, std::int32_t top, imaging::BlendOptions blend) {
  WatermarkParams params;
  params.watermarkImage = alphaMark();
  params.left = left;
  params.top = top;
  params.blend = blend;
  return params;
}

imaging::BlendOptions blendOf(int opacity, std::optional<imaging::Anchor> anchor = {}, int relativeSize = 0,
                              bool outline = false, bool shadow = false) {
  imaging::BlendOptions blend;
  blend.opacity = opacity;
  blend.anchor = anchor;
  blend.margin = {3, false};
  blend.relativeSize = relativeSize;
  blend.outline = outline;
  blend.shadow = shadow;
  return blend;
}

// On 61 x 45 pictures (no whole number of 16-row bands): inside, over the
// right and bottom edges, across the top and bottom rows, above and left of
// the picture, wholly outside; blended at a point, by an anchor, wider than
// the picture (cut on both sides), with outline and shadow, and at 0 %.
std::vector<Mark> marks() {
  return {
      {"opaque inside", opaqueAt(5, 6)},
      {"opaque over the right and bottom edges", opaqueAt(40, 30)},
      {"opaque on the top row", opaqueAt(10, 0)},
      {"opaque across the bottom row", opaqueAt(10, 44)},
      {"opaque above and left", opaqueAt(-20, -10)},
      {"opaque outside", opaqueAt(100, 100)},
      {"blended at a point", blendedAt(7, 17, blendOf(50))},
      {"blended bottom right", blendedAt(0, 0, blendOf(70, imaging::Anchor::BottomRight))},
      {"blended wider than the picture", blendedAt(0, 0, blendOf(100, imaging::Anchor::Centre, 150))},
      {"blended with outline and shadow", blendedAt(0, 30, blendOf(60, {}, 0, true, true))},
      {"blended at 0 %", blendedAt(3, 3, blendOf(0))},
  };
}

struct Outcome {
  Result<Bytes> bytes;
  imaging::MetadataNotes notes;
};

// What the watermark made of a JPEG source before it went band by band: the
// whole picture decoded, stamped (the operation's step on a decoded picture,
// which also says when the mark misses it) and encoded; the notes in the
// order the operation gives them.
Outcome wholePicture(const WatermarkParams& params, const Bytes& source, const imaging::EncodeOptions& encode) {
  imaging::MetadataNotes missed, notes;
  auto decoded = DecodeSource(ByteView(source), encode.autoOrient, &notes);
  if (!decoded) return {Result<Bytes>::failure(decoded.error()), notes};
  if (!encode.keepMetadata) imaging::ConvertToSrgbBeforeStrip(decoded.value());
  bool whole = true;
  const Status stamped = MakeOperation(params, encode)->applyToPicture(decoded.value(), imaging::Format::Jpeg, missed, whole);
  EXPECT_TRUE(stamped.ok()) << stamped.error();
  auto encoded = imaging::EncodePicture(decoded.value(), imaging::Format::Jpeg, encode, &notes);
  missed.insert(missed.end(), notes.begin(), notes.end());
  return {std::move(encoded), missed};
}

Outcome operation(const WatermarkParams& params, const Bytes& source, const imaging::EncodeOptions& encode) {
  imaging::MetadataNotes notes;
  auto result = MakeOperation(params, encode)->transform("in.jpg", imaging::Format::Jpeg, imaging::KeptBuffer(source), notes);
  return {std::move(result), notes};
}

void expectSame(const Outcome& ours, const Outcome& whole, const std::string& what) {
  ASSERT_EQ(ours.bytes.ok(), whole.bytes.ok()) << what << ": " << ours.bytes.error() << " / " << whole.bytes.error();
  if (!ours.bytes) {
    EXPECT_EQ(ours.bytes.error(), whole.bytes.error()) << what;
    return;
  }
  EXPECT_TRUE(ours.bytes.value() == whole.bytes.value()) << what;
  EXPECT_EQ(ours.notes, whole.notes) << what;
}

Bytes withMetadata(Bytes jpeg, const imaging::PictureMetadata& metadata) {
  imaging::AddJpegMetadata(jpeg, metadata, nullptr);
  return jpeg;
}

imaging::PictureMetadata orientedBy(int orientation) {
  imaging::PictureMetadata metadata;
  metadata.exif = imaging::testing::OrientationExif(static_cast<std::uint16_t>(orientation));
  return metadata;
}

// A well-formed RGB display profile that is not sRGB: the whole path converts
// pixels under it before the metadata are stripped.
imaging::PictureMetadata profiled() {
  imaging::PictureMetadata metadata;
  metadata.icc = testing::ReadFile(std::string(VANTREL_TESTDATA) + "/metadata/camera.icc");
  return metadata;
}

TEST(WatermarkBands, EveryKindOfJpegAndPlacementGivesTheWholePicturesBytes) {
  for (const auto& kind : imaging::testing::EveryJpegKind(61, 45)) {
    if (std::string(kind.what) == "YCCK") continue;
    ASSERT_TRUE(imaging::JpegSourceInBands(kind.bytes, false, false)) << kind.what;
    for (const Mark& mark : marks()) {
      const std::string what = std::string(kind.what) + ", " + mark.what;
      expectSame(operation(mark.params, kind.bytes, {}), wholePicture(mark.params, kind.bytes, {}), what);
    }
  }
}

// TurboJPEG codes arithmetically, or with restart markers, when its
// environment says so.
Bytes jpegWith(const char* variable, const char* value) {
  ::setenv(variable, value, 1);
  Bytes jpeg = imaging::testing::JpegOf(61, 45, TJSAMP_420);
  ::unsetenv(variable);
  return jpeg;
}

TEST(WatermarkBands, ArithmeticCodingAndRestartMarkers) {
  const std::pair<const char*, Bytes> sources[] = {{"arithmetic", jpegWith("TJ_ARITHMETIC", "1")},
                                                   {"a restart marker every row", jpegWith("TJ_RESTART", "1")}};
  for (const auto& source : sources) {
    ASSERT_NE(source.second, imaging::testing::JpegOf(61, 45, TJSAMP_420)) << source.first;
    ASSERT_TRUE(imaging::JpegSourceInBands(source.second, false, false)) << source.first;
    for (const Mark& mark : marks())
      expectSame(operation(mark.params, source.second, {}), wholePicture(mark.params, source.second, {}),
                 std::string(source.first) + ", " + mark.what);
  }
}

TEST(WatermarkBands, SizesAndQualitiesOfTheResult) {
  const WatermarkParams mark = opaqueAt(2, 3);
  for (const auto& size : {std::pair{1, 1}, std::pair{16, 16}, std::pair{17, 300}, std::pair{300, 17}})
    for (const int quality : {1, 75, 96, 100}) {
      const Bytes source = imaging::testing::JpegOf(size.first, size.second, TJSAMP_420);
      imaging::EncodeOptions encode;
      encode.jpegQuality = quality;
      expectSame(operation(mark, source, encode), wholePicture(mark, source, encode),
                 std::to_string(size.first) + "x" + std::to_string(size.second) + " q" + std::to_string(quality));
    }
}

TEST(WatermarkBands, MetadataKeptOrStrippedAsOnTheWholePicture) {
  imaging::PictureMetadata metadata = orientedBy(1);
  const std::string xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  metadata.xmp.assign(xmp.begin(), xmp.end());
  metadata.icc = profiled().icc;
  const Bytes source = withMetadata(imaging::testing::JpegOf(61, 45, TJSAMP_420), metadata);
  imaging::EncodeOptions keep;
  keep.autoOrient = true;  // orientation 1: nothing to turn
  ASSERT_TRUE(imaging::JpegSourceInBands(source, keep.autoOrient, !keep.keepMetadata));
  for (const Mark& mark : marks()) expectSame(operation(mark.params, source, keep), wholePicture(mark.params, source, keep), mark.what);

  // Stripped, the profile's pixels would be converted: the whole picture is decoded.
  imaging::EncodeOptions strip;
  strip.keepMetadata = false;
  EXPECT_FALSE(imaging::JpegSourceInBands(source, strip.autoOrient, !strip.keepMetadata));
  const Bytes unprofiled = withMetadata(imaging::testing::JpegOf(61, 45, TJSAMP_420), orientedBy(1));
  ASSERT_TRUE(imaging::JpegSourceInBands(unprofiled, strip.autoOrient, !strip.keepMetadata));
  for (const Bytes* picture : {&source, &unprofiled})
    for (const Mark& mark : marks())
      expectSame(operation(mark.params, *picture, strip), wholePicture(mark.params, *picture, strip), mark.what);
}

TEST(WatermarkBands, PicturesToTurnOrConvertStillDecodeWhole) {
  const Bytes oriented = withMetadata(imaging::testing::JpegOf(61, 45, TJSAMP_420), orientedBy(6));
  const Bytes cmyk = imaging::testing::JpegOf(61, 45, TJSAMP_420, 0, true);
  imaging::EncodeOptions upright;
  upright.autoOrient = true;
  EXPECT_FALSE(imaging::JpegSourceInBands(oriented, upright.autoOrient, !upright.keepMetadata));
  EXPECT_TRUE(imaging::JpegSourceInBands(oriented, false, false));  // not turned: nothing needs the whole picture
  EXPECT_FALSE(imaging::JpegSourceInBands(cmyk, false, false));
  EXPECT_FALSE(imaging::JpegSourceInBands(testing::Encoded(Painted(8, 8, [](int, int) { return Colour{}; }), imaging::Format::Png),
                                          false, false));
  for (const Mark& mark : marks()) {
    expectSame(operation(mark.params, oriented, upright), wholePicture(mark.params, oriented, upright), mark.what);
    expectSame(operation(mark.params, cmyk, {}), wholePicture(mark.params, cmyk, {}), mark.what);
  }
}

// Stored 61 x 45 and shown 45 x 61: a mark misses the picture by the size it
// is stamped on, the turned one when it is turned.
TEST(WatermarkBands, AMissIsJudgedOnThePictureAsItIsStamped) {
  const Bytes oriented = withMetadata(imaging::testing::JpegOf(61, 45, TJSAMP_420), orientedBy(6));
  struct Case {
    std::int32_t left, top;
    bool upright, misses;
  };
  for (const Case c : {Case{50, 5, true, true}, Case{5, 50, true, false}, Case{50, 5, false, false},
                       Case{5, 50, false, true}}) {
    imaging::EncodeOptions encode;
    encode.autoOrient = c.upright;
    const Outcome ours = operation(opaqueAt(c.left, c.top), oriented, encode);
    ASSERT_TRUE(ours.bytes.ok()) << ours.bytes.error();
    const bool noted = !ours.notes.empty() && ours.notes.front().find("之外") != std::string::npos;
    EXPECT_EQ(noted, c.misses) << c.left << "," << c.top << (c.upright ? " upright" : " as stored");
  }
}

TEST(WatermarkBands, FileCutShortFailsByNameAndWritesNothing) {
  const Bytes whole = imaging::testing::JpegOf(256, 256, TJSAMP_420);
  for (const double kept : {0.5, 0.9}) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * kept));
    ASSERT_TRUE(imaging::JpegSourceInBands(cut, false, false)) << kept;  // it is the band decode that finds the end
    for (const Mark& mark : marks()) {
      const Outcome ours = operation(mark.params, cut, {});
      EXPECT_FALSE(ours.bytes.ok()) << mark.what;
      expectSame(ours, wholePicture(mark.params, cut, {}), mark.what);
    }
  }
  testing::TempDir dir;
  const std::string source = dir.write("in/cut.jpg", Bytes(whole.begin(), whole.begin() + whole.size() / 2));
  const std::string out = testing::Folder(dir, "out");
  const RunReport report = testing::RunOperation(opaqueAt(5, 5), SourceMode::Files, {source}, out);
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_NE(report.failures[0].reason.find("文件在图片结束前中断"), std::string::npos) << report.failures[0].reason;
  EXPECT_TRUE(testing::FileNames(out).empty());
}

}  // namespace
}  // namespace vantrel::batch
