/*
 * Re-encodes pictures held in memory and judges each result by its leading signature bytes and its
 * probed size, not by its pixels. Sources come from the program's own PNG and JPEG encoders, or
 * are bytes chosen to fail. On failure both the conversion and the size probe must return an error
 * that carries a message.
 */
#include "imaging/operations/reencode.h"

#include <gtest/gtest.h>

#include <string>

#include "codec_test_pictures.h"
#include "imaging/formats/format_table.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/formats/png/png_codec.h"

namespace vantrel::imaging {
namespace {

Bytes PngSource(int width = 40, int height = 30) {
  return testing::ValueOrFail(EncodePng(testing::NaturalPicture(width, height, 3)));
}

// The length test comes first because std::equal walks the whole of magic and would read past the
// end of a shorter result. The cast matters where char is signed: '\x89' would be negative there
// and never equal the byte 0x89.
bool StartsWith(const Bytes& bytes, std::string_view magic) {
  return bytes.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), bytes.begin(),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

TEST(ReencodePicture, EveryFormatIsWrittenWithItsSignatureAndTheSourcesSize) {
  const struct {
    Format format;
    std::string_view magic;
  } cases[] = {
      {Format::Jpeg, "\xFF\xD8\xFF"}, {Format::Tiff, "II*"}, {Format::Png, "\x89PNG"},
      {Format::Gif, "GIF89a"},         {Format::Bmp, "BM"},
  };
  const Bytes source = PngSource();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ExtensionForFormat(c.format)));
    auto result = ReencodePicture(source, c.format);
    ASSERT_TRUE(result) << result.error();
    EXPECT_TRUE(StartsWith(result.value(), c.magic));
    auto size = ProbePictureSize(result.value());
    ASSERT_TRUE(size) << size.error();
    EXPECT_EQ(size->width, 40);
    EXPECT_EQ(size->height, 30);
  }
}

TEST(ReencodePicture, SourceIsDecodedByContentNotByName) {
  // JPEG bytes, whatever the file they came from was called.
  const Bytes jpeg = testing::ValueOrFail(EncodeJpeg(testing::NaturalPicture(64, 48), {}));
  auto result = ReencodePicture(jpeg, Format::Png);
  ASSERT_TRUE(result) << result.error();
  EXPECT_TRUE(StartsWith(result.value(), "\x89PNG"));
  EXPECT_EQ(ProbePictureSize(result.value())->width, 64);
}

TEST(ReencodePicture, UnknownFormatOrUndecodableSourceFailsWithAReason) {
  // Sixty bytes of a PNG keep the 8-byte signature and the 25-byte IHDR chunk whole, so that case
  // has to fail on what follows them, not on an unrecognised file.
  const struct {
    const char* name;
    Bytes source;
    Format format;
  } cases[] = {
      {"2-byte source", Bytes{'B', 'M'}, Format::Png},
      {"empty source", Bytes{}, Format::Png},
      {"format 0", PngSource(), static_cast<Format>(0)},
      {"format 10", PngSource(), static_cast<Format>(10)},
      {"a format only read", PngSource(), Format::Heif},
      {"not a picture", Bytes(100, 'x'), Format::Png},
      {"damaged PNG", testing::Prefix(PngSource(), 60), Format::Jpeg},
  };
  for (const auto& c : cases) {
    auto result = ReencodePicture(c.source, c.format);
    EXPECT_FALSE(result) << c.name;
    if (!result) {
      EXPECT_FALSE(result.error().empty()) << c.name;
    }
  }
}

TEST(ProbePictureSize, NonPicturesHaveNoSize) {
  // The last entry is only the first half of the 8-byte PNG signature.
  for (const Bytes& bytes : {Bytes{}, Bytes{'G', 'I'}, Bytes(64, 0), Bytes{0x89, 'P', 'N', 'G'}}) {
    EXPECT_EQ(PictureWidth(bytes), 0);
    EXPECT_EQ(PictureHeight(bytes), 0);
    auto size = ProbePictureSize(bytes);
    EXPECT_FALSE(size);
    if (!size) {
      EXPECT_FALSE(size.error().empty());
    }
  }
}

}  // namespace
}  // namespace vantrel::imaging
