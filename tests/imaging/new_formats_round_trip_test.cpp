// WebP, AVIF and JPEG XL written and read back: exact pixels when lossless,
// a PSNR floor at the default qualities when lossy, metadata and orientation
// carried through each format's own boxes and chunks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "avif_test_files.h"
#include "codec_test_pictures.h"
#include "imaging/formats/avif/avif_codec.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/format_table.h"
#include "imaging/formats/jxl/jxl_codec.h"
#include "imaging/formats/webp/webp_codec.h"
#include "imaging/metadata/exif_orientation.h"
#include "jxl_test_files.h"
#include "metadata_test_support.h"

#include <avif/avif.h>
#include <jxl/encode_cxx.h>

namespace vantrel::imaging {
namespace {

using testing::FewColourPicture;
using testing::MetadataFixture;
using testing::NaturalPicture;
using testing::Psnr;
using testing::SamePixels;

// Through the format table: encoded by format, decoded and probed by content.
struct Codec {
  const char* name;
  Format format;
  double psnrAtDefault;  // the floor at the format's default quality

  Result<Bytes> encode(const Bitmap& b, const EncodeOptions& o, MetadataNotes* notes = nullptr) const {
    return EncodePicture(b, format, o, notes);
  }
  static Result<Bitmap> decode(ByteView bytes) { return DecodePicture(bytes); }
  static Result<PictureSize> probe(ByteView bytes) { return ProbePictureSize(bytes); }
};

const std::vector<Codec>& Codecs() {
  static const std::vector<Codec> codecs = {
      {"WebP", Format::Webp, 38.0},
      {"AVIF", Format::Avif, 36.0},
      {"JPEG XL", Format::Jxl, 40.0},
  };
  return codecs;
}

Bitmap RoundTrip(const Codec& codec, const Bitmap& source, const EncodeOptions& options = {}) {
  auto encoded = codec.encode(source, options);
  EXPECT_TRUE(encoded) << codec.name << ": " << encoded.error();
  if (!encoded) return {};
  auto decoded = codec.decode(encoded.value());
  EXPECT_TRUE(decoded) << codec.name << ": " << decoded.error();
  if (!decoded) return {};
  // The probe gives the size of the picture as it is decoded, turned upright.
  auto size = codec.probe(encoded.value());
  EXPECT_TRUE(size) << codec.name << ": " << size.error();
  if (size) {
    EXPECT_EQ(size->width, decoded->width()) << codec.name;
    EXPECT_EQ(size->height, decoded->height()) << codec.name;
  }
  return std::move(decoded).value();
}

// Every alpha value equal; colour may differ only where alpha is 0.
::testing::AssertionResult SameVisiblePixels(const Bitmap& a, const Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height() || a.channels() != b.channels())
    return ::testing::AssertionFailure() << "sizes differ";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const auto p = testing::PixelAt(a, x, y), q = testing::PixelAt(b, x, y);
      if (p[3] != q[3] || (p[3] != 0 && p != q))
        return ::testing::AssertionFailure() << "pixel " << x << "," << y;
    }
  return ::testing::AssertionSuccess();
}

TEST(NewFormatsRoundTrip, LosslessGivesBackEveryPixelWithAndWithoutAlpha) {
  EncodeOptions lossless;
  lossless.lossless = true;
  for (const Codec& codec : Codecs())
    for (int channels : {3, 4})
      for (const Bitmap& source : {NaturalPicture(61, 37, channels), FewColourPicture(40, 23, channels, 7)}) {
        const Bitmap back = RoundTrip(codec, source, lossless);
        // AVIF's lossless path keeps colour under full transparency too, but
        // all that the format promises is the visible picture.
        EXPECT_TRUE(SameVisiblePixels(back, source)) << codec.name << " with " << channels << " channels";
      }
}

TEST(NewFormatsRoundTrip, LossyAtDefaultQualityKeepsThePsnrFloor) {
  for (const Codec& codec : Codecs())
    for (int channels : {3, 4}) {
      const Bitmap source = NaturalPicture(160, 120, channels);
      const Bitmap back = RoundTrip(codec, source);
      ASSERT_EQ(back.channels(), channels) << codec.name;
      EXPECT_GE(Psnr(back, source), codec.psnrAtDefault) << codec.name << " with " << channels << " channels";
    }
}

TEST(NewFormatsRoundTrip, LowerQualityGivesSmallerFiles) {
  const Bitmap source = NaturalPicture(160, 120, 3);
  for (const Codec& codec : Codecs()) {
    EncodeOptions high, low;
    high.webpQuality = high.avifQuality = high.jxlQuality = 95;
    low.webpQuality = low.avifQuality = low.jxlQuality = 20;
    EXPECT_LT(codec.encode(source, low)->size(), codec.encode(source, high)->size()) << codec.name;
  }
}

TEST(NewFormatsRoundTrip, QualityOutsideZeroToHundredIsRefused) {
  const Bitmap source = NaturalPicture(16, 16, 3);
  for (const Codec& codec : Codecs())
    for (int quality : {-1, 101}) {
      EncodeOptions options;
      options.webpQuality = options.avifQuality = options.jxlQuality = quality;
      auto encoded = codec.encode(source, options);
      EXPECT_FALSE(encoded) << codec.name << " at " << quality;
      EXPECT_FALSE(encoded.error().empty());
    }
}

TEST(NewFormatsRoundTrip, QualityAndEffortMapOntoEachEncodersScale) {
  // cjxl's mapping: quality 90 is distance 1, 100 is lossless.
  EXPECT_FLOAT_EQ(JxlDistanceForQuality(90), 1.0f);
  EXPECT_FLOAT_EQ(JxlDistanceForQuality(30), 6.4f);
  EXPECT_FLOAT_EQ(JxlDistanceForQuality(100), 0.0f);
  EXPECT_FLOAT_EQ(JxlDistanceForQuality(0), 25.0f);
  EXPECT_LT(JxlDistanceForQuality(29), JxlDistanceForQuality(28));
  // libheif's mapping, which the peers' AVIF files are written with.
  EXPECT_EQ(AvifQuantizerForQuality(100), 0);
  EXPECT_EQ(AvifQuantizerForQuality(60), 25);
  EXPECT_EQ(AvifQuantizerForQuality(0), 63);
  // Ends of our effort scale onto the ends of each encoder's own.
  EXPECT_EQ(WebpMethodForEffort(1), 0);
  EXPECT_EQ(WebpMethodForEffort(9), 6);
  EXPECT_EQ(WebpMethodForEffort(0), 4);
  EXPECT_EQ(AvifSpeedForEffort(1), 9);
  EXPECT_EQ(AvifSpeedForEffort(9), 1);
  EXPECT_EQ(JxlEffortFor(0), 7);
  EXPECT_EQ(JxlEffortFor(3), 3);
}

// A real Display P3 profile, made by libjxl for a lossless file coded in P3.
Bytes DisplayP3Profile() {
  JxlEncoderPtr encoder = JxlEncoderMake(nullptr);
  JxlBasicInfo info;
  JxlEncoderInitBasicInfo(&info);
  info.xsize = info.ysize = 8;
  info.bits_per_sample = 8;
  info.uses_original_profile = JXL_TRUE;
  EXPECT_EQ(JxlEncoderSetBasicInfo(encoder.get(), &info), JXL_ENC_SUCCESS);
  JxlColorEncoding p3;
  JxlColorEncodingSetToSRGB(&p3, JXL_FALSE);
  p3.primaries = JXL_PRIMARIES_P3;
  EXPECT_EQ(JxlEncoderSetColorEncoding(encoder.get(), &p3), JXL_ENC_SUCCESS);
  JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder.get(), nullptr);
  JxlEncoderSetFrameLossless(settings, JXL_TRUE);
  const Bytes pixels(8 * 8 * 3, 128);
  const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  EXPECT_EQ(JxlEncoderAddImageFrame(settings, &format, pixels.data(), pixels.size()), JXL_ENC_SUCCESS);
  const Bytes file = testing::FinishJxl(encoder.get());
  auto decoded = DecodeJxl(file);
  EXPECT_TRUE(decoded) << decoded.error();
  return decoded ? decoded->metadata().icc : Bytes{};
}

TEST(NewFormatsRoundTrip, MetadataTravelsThroughEachFormat) {
  Bitmap camera = DecodePicture(MetadataFixture("camera.jpg")).value();
  // libjxl codes colours through the profile, so it must be a real one.
  camera.metadata().icc = DisplayP3Profile();
  ASSERT_GT(camera.metadata().icc.size(), 100u);
  ASSERT_FALSE(camera.metadata().exif.empty());
  ASSERT_FALSE(camera.metadata().xmp.empty());
  ASSERT_FALSE(camera.metadata().icc.empty());
  for (const Codec& codec : Codecs()) {
    EncodeOptions options;
    // JPEG XL gives back the very profile bytes only when the pixels keep their space; lossy files come
    // with libjxl's own profile of the space they name (jxl_colour_and_boxes_test).
    options.lossless = true;
    const Bitmap back = RoundTrip(codec, camera, options);
    // Orientation is carried by AVIF's and JPEG XL's own boxes; the rest of the block is the same.
    Bytes expectedExif = camera.metadata().exif;
    if (std::string(codec.name) != "WebP") SetExifOrientationUpright(expectedExif);
    EXPECT_EQ(back.metadata().exif, expectedExif) << codec.name;
    EXPECT_EQ(back.metadata().xmp, camera.metadata().xmp) << codec.name;
    EXPECT_EQ(back.metadata().icc, camera.metadata().icc) << codec.name;
    EXPECT_TRUE(back.metadata().notes.empty()) << codec.name;

    options.keepMetadata = false;
    EXPECT_TRUE(RoundTrip(codec, camera, options).metadata().empty()) << codec.name;
  }
}

TEST(NewFormatsRoundTrip, AProfileLibjxlCannotUseIsLeftOutWithANote) {
  const Bitmap camera = DecodePicture(MetadataFixture("camera.jpg")).value();  // its profile has no tags
  MetadataNotes notes;
  auto encoded = EncodePicture(camera, Format::Jxl, {}, &notes);
  ASSERT_TRUE(encoded) << encoded.error();
  EXPECT_EQ(notes, MetadataNotes{"ICC 颜色配置无法写入 JPEG XL, 已按 sRGB 写入"});
  const Bitmap back = DecodeJxl(encoded.value()).value();
  EXPECT_TRUE(back.metadata().icc.empty());
  EXPECT_FALSE(back.metadata().exif.empty());
}

TEST(NewFormatsRoundTrip, WebpMetadataIsReadByExiv2) {
  const Bitmap camera = DecodePicture(MetadataFixture("camera.jpg")).value();
  const auto read = testing::ReadWithExiv2(EncodePicture(camera, Format::Webp).value());
  testing::ExpectCameraData(read);
  EXPECT_EQ(read.icc, camera.metadata().icc);
}

Bytes WithOrientation(const Bytes& exif, int orientation) {
  Exiv2::ExifData data;
  const auto order = Exiv2::ExifParser::decode(data, exif.data(), static_cast<std::uint32_t>(exif.size()));
  data["Exif.Image.Orientation"] = static_cast<std::uint16_t>(orientation);
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, order, data);
  return Bytes(blob.begin(), blob.end());
}

// The stored pixel a viewer shows at (x, y) of the upright picture.
const std::uint8_t* Shown(const Bitmap& b, int orientation, int x, int y) {
  const int w = b.width(), h = b.height();
  int sx = x, sy = y;
  switch (orientation) {
    case 2: sx = w - 1 - x; break;
    case 3: sx = w - 1 - x; sy = h - 1 - y; break;
    case 4: sy = h - 1 - y; break;
    case 5: sx = y; sy = x; break;
    case 6: sx = y; sy = h - 1 - x; break;
    case 7: sx = w - 1 - y; sy = h - 1 - x; break;
    case 8: sx = w - 1 - y; sy = x; break;
  }
  return b.row(sy) + 3 * sx;
}

// AVIF keeps the orientation in its irot and imir boxes, JPEG XL in its
// codestream; reading applies them and the EXIF then says 1.
TEST(NewFormatsRoundTrip, EveryOrientationIsShownTheSameWayAndReadUpright) {
  Bitmap source = Bitmap::create(32, 16).value();
  const std::uint8_t colours[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) std::memcpy(source.row(y) + 3 * x, colours[(y / 8) * 2 + x / 16], 3);
  const Bytes cameraExif = DecodePicture(MetadataFixture("camera.jpg"))->metadata().exif;
  EncodeOptions lossless;
  lossless.lossless = true;
  for (const Codec& codec : Codecs())
    for (int orientation = 1; orientation <= 8; ++orientation) {
      source.metadata().exif = WithOrientation(cameraExif, orientation);
      const Bitmap back = RoundTrip(codec, source, lossless);
      const int shownAs = ExifOrientation(back.metadata().exif);
      // WebP has no orientation of its own: its EXIF keeps saying it.
      EXPECT_EQ(shownAs, std::string(codec.name) == "WebP" ? orientation : 1) << codec.name;
      const bool turned = orientation >= 5 && shownAs == 1;
      ASSERT_EQ(back.width(), turned ? 16 : 32) << codec.name << " orientation " << orientation;
      for (int y = 2; y < (orientation >= 5 ? 32 : 16); y += 4)
        for (int x = 2; x < (orientation >= 5 ? 16 : 32); x += 4)
          ASSERT_EQ(std::memcmp(Shown(back, shownAs, x, y), Shown(source, orientation, x, y), 3), 0)
              << codec.name << " orientation " << orientation << " at " << x << "," << y;
    }
}

// A lossless AVIF of 10 or 12 bits whose red, green and blue samples are
// each value (identity matrix, full range), as libavif writes it.
Bytes DeepAvif(int depth, std::uint16_t value) {
  avifImage* image = avifImageCreate(8, 8, static_cast<std::uint32_t>(depth), AVIF_PIXEL_FORMAT_YUV444);
  image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_IDENTITY;
  image->yuvRange = AVIF_RANGE_FULL;
  EXPECT_EQ(avifImageAllocatePlanes(image, AVIF_PLANES_YUV), AVIF_RESULT_OK);
  for (int p = 0; p < 3; ++p)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) reinterpret_cast<std::uint16_t*>(image->yuvPlanes[p] + y * image->yuvRowBytes[p])[x] = value;
  return testing::WriteLosslessAvif(image);
}

// libheif, and libvips through it, keep JPEG's "Exif\0\0" in the Exif item,
// the TIFF header's offset pointing past it; libavif hands the item over
// without the offset. Either way the block is the camera's.
TEST(NewFormatsRoundTrip, AvifExifWrittenWithJpegsPrefixIsRead) {
  const Bytes camera = DecodePicture(MetadataFixture("camera.jpg"))->metadata().exif;
  ASSERT_FALSE(camera.empty());
  for (const bool prefixed : {true, false}) {
    Bytes item = prefixed ? Bytes{'E', 'x', 'i', 'f', 0, 0} : Bytes{};
    item.insert(item.end(), camera.begin(), camera.end());
    avifImage* image = avifImageCreate(8, 8, 8, AVIF_PIXEL_FORMAT_YUV444);
    EXPECT_EQ(avifImageAllocatePlanes(image, AVIF_PLANES_YUV), AVIF_RESULT_OK);
    for (int p = 0; p < 3; ++p) std::memset(image->yuvPlanes[p], 128, image->yuvRowBytes[p] * 8);
    avifImageSetMetadataExif(image, item.data(), item.size());
    auto decoded = DecodePicture(testing::WriteLosslessAvif(image));
    ASSERT_TRUE(decoded) << decoded.error();
    Bytes expected = camera;
    SetExifOrientationUpright(expected);  // the orientation went to the boxes
    EXPECT_EQ(decoded->metadata().exif, expected) << (prefixed ? "with" : "without") << " the prefix";
    EXPECT_TRUE(decoded->metadata().notes.empty()) << (prefixed ? "with" : "without") << " the prefix";
  }
}

TEST(NewFormatsRoundTrip, DeeperAvifSamplesAreRoundedToEightBits) {
  const struct {
    int depth;
    std::uint16_t value;
    int expected;  // round(value * 255 / max)
  } cases[] = {
      {10, 516, 129},   // 128.62: truncation would give 128
      {10, 514, 128},   // 128.12
      {10, 1023, 255},  {10, 0, 0},
      {12, 2064, 129},  // 128.53
      {12, 4095, 255},
  };
  for (const auto& c : cases) {
    auto decoded = DecodePicture(DeepAvif(c.depth, c.value));
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(testing::PixelAt(decoded.value(), 3, 3), (testing::Rgba{c.expected, c.expected, c.expected, 255}))
        << c.depth << " bits, " << c.value;
  }
}

TEST(NewFormatsRoundTrip, DamagedFilesAreRefusedWithAReason) {
  const Bitmap source = NaturalPicture(64, 48, 4);
  for (const Codec& codec : Codecs()) {
    const Bytes whole = codec.encode(source, {}).value();
    std::vector<testing::DamagedFile> damaged = {
        {"empty", {}},
        {"first 12 bytes", testing::Prefix(whole, 12)},
        {"first half", testing::Prefix(whole, whole.size() / 2)},
        {"all but the last byte", testing::Prefix(whole, whole.size() - 1)},
    };
    testing::ExpectRefusedWithReason(Codec::decode, damaged);
  }
}

}  // namespace
}  // namespace vantrel::imaging
