// A scale made from a JPEG as it decodes has the pixels and the metadata of
// the same scale of the whole decode, for every filter, subsampling, size and
// geometry; files it cannot make so are left to the whole decode.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "codec_test_pictures.h"
#include "imaging/colour/colour_profile.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/jpeg/metadata_jpeg.h"
#include "imaging/metadata/exif_orientation.h"
#include "imaging/operations/jpeg_in_bands.h"
#include "imaging/operations/resample.h"
#include "imaging/operations/scale_jpeg.h"
#include "metadata_test_support.h"
#include "support/jpeg_kinds.h"

namespace vantrel::imaging {
namespace {

// A size request with the label that names it in a failure's trace.
struct Sizing {
  const char* what;
  SizeRequest request;
};

SizeRequest percent(int p) { return {.mode = SizeMode::Percent, .percent = p}; }

// Requests that shrink, keep, enlarge, distort and cut, each planned anew for the picture at hand.
// 1 % of 203 x 517 is 2 x 5 after truncation, and no side goes below 1.
const Sizing kSizings[] = {
    {"1 %", percent(1)},
    {"7 %", percent(7)},
    {"50 %", percent(50)},
    {"99 %", percent(99)},
    {"100 %", percent(100)},
    {"150 %", percent(150)},
    {"exact, another shape", {.mode = SizeMode::Exact, .width = 61, .height = 200}},
    {"fit", {.mode = SizeMode::Fit, .width = 80, .height = 80}},
    {"fill, cut from the middle", {.mode = SizeMode::Fill, .width = 90, .height = 30}},
    {"fill, enlarged", {.mode = SizeMode::Fill, .width = 300, .height = 290}},
    {"long edge", {.mode = SizeMode::LongEdge, .edge = 33}},
};

// The frame that the scaling calls need beside the bytes. EXPECT is used because ASSERT returns
// without a value and so cannot stand in a function that returns one; after a failure the caller
// goes on with an empty frame.
JpegFrame frameOf(const Bytes& jpeg) {
  const auto banded = JpegSourceInBands(jpeg, true, true);
  EXPECT_TRUE(banded.has_value());
  return banded ? banded->frame : JpegFrame{};
}

const ResizeFilter kFilters[] = {ResizeFilter::Nearest, ResizeFilter::Bilinear, ResizeFilter::Bicubic,
                                 ResizeFilter::Lanczos3};

// Both ways out: the scaled pixels, and the JPEG written as they are made.
void expectSameAsTheWholeDecode(const Bytes& jpeg, std::span<const Sizing> sizings = kSizings) {
  // The whole decode is the reference: it gives the size the geometry is planned from and the
  // pixels each expected scale is made of.
  const Bitmap whole = testing::ValueOrFail(DecodePicture(jpeg));
  const JpegFrame frame = frameOf(jpeg);
  for (const ResizeFilter filter : kFilters)
    for (const Sizing& sizing : sizings) {
      SCOPED_TRACE(std::string(NameOf(filter)) + ", " + sizing.what);
      const ScaleGeometry geometry = PlanScale(sizing.request, whole.width(), whole.height());
      const Bitmap expected = testing::ValueOrFail(ResizeBitmap(whole, filter, geometry));
      // An empty result means the file is left to the whole decode. That is a proper answer
      // elsewhere, but a failure here, where the callers pass only files that must be scaled as
      // they decode.
      auto got = ScaleJpeg(jpeg, frame, filter, geometry);
      ASSERT_TRUE(got.has_value());
      EXPECT_TRUE(testing::SamePixels(got.value(), expected));
      MetadataNotes notes;
      // The result has two layers: the outer one is empty when the JPEG cannot be made this way,
      // the inner one holds either the file or an error. Both are asserted before the bytes are
      // read.
      auto written = ScaleJpegToJpeg(jpeg, frame, filter, geometry, {}, EncodeOptions{}, notes);
      ASSERT_TRUE(written.has_value());
      ASSERT_TRUE(written->ok()) << written->error();
      // Compares whole files byte for byte, so the encoder must get the same rows with the same
      // default options on both ways, not merely pixels that look alike.
      EXPECT_TRUE(written->value() == testing::ValueOrFail(EncodePicture(expected, Format::Jpeg)));
    }
}

TEST(ScaleJpeg, EqualsTheScaleOfTheWholeDecodeForEveryFilterSubsamplingSizeAndGeometry) {
  // 203, 517, 37 and 29 are no multiples of 8, so the last blocks at the right and at the bottom
  // are only partly filled; 1 x 1 is the smallest picture there is.
  for (const auto& [width, height] : {std::pair{203, 517}, std::pair{37, 29}, std::pair{1, 1}}) {
    for (const testing::JpegKind& kind : testing::EveryJpegKind(width, height)) {
      if (std::string(kind.what) == "YCCK") continue;  // decoded through CMYK, whole
      SCOPED_TRACE(std::string(kind.what) + ", " + std::to_string(width) + " x " + std::to_string(height));
      expectSameAsTheWholeDecode(kind.bytes);
    }
  }
}

TEST(ScaleJpeg, EqualsTheWholeDecodeOnKeptRegressionFiles) {
  const auto kept = [](const char* name) {
    return testing::ReadTestFile(std::string(VANTREL_TESTDATA) + "/regressions/jpeg/" + name);
  };
  // Block smoothing that once made a cut-out differ.
  expectSameAsTheWholeDecode(kept("progressive-first-scan-only-region-differed-by-smoothing.jpg"));
  // Arithmetic coding: a blank 4000 x 3000 in 214 bytes, by a few strong reductions.
  const Sizing reductions[] = {
      {"1 %", percent(1)}, {"7 %", percent(7)}, {"fill", {.mode = SizeMode::Fill, .width = 90, .height = 30}}};
  // The sizes are passed in place of kSizings, so no filter has to make the 99 % to 150 % scales
  // of twelve million pixels. 1 % gives 40 x 30 and 7 % gives 280 x 210.
  expectSameAsTheWholeDecode(kept("arithmetic-coded-blank-refused-as-damaged.jpg"), reductions);
}

// The camera fixture: EXIF with a thumbnail, XMP and an ICC profile, written
// with the JPEG as EncodePicture writes them, at the qualities of both DCTs.
TEST(ScaleJpeg, TheJpegWrittenAsItIsMadeCarriesMetadataAsEncodePictureDoes) {
  const Bytes camera = testing::MetadataFixture("camera.jpg");
  Bitmap whole = testing::ValueOrFail(DecodePicture(camera));
  // Neither turned upright nor stripped: the table in the next test shows that this same fixture,
  // with its profile, is left to the whole decode when the metadata is to be stripped.
  const auto banded = JpegSourceInBands(camera, false, false);
  ASSERT_TRUE(banded.has_value());
  EXPECT_EQ(banded->metadata.exif, whole.metadata().exif);
  // Width and height of the scale, then left, top, width and height of the window cut from it;
  // here the window is the whole scale.
  const ScaleGeometry half{48, 32, 0, 0, 48, 32};
  for (const ResizeFilter filter : {ResizeFilter::Nearest, ResizeFilter::Lanczos3})
  for (const bool keep : {true, false})
    for (const int quality : {75, 97}) {
      SCOPED_TRACE(std::string(NameOf(filter)) + (keep ? ", kept, " : ", stripped, ") + std::to_string(quality));
      Bitmap expected = testing::ValueOrFail(ResizeBitmap(whole, filter, half));
      // The expected picture is given the metadata of the whole decode, so that EncodePicture has
      // the same to write as ScaleJpegToJpeg, which is handed banded->metadata.
      expected.metadata() = whole.metadata();
      EncodeOptions options;
      options.keepMetadata = keep;
      options.jpegQuality = quality;
      MetadataNotes wholeNotes, notes;
      const Bytes wanted = testing::ValueOrFail(EncodePicture(expected, Format::Jpeg, options, &wholeNotes));
      auto written = ScaleJpegToJpeg(camera, banded->frame, filter, half, banded->metadata, options, notes);
      ASSERT_TRUE(written && written->ok());
      EXPECT_TRUE(written->value() == wanted);
      // What is reported about the metadata must agree as well, not only the file.
      EXPECT_EQ(notes, wholeNotes);
    }
}

// A file can be turned down at two points: JpegSourceInBands gives no source, or the scaling calls
// give no result for one. The table states only the outcome, so a check may move from one point to
// the other without changing it.
TEST(ScaleJpeg, LeavesToTheWholeDecodeWhatItCannotMakeAsItDecodes) {
  const Bytes plain = testing::JpegOf(96, 640, TJSAMP_420);
  const ScaleGeometry half{48, 320, 0, 0, 48, 320};
  Bytes turned = plain;
  PictureMetadata turn;
  // Only the EXIF is taken over, not the fixture's ICC profile, so the two turned cases differ
  // from the plain one by nothing but the EXIF.
  turn.exif = ReadJpegMetadata(testing::MetadataFixture("camera.jpg")).exif;
  AddJpegMetadata(turned, turn, nullptr);
  Bytes warned = plain;  // two stray bytes before the scan: whole, with a note
  // Skips the two bytes of the start-of-image marker, then looks for FF DA, the start of the scan.
  std::size_t scan = 2;
  while (!(warned[scan] == 0xFF && warned[scan + 1] == 0xDA)) ++scan;
  warned.insert(warned.begin() + static_cast<std::ptrdiff_t>(scan), {0x12, 0x34});
  // A blank picture in a few bytes of arithmetic coding, declared larger than
  // a picture may be: only its scale would fit.
  Bytes huge = testing::ReadTestFile(std::string(VANTREL_TESTDATA) +
                                     "/regressions/jpeg/arithmetic-coded-blank-refused-as-damaged.jpg");
  // FF C9 opens the frame header of a sequential JPEG with arithmetic coding. After the marker
  // come two bytes of length and one of precision, so the height is at frame + 5 and the width at
  // frame + 7.
  std::size_t frame = 2;
  while (!(huge[frame] == 0xFF && huge[frame + 1] == 0xC9)) ++frame;
  // Both sides are stored high byte first: 17000 becomes 66 and 104, as 66 x 256 + 104 = 17000.
  for (const std::size_t side : {frame + 5, frame + 7}) huge[side] = 17000 >> 8, huge[side + 1] = 17000 & 0xFF;
  // Makes sure the enlarged header is really refused by the whole decode; otherwise its case below
  // would prove nothing about the limit.
  ASSERT_FALSE(DecodePicture(huge).ok());
  // upright and stripping go to JpegSourceInBands as its second and third arguments; streamed says
  // whether a scale must come out without the whole decode.
  const struct {
    const char* what;
    Bytes bytes;
    bool upright;
    bool stripping;
    bool streamed;
  } cases[] = {
      {"plain", plain, true, true, true},
      {"a PNG", testing::ValueOrFail(EncodePicture(testing::NaturalPicture(8, 8), Format::Png)), false, false, false},
      {"YCCK, decoded through CMYK", testing::JpegOf(96, 64, TJSAMP_420, 0, true), false, false, false},
      {"turned, with auto-orient", turned, true, false, false},
      {"turned, stored as it is", turned, false, false, true},
      {"a profile to convert before the strip", testing::MetadataFixture("camera.jpg"), false, true, false},
      {"the same profile, kept", testing::MetadataFixture("camera.jpg"), false, false, true},
      {"larger than a picture may be", huge, false, false, false},
      {"a warning", warned, false, false, false},
      {"cut short", testing::Prefix(plain, plain.size() * 6 / 10), false, false, false},
      {"cut short below the first rows", testing::Prefix(plain, plain.size() * 9 / 10), false, false, false},
  };
  for (const ResizeFilter filter : {ResizeFilter::Nearest, ResizeFilter::Bilinear, ResizeFilter::Lanczos3})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(NameOf(filter)) + ", " + c.what);
      const auto banded = JpegSourceInBands(c.bytes, c.upright, c.stripping);
      // Stays false when there is no source, so that refusal counts the same as one by the scaling
      // calls.
      bool streamed = false;
      if (banded) {
        // The pictures made 96 x 640 are halved to 48 x 320; the others that get here go to 48 x
        // 32, whatever their own shape.
        const ScaleGeometry geometry = banded->frame.width == 96 ? half : ScaleGeometry{48, 32, 0, 0, 48, 32};
        MetadataNotes notes;
        const auto written = ScaleJpegToJpeg(c.bytes, banded->frame, filter, geometry, {}, EncodeOptions{}, notes);
        streamed = ScaleJpeg(c.bytes, banded->frame, filter, geometry).has_value();
        // Pixels and JPEG must agree on which files they take, though each call decides for
        // itself.
        EXPECT_EQ(written.has_value(), streamed);
        // A file that cannot be made this way must show as an empty result, never as an error,
        // because an error would read as a final answer rather than as leave to decode it whole.
        EXPECT_TRUE(!written || written->ok());
        if (!written) {
          // A refused attempt leaves no notes, or a caller that falls back with the same list
          // would carry them along.
          EXPECT_TRUE(notes.empty());
        }
      }
      EXPECT_EQ(streamed, c.streamed);
    }
}

}  // namespace
}  // namespace vantrel::imaging
