// Writing 24-bit BMP files, reading them back, and reading sizes from headers.
#include <gtest/gtest.h>

#include <string>

#include "bmp_test_support.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/bmp/bmp_codec.h"
#include "platform/files/folder_listing.h"

namespace vantrel::imaging {
namespace {

using testing::BmpBuilder;
using bmptest::ReadTestFile;
using bmptest::SuitePath;

// Byte x of row y is (x * 7 + y * 31 + 1) mod 256, with x counting bytes rather than pixels, so
// the first pixel of row 0 is 1, 8, 15. Neighbouring channels and rows differ, which makes a
// swapped channel or a flipped row show up.
Bitmap Patterned(std::int32_t width, std::int32_t height, int channels) {
  auto made = Bitmap::create(width, height, channels);
  EXPECT_TRUE(made.ok()) << made.error();
  Bitmap b = std::move(made).value();
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width * channels; ++x) b.row(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 31 + 1);
  return b;
}

// Rows are padded to a multiple of 4 bytes, so widths 1 to 5 need 1, 2, 3, 0 and 1 bytes of
// padding. Width 1 gives 54 + 4 * 3 = 66 bytes.
TEST(BmpEncode, RoundTripIsBitExactForEveryRowPadding) {
  for (std::int32_t width : {1, 2, 3, 4, 5}) {
    const Bitmap picture = Patterned(width, 3, 3);
    auto encoded = EncodeBmp(picture);
    ASSERT_TRUE(encoded.ok()) << encoded.error();
    EXPECT_EQ(encoded->size(), 54 + Bitmap::strideFor(width, 3) * 3);
    EXPECT_EQ(encoded.value()[28], 24);  // bits per pixel
    auto decoded = DecodeBmp(encoded.value());
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    // Comparing file() covers the header and the row padding as well as the pixels.
    EXPECT_EQ(decoded->file(), picture.file()) << width;
  }
}

TEST(BmpEncode, SuitePicturesSurviveARoundTrip) {
  // The first decode is the yardstick here, so this checks only that encoding loses nothing of
  // what the decoder produced.
  for (const std::string& name : files::ListFileNames(SuitePath("bmpsuite/g"))) {
    auto first = DecodeBmp(ReadTestFile("bmpsuite/g/" + name));
    ASSERT_TRUE(first.ok()) << name << ": " << first.error();
    auto encoded = EncodeBmp(first.value());
    ASSERT_TRUE(encoded.ok()) << name << ": " << encoded.error();
    auto again = DecodeBmp(encoded.value());
    ASSERT_TRUE(again.ok()) << name << ": " << again.error();
    EXPECT_EQ(again->file(), first->file()) << name;
  }
}

TEST(BmpEncode, TransparencyIsLaidOverWhite) {
  auto made = Bitmap::create(3, 1, 4);
  ASSERT_TRUE(made.ok());
  Bitmap picture = std::move(made).value();
  // An opaque pixel keeps its colour and a clear one turns white whatever colour it holds. Black
  // at alpha 128 leaves 255 - 128 = 127 of the white.
  const std::uint8_t pixels[12] = {10, 20, 30, 255, 10, 20, 30, 0, 0, 0, 0, 128};
  std::copy(pixels, pixels + 12, picture.row(0));
  auto encoded = EncodeBmp(picture);
  ASSERT_TRUE(encoded.ok()) << encoded.error();
  auto decoded = DecodeBmp(encoded.value());
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  ASSERT_EQ(decoded->channels(), 3);
  const std::uint8_t* row = decoded->row(0);
  // Three pixels fill 9 bytes of a 12-byte row; the comparison stops before the padding.
  EXPECT_EQ(std::vector<int>(row, row + 9), (std::vector<int>{10, 20, 30, 255, 255, 255, 127, 127, 127}));
}

TEST(BmpEncode, EmptyBitmapIsRefused) {
  auto encoded = EncodeBmp(Bitmap{});
  EXPECT_FALSE(encoded.ok());
  EXPECT_FALSE(encoded.error().empty());
}

TEST(BmpProbe, SizeFromTheHeaderHeightAlwaysPositive) {
  struct Case {
    const char* file;
    std::int32_t width, height;
  };
  for (const Case& c : {Case{"g/pal8topdown.bmp", 127, 64}, Case{"g/pal8nonsquare.bmp", 127, 32},
                        Case{"g/pal8rle.bmp", 127, 64}, Case{"g/pal8os2.bmp", 127, 64},
                        Case{"g/pal8w125.bmp", 125, 62}}) {
    auto size = ProbeBmp(ReadTestFile(std::string("bmpsuite/") + c.file));
    ASSERT_TRUE(size.ok()) << c.file << ": " << size.error();
    EXPECT_EQ(size->width, c.width) << c.file;
    EXPECT_EQ(size->height, c.height) << c.file;
  }
}

TEST(BmpProbe, AgreesWithTheGeneralProbe) {
  BmpBuilder b;
  b.width = 3;
  b.height = -2;
  // 24 bytes are two rows of three 24-bit pixels, each 9 bytes padded to 12. The negative height
  // marks the rows as stored top down, and both probes must report it as 2.
  b.pixels.assign(24, 0);
  const Bytes file = b.build();
  auto direct = ProbeBmp(file);
  auto general = ProbePictureSize(file);
  ASSERT_TRUE(direct.ok()) << direct.error();
  ASSERT_TRUE(general.ok()) << general.error();
  EXPECT_EQ(direct->width, 3);
  EXPECT_EQ(direct->height, 2);
  EXPECT_EQ(general->height, 2);
}

TEST(BmpProbe, NotABmpIsRefused) {
  // The second case has the right signature but no header after it. The third is 18 bytes long
  // with a plausible header size of 40 at offset 14, so its signature is what gives it away.
  for (const Bytes& bytes : {Bytes{}, Bytes{'B', 'M'}, Bytes{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0}}) {
    auto size = ProbeBmp(bytes);
    EXPECT_FALSE(size.ok());
    EXPECT_FALSE(size.error().empty());
  }
}

}  // namespace
}  // namespace vantrel::imaging
