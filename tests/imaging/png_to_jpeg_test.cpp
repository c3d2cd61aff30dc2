// PNG to JPEG a band at a time: the bytes and notes of decoding whole and
// encoding that, or nothing where the whole picture must be decoded.
#include "imaging/operations/png_to_jpeg.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "codec_test_pictures.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/png/png_reader.h"
#include "imaging/metadata_test_support.h"
#include "imaging/operations/reencode.h"
#include "imaging/test_profiles.h"
#include "support/png_chunks.h"

namespace vantrel::imaging {
namespace {

using vantrel::testing::AppendBigEndian32;
using vantrel::testing::AppendPngChunk;

// A PNG of raw rows as stored (filter type None), written by hand: grey and
// grey+alpha, which our own writer never makes, and depths it never writes.
Bytes HandMadePng(int width, int height, int channels, int depth = 8) {
  const int colourType = channels == 1 ? 0 : channels == 2 ? 4 : channels == 3 ? 2 : 6;
  Bytes header;
  AppendBigEndian32(header, static_cast<std::uint32_t>(width));
  AppendBigEndian32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colourType), 0, 0, 0});
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels * depth / 8;
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (std::size_t i = 0; i < rowBytes; ++i) raw.push_back(static_cast<std::uint8_t>((i * 7 + y * 13) % 251));
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packedSize);
  EXPECT_EQ(compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6), Z_OK);
  packed.resize(packedSize);
  Bytes png(kPngSignature, kPngSignature + 8);
  AppendPngChunk(png, "IHDR", header);
  AppendPngChunk(png, "IDAT", packed);
  AppendPngChunk(png, "IEND", {});
  return png;
}

Bytes PngOf(const Bitmap& picture) { return EncodePicture(picture, Format::Png).value(); }

// The same file with its image data cut to the first half, checksums right:
// the damage shows only part way through the rows.
Bytes WithHalfTheImageData(const Bytes& png) {
  std::size_t at = 8;
  while (std::string(png.begin() + at + 4, png.begin() + at + 8) != "IDAT") at += 12 + PngUint32(png.data() + at);
  const std::uint32_t length = PngUint32(png.data() + at);
  Bytes cut(png.begin(), png.begin() + at);
  AppendPngChunk(cut, "IDAT", ByteView(png.data() + at + 8, length / 2));
  AppendPngChunk(cut, "IEND", {});
  return cut;
}

// A plain RGB file with camera EXIF (orientation 6), XMP and a profile.
Bytes CameraPng() { return PngOf(DecodePicture(testing::MetadataFixture("camera.jpg")).value()); }

void ExpectAsTheWholePath(const Bytes& png, const EncodeOptions& options, const std::string& what) {
  MetadataNotes streamedNotes, wholeNotes;
  const auto streamed = StreamPngToJpeg(png, options, &streamedNotes);
  ASSERT_TRUE(streamed.has_value()) << what << ": declined";
  ASSERT_TRUE(streamed->ok()) << what << ": " << streamed->error();
  const auto whole = ReencodePicture(png, Format::Jpeg, options, &wholeNotes);
  ASSERT_TRUE(whole) << what << ": " << whole.error();
  EXPECT_EQ(streamed->value(), whole.value()) << what;
  EXPECT_EQ(streamedNotes, wholeNotes) << what;
}

TEST(PngToJpeg, GivesTheBytesOfDecodingWholeAndEncodingThat) {
  // Sizes below, at and across the encoder's bands of 16 rows and its 2 x 2 blocks.
  const struct {
    const char* what;
    Bytes png;
  } pictures[] = {
      {"RGB 250 x 130", PngOf(testing::NaturalPicture(250, 130))},
      {"RGB 1 x 1", PngOf(testing::NaturalPicture(1, 1))},
      {"RGB 17 x 33", PngOf(testing::NaturalPicture(17, 33))},
      {"RGB 33 x 16", PngOf(testing::NaturalPicture(33, 16))},
      {"RGBA 61 x 47, laid over white", PngOf(testing::NaturalPicture(61, 47, 4))},
      {"grey 40 x 21", HandMadePng(40, 21, 1)},
      {"grey and alpha 9 x 35", HandMadePng(9, 35, 2)},
      {"RGB written by hand 5 x 18", HandMadePng(5, 18, 3)},
  };
  for (const auto& picture : pictures)
    for (const int quality : {90, 35, 100})
      for (const bool keepMetadata : {true, false}) {
        EncodeOptions options;
        options.jpegQuality = quality;
        options.keepMetadata = keepMetadata;
        ExpectAsTheWholePath(picture.png, options,
                             std::string(picture.what) + " at quality " + std::to_string(quality) +
                                 (keepMetadata ? "" : ", stripped"));
      }
}

TEST(PngToJpeg, CarriesTheMetadataAsTheWholePathDoes) {
  ExpectAsTheWholePath(CameraPng(), EncodeOptions{}, "camera EXIF, XMP and profile");
  Bitmap tagged = testing::NaturalPicture(30, 20);
  tagged.metadata().icc = testing::DisplayP3();
  ExpectAsTheWholePath(PngOf(tagged), EncodeOptions{}, "Display P3, kept");
  // An sRGB profile needs no conversion: it is only dropped.
  tagged.metadata().icc = testing::SavedProfile(cmsCreate_sRGBProfile());
  EncodeOptions strip;
  strip.keepMetadata = false;
  ExpectAsTheWholePath(PngOf(tagged), strip, "sRGB profile, stripped");
}

TEST(PngToJpeg, LeavesToTheWholePathWhatOnlyItCanDo) {
  Bitmap tagged = testing::NaturalPicture(30, 20);
  tagged.metadata().icc = testing::DisplayP3();
  EncodeOptions strip;
  strip.keepMetadata = false;
  EncodeOptions turn;
  turn.autoOrient = true;
  const Bytes plain = PngOf(testing::NaturalPicture(40, 40));
  const struct {
    const char* what;
    Bytes file;
    EncodeOptions options;
    bool wholePathFails;
  } cases[] = {
      {"a profile to convert before it is stripped", PngOf(tagged), strip, false},
      {"EXIF whose orientation may turn the picture", CameraPng(), turn, false},
      {"a palette, for libpng", testing::MetadataFixture("camera-magick.png"), {}, false},
      {"16 bits a sample, for libpng", HandMadePng(8, 8, 3, 16), {}, false},
      {"image data that stops half way", WithHalfTheImageData(plain), {}, true},
      {"wider than JPEG can hold", HandMadePng(70000, 1, 1), {}, true},
      {"not a PNG", EncodePicture(testing::NaturalPicture(8, 8), Format::Jpeg).value(), {}, false},
  };
  for (const auto& c : cases) {
    MetadataNotes notes;
    EXPECT_FALSE(StreamPngToJpeg(c.file, c.options, &notes).has_value()) << c.what;
    EXPECT_TRUE(notes.empty()) << c.what;
    EXPECT_EQ(!ReencodePicture(c.file, Format::Jpeg, c.options, &notes).ok(), c.wholePathFails) << c.what;
  }
}

}  // namespace
}  // namespace vantrel::imaging
