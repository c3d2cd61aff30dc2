// The clean aperture box of AVIF: the picture shown is the rectangle it
// names, cut before the rotation and mirroring boxes turn it, as libheif
// shows it; a box that names no rectangle inside the picture is ignored with
// a note.
#include <gtest/gtest.h>

#include <avif/avif.h>
#include <libheif/heif.h>

#include <optional>

#include "avif_test_files.h"
#include "codec_test_pictures.h"
#include "imaging/formats/codec.h"

namespace vantrel::imaging {
namespace {

using testing::PixelAt;
using testing::Rgba;

constexpr int kWidth = 40, kHeight = 30;

// Every pixel of the coded picture tells its place: red 4·x, green 4·y.
Rgba Coded(int x, int y) { return {4 * x, 4 * y, 77, 255}; }

// A lossless 4:4:4 AVIF of that picture, with the boxes given.
Bytes ApertureAvif(std::optional<avifCleanApertureBox> clap, int turns = 0) {
  avifImage* image = avifImageCreate(kWidth, kHeight, 8, AVIF_PIXEL_FORMAT_YUV444);
  image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_IDENTITY;
  image->yuvRange = AVIF_RANGE_FULL;
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, image);
  rgb.format = AVIF_RGB_FORMAT_RGB;
  avifRGBImageAllocatePixels(&rgb);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c) rgb.pixels[y * rgb.rowBytes + x * 3 + c] = static_cast<std::uint8_t>(Coded(x, y)[c]);
  EXPECT_EQ(avifImageRGBToYUV(image, &rgb), AVIF_RESULT_OK);
  avifRGBImageFreePixels(&rgb);
  if (clap) {
    image->transformFlags |= AVIF_TRANSFORM_CLAP;
    image->clap = *clap;
  }
  if (turns) {
    image->transformFlags |= AVIF_TRANSFORM_IROT;
    image->irot.angle = static_cast<std::uint8_t>(turns);
  }
  return testing::WriteLosslessAvif(image);
}

avifCleanApertureBox BoxOf(avifCropRect rect) {
  avifCleanApertureBox clap{};
  avifDiagnostics diagnostics;
  EXPECT_TRUE(avifCleanApertureBoxConvertCropRect(&clap, &rect, kWidth, kHeight, AVIF_PIXEL_FORMAT_YUV444, &diagnostics))
      << diagnostics.error;
  return clap;
}

// libheif's reading of the same file, as interleaved RGB rows from the top.
struct HeifShown {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};
HeifShown ReadWithLibheif(const Bytes& file) {
  HeifShown shown;
  heif_context* context = heif_context_alloc();
  heif_image_handle* handle = nullptr;
  heif_image* image = nullptr;
  if (heif_context_read_from_memory_without_copy(context, file.data(), file.size(), nullptr).code == heif_error_Ok &&
      heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
      heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code ==
          heif_error_Ok) {
    int stride = 0;
    const std::uint8_t* rows = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    shown.width = heif_image_get_width(image, heif_channel_interleaved);
    shown.height = heif_image_get_height(image, heif_channel_interleaved);
    for (int y = 0; y < shown.height; ++y) shown.rgb.insert(shown.rgb.end(), rows + y * stride, rows + y * stride + shown.width * 3);
  }
  heif_image_release(image);
  heif_image_handle_release(handle);
  heif_context_free(context);
  return shown;
}

TEST(AvifCleanAperture, TheNamedRectangleIsShownThenTurnedAsLibheifShowsIt) {
  const avifCropRect cut{8, 6, 20, 12};
  const struct {
    const char* name;
    std::optional<avifCleanApertureBox> clap;
    int turns;
    int width, height;
    // The coded pixel shown at the top left and at the bottom right.
    Rgba topLeft, bottomRight;
  } cases[] = {
      {"no box", std::nullopt, 0, kWidth, kHeight, Coded(0, 0), Coded(kWidth - 1, kHeight - 1)},
      {"a rectangle off the centre", BoxOf(cut), 0, 20, 12, Coded(8, 6), Coded(27, 17)},
      {"the centred half", BoxOf({10, 8, 20, 14}), 0, 20, 14, Coded(10, 8), Coded(29, 21)},
      // A quarter turn anticlockwise brings the cut's right edge to the top.
      {"cut, then turned", BoxOf(cut), 1, 12, 20, Coded(27, 6), Coded(8, 17)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = ApertureAvif(c.clap, c.turns);
    MetadataNotes notes;
    auto decoded = DecodePicture(file, &notes);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_TRUE(notes.empty());
    auto probed = ProbePictureSize(file);
    ASSERT_TRUE(probed) << probed.error();
    EXPECT_EQ(probed->width, c.width);
    EXPECT_EQ(probed->height, c.height);
    ASSERT_EQ(decoded->width(), c.width);
    ASSERT_EQ(decoded->height(), c.height);
    EXPECT_EQ(PixelAt(decoded.value(), 0, 0), c.topLeft);
    EXPECT_EQ(PixelAt(decoded.value(), c.width - 1, c.height - 1), c.bottomRight);

    const HeifShown theirs = ReadWithLibheif(file);
    ASSERT_EQ(theirs.width, c.width);
    ASSERT_EQ(theirs.height, c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const std::uint8_t* p = theirs.rgb.data() + (y * c.width + x) * 3;
        ASSERT_EQ(PixelAt(decoded.value(), x, y), (Rgba{p[0], p[1], p[2], 255})) << x << "," << y;
      }
  }
}

TEST(AvifCleanAperture, ABoxThatNamesNoRectangleInsideThePictureIsIgnoredWithANote) {
  const avifCleanApertureBox centred = BoxOf({10, 8, 20, 14});
  auto wider = centred;
  wider.widthN = 2 * kWidth;
  wider.widthD = 1;
  auto noDenominator = centred;
  noDenominator.heightD = 0;
  auto pushedOut = centred;
  pushedOut.horizOffN = 30;  // the centre moved 30 pixels right: past the edge
  pushedOut.horizOffD = 1;
  const struct {
    const char* name;
    avifCleanApertureBox clap;
  } cases[] = {{"wider than the picture", wider}, {"a zero denominator", noDenominator}, {"pushed past the edge", pushedOut}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = ApertureAvif(c.clap);
    MetadataNotes notes;
    auto decoded = DecodePicture(file, &notes);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->width(), kWidth);
    EXPECT_EQ(decoded->height(), kHeight);
    EXPECT_EQ(PixelAt(decoded.value(), kWidth - 1, kHeight - 1), Coded(kWidth - 1, kHeight - 1));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("clap"), std::string::npos) << notes[0];
    auto probed = ProbePictureSize(file);
    ASSERT_TRUE(probed) << probed.error();
    EXPECT_EQ(probed->width, kWidth);
    EXPECT_EQ(probed->height, kHeight);
  }
}

}  // namespace
}  // namespace vantrel::imaging
