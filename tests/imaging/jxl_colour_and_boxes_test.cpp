// JPEG XL read as libvips reads it: lossy pixels in the colour space the file
// names, with that space's profile; Exif and XMP boxes wherever they stand in
// the file, before the codestream or after it (after an animation's frames too).
#include <gtest/gtest.h>

#include <jxl/decode_cxx.h>
#include <jxl/encode_cxx.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "codec_test_pictures.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/jxl/jxl_codec.h"
#include "imaging/metadata/exif_orientation.h"
#include "jxl_test_files.h"
#include "metadata_test_support.h"

namespace vantrel::imaging {
namespace {

using testing::PixelAt;
using testing::Rgba;

constexpr int kSide = 32;

struct JxlFile {
  std::optional<JxlColorEncoding> colour = std::nullopt;  // sRGB when not given
  bool lossless = false;
  Rgba fill{30, 200, 40, 255};
  // Boxes written after the codestream: type, contents, Brotli-compressed.
  struct Box {
    const char* type;
    Bytes contents;
    bool compressed;
  };
  std::vector<Box> boxesAfter = {};
  // More than one: an animation, whose later frames are of another colour.
  int frames = 1;
};

// The file as libjxl writes it, a flat picture of one colour.
Bytes Write(const JxlFile& wanted) {
  JxlEncoderPtr encoder = JxlEncoderMake(nullptr);
  JxlBasicInfo info;
  JxlEncoderInitBasicInfo(&info);
  info.xsize = info.ysize = kSide;
  info.bits_per_sample = 8;
  info.uses_original_profile = wanted.lossless ? JXL_TRUE : JXL_FALSE;
  if (wanted.frames > 1) {
    info.have_animation = JXL_TRUE;
    info.animation.tps_numerator = 10;
    info.animation.tps_denominator = 1;
  }
  EXPECT_EQ(JxlEncoderSetBasicInfo(encoder.get(), &info), JXL_ENC_SUCCESS);
  JxlColorEncoding colour;
  JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
  if (wanted.colour) colour = *wanted.colour;
  EXPECT_EQ(JxlEncoderSetColorEncoding(encoder.get(), &colour), JXL_ENC_SUCCESS);
  if (!wanted.boxesAfter.empty()) {
    EXPECT_EQ(JxlEncoderUseContainer(encoder.get(), JXL_TRUE), JXL_ENC_SUCCESS);
    EXPECT_EQ(JxlEncoderUseBoxes(encoder.get()), JXL_ENC_SUCCESS);
  }
  JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder.get(), nullptr);
  if (wanted.lossless) JxlEncoderSetFrameLossless(settings, JXL_TRUE);
  const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  for (int frame = 0; frame < wanted.frames; ++frame) {
    Bytes pixels;
    for (int i = 0; i < kSide * kSide; ++i)
      for (int c = 0; c < 3; ++c)
        pixels.push_back(static_cast<std::uint8_t>(frame == 0 ? wanted.fill[c] : 255 - wanted.fill[c]));
    if (wanted.frames > 1) {
      JxlFrameHeader header;
      JxlEncoderInitFrameHeader(&header);
      header.duration = 1;
      EXPECT_EQ(JxlEncoderSetFrameHeader(settings, &header), JXL_ENC_SUCCESS);
    }
    EXPECT_EQ(JxlEncoderAddImageFrame(settings, &format, pixels.data(), pixels.size()), JXL_ENC_SUCCESS);
  }
  for (const auto& box : wanted.boxesAfter)
    EXPECT_EQ(JxlEncoderAddBox(encoder.get(), box.type, box.contents.data(), box.contents.size(),
                               box.compressed ? JXL_TRUE : JXL_FALSE),
              JXL_ENC_SUCCESS);
  const Bytes file = testing::FinishJxl(encoder.get());
  return file;
}

JxlColorEncoding DisplayP3() {
  JxlColorEncoding p3;
  JxlColorEncodingSetToSRGB(&p3, JXL_FALSE);
  p3.primaries = JXL_PRIMARIES_P3;
  return p3;
}

// The profile libjxl gives for pixels in a colour space.
Bytes ProfileOf(const JxlColorEncoding& colour) {
  auto lossless = DecodeJxl(Write({.colour = colour, .lossless = true}));
  EXPECT_TRUE(lossless) << lossless.error();
  return lossless ? lossless->metadata().icc : Bytes{};
}

int Farthest(Rgba a, Rgba b) {
  int most = 0;
  for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a[c] - b[c]));
  return most;
}

TEST(JxlColour, LossyPixelsComeInTheSpaceTheFileNamesWithItsProfile) {
  const Rgba green{30, 200, 40, 255};  // outside sRGB when read as Display P3
  const struct {
    const char* name;
    std::optional<JxlColorEncoding> colour;
    bool profileKept;
  } cases[] = {
      {"sRGB", std::nullopt, false},
      {"Display P3", DisplayP3(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = DecodeJxl(Write({.colour = c.colour, .fill = green}));
    ASSERT_TRUE(decoded) << decoded.error();
    // Converted to sRGB, P3's green would lose most of its red (about 30 -> 0).
    EXPECT_LE(Farthest(PixelAt(decoded.value(), kSide / 2, kSide / 2), green), 3);
    if (c.profileKept) {
      const Bytes expected = ProfileOf(*c.colour);
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(decoded->metadata().icc, expected);
    } else {
      EXPECT_TRUE(decoded->metadata().icc.empty());
    }
  }
}

TEST(JxlColour, LossyDisplayP3TravelsIntoJpegWithItsProfile) {
  auto decoded = DecodeJxl(Write({.colour = DisplayP3()}));
  ASSERT_TRUE(decoded) << decoded.error();
  auto jpeg = EncodePicture(decoded.value(), Format::Jpeg, {});
  ASSERT_TRUE(jpeg) << jpeg.error();
  auto back = DecodePicture(jpeg.value());
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->metadata().icc, ProfileOf(DisplayP3()));
}

TEST(JxlBoxes, ExifAndXmpAfterTheCodestreamAreRead) {
  const Bitmap camera = DecodePicture(testing::MetadataFixture("camera.jpg")).value();
  ASSERT_FALSE(camera.metadata().exif.empty());
  ASSERT_FALSE(camera.metadata().xmp.empty());
  Bytes exifBox(4, 0);  // offset 0 to the TIFF header
  exifBox.insert(exifBox.end(), camera.metadata().exif.begin(), camera.metadata().exif.end());
  Bytes expectedExif = camera.metadata().exif;
  SetExifOrientationUpright(expectedExif);
  for (const int frames : {1, 3}) {
    for (const bool compressed : {false, true}) {
      SCOPED_TRACE(compressed ? "Brotli-compressed boxes" : "plain boxes");
      SCOPED_TRACE(frames > 1 ? "after the frames of an animation" : "after a still picture");
      const Bytes file = Write({.boxesAfter = {{"Exif", exifBox, compressed}, {"xml ", camera.metadata().xmp, compressed}},
                                .frames = frames});
      auto decoded = DecodeJxl(file);
      ASSERT_TRUE(decoded) << decoded.error();
      EXPECT_LE(Farthest(PixelAt(decoded.value(), 0, 0), Rgba{30, 200, 40, 255}), 3);  // the first frame
      EXPECT_EQ(decoded->metadata().exif, expectedExif);
      EXPECT_EQ(decoded->metadata().xmp, camera.metadata().xmp);
      EXPECT_TRUE(decoded->metadata().notes.empty());

      // Cut inside the last box: the picture and the whole boxes stay.
      auto cut = DecodeJxl(ByteView(file).first(file.size() - 10));
      ASSERT_TRUE(cut) << cut.error();
      EXPECT_EQ(cut->width(), kSide);
      EXPECT_EQ(PixelAt(cut.value(), 0, 0), PixelAt(decoded.value(), 0, 0));
      EXPECT_EQ(cut->metadata().exif, expectedExif);
      EXPECT_TRUE(cut->metadata().xmp.empty());
    }
  }
}

}  // namespace
}  // namespace vantrel::imaging
