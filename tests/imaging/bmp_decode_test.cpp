// Small hand-made BMP files, each showing one rule of the reader.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "bmp_test_support.h"
#include "imaging/formats/bmp/bmp_codec.h"
#include "support/temp_dir.h"

namespace vantrel::imaging {
namespace {

using testing::BmpBuilder;
using testing::Put16;
using testing::Put32;

// Blue, green, red (and alpha) of the pixel at x, y counted from the top.
std::array<int, 4> Pixel(const Bitmap& b, int x, int y) {
  // A picture without alpha reports -1, so comparing with Bgr() also proves that the decoder
  // returned three channels.
  const std::uint8_t* p = b.row(y) + x * b.channels();
  return {p[0], p[1], p[2], b.channels() == 4 ? p[3] : -1};
}
constexpr std::array<int, 4> Bgr(int blue, int green, int red) { return {blue, green, red, -1}; }

// 24 bits, 2 x 2: bottom row stored first.
BmpBuilder Small24() {
  // Two pixels take 6 bytes, and two zeros pad each row to a multiple of 4. Tests change the
  // returned builder before calling build().
  BmpBuilder b;
  b.width = 2;
  b.height = 2;
  b.pixels = {1, 2, 3, 4, 5, 6, 0, 0,     // bottom row
              7, 8, 9, 10, 11, 12, 0, 0};  // top row
  return b;
}

TEST(BmpDecode, RowsAreStoredBottomUpUnlessTheHeightIsNegative) {
  BmpBuilder b = Small24();
  auto up = DecodeBmp(b.build());
  ASSERT_TRUE(up.ok()) << up.error();
  EXPECT_EQ(Pixel(up.value(), 0, 0), Bgr(7, 8, 9));
  EXPECT_EQ(Pixel(up.value(), 1, 1), Bgr(4, 5, 6));

  // The same bytes now read from the top down: the first stored row becomes row 0, and the decoded
  // height is still positive.
  b.height = -2;
  auto down = DecodeBmp(b.build());
  ASSERT_TRUE(down.ok()) << down.error();
  EXPECT_EQ(down->height(), 2);
  EXPECT_EQ(Pixel(down.value(), 0, 0), Bgr(1, 2, 3));
  EXPECT_EQ(Pixel(down.value(), 1, 1), Bgr(10, 11, 12));
}

// The pixel rows are kept byte for byte, but the header is written anew: the false palette count
// becomes 0, the three trailing bytes are dropped, and the size field says 54 + 16 = 70.
TEST(BmpDecode, FileInBitmapLayoutIsTakenOverWithATidyHeader) {
  BmpBuilder b = Small24();
  b.clrUsed = 7;  // claims a palette the file does not have
  Bytes file = b.build();
  file.insert(file.end(), {0xEE, 0xEE, 0xEE});
  auto decoded = DecodeBmp(file);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const Bytes& out = decoded->file();
  ASSERT_EQ(out.size(), 54u + 16u);
  EXPECT_TRUE(std::equal(out.begin() + 54, out.end(), file.begin() + 54));
  EXPECT_EQ(out[2] | (out[3] << 8), 70);  // file size
  EXPECT_EQ(out[46], 0);                  // colours used
}

// The top row is stored last, so cutting the file's end hits it first. Two bytes less removes only
// padding; the third is the red byte of pixel (1, 0).
TEST(BmpDecode, MissingRowsAreRefusedButAMissingLastPaddingIsNot) {
  BmpBuilder b = Small24();
  Bytes file = b.build();
  file.resize(file.size() - 2);  // only the padding of the top row is gone
  auto shortPad = DecodeBmp(file);
  ASSERT_TRUE(shortPad.ok()) << shortPad.error();
  EXPECT_EQ(Pixel(shortPad.value(), 1, 0), Bgr(10, 11, 12));

  file.resize(file.size() - 1);  // now a pixel byte is missing
  auto cut = DecodeBmp(file);
  EXPECT_FALSE(cut.ok());
  EXPECT_FALSE(cut.error().empty());
}

TEST(BmpDecode, OnePixelPerBitLeftmostInTheHighBit) {
  BmpBuilder b;
  b.width = 10;
  b.bitCount = 1;
  b.palette = {0x000000, 0xFFFFFF};
  // Ten pixels need two bytes, padded to four. The first byte sets x = 0 and 2; the second starts
  // at x = 8, so its second highest bit is x = 9.
  b.pixels = {0b10100000, 0b01000000, 0, 0};
  auto decoded = DecodeBmp(b.build());
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const int want[10] = {1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  for (int x = 0; x < 10; ++x) EXPECT_EQ(Pixel(decoded.value(), x, 0)[0], want[x] * 255) << x;
}

TEST(BmpDecode, PaletteIndexPastAShortPaletteIsRefused) {
  BmpBuilder b;
  b.width = 2;
  b.bitCount = 8;
  b.clrUsed = 2;
  b.palette = {0x112233, 0x445566};
  b.pixels = {1, 0, 0, 0};
  auto fine = DecodeBmp(b.build());
  ASSERT_TRUE(fine.ok()) << fine.error();
  // The builder's palette entries read 0xRRGGBB, so 0x445566 has blue 0x66.
  EXPECT_EQ(Pixel(fine.value(), 0, 0), Bgr(0x66, 0x55, 0x44));

  // With two colours, 2 is the first index past the end. It must be refused rather than drawn in
  // some substitute colour.
  b.pixels = {1, 2, 0, 0};
  auto bad = DecodeBmp(b.build());
  EXPECT_FALSE(bad.ok());
  EXPECT_FALSE(bad.error().empty());
}

// Short channels are widened by repeating their high bits in the low ones. A shift alone would
// turn 31 into 248 instead of 255; with the repeat, 15 gives 120 | 3 = 123.
TEST(BmpDecode, FiveAndSixBitChannelsReachFullWhite) {
  struct Case {
    std::vector<std::uint32_t> masks;
    std::uint16_t pixel;
    std::array<int, 4> want;
  };
  const Case cases[] = {
      {{}, 0x7FFF, Bgr(255, 255, 255)},                      // BI_RGB: 5-5-5
      {{}, 0x0421, Bgr(8, 8, 8)},                            // 1 -> (1 << 3) | (1 >> 2)
      {{}, 0x3DEF, Bgr(123, 123, 123)},                      // 15 -> 123
      {{0xF800, 0x07E0, 0x001F}, 0xFFFF, Bgr(255, 255, 255)},  // 5-6-5
      {{0xF800, 0x07E0, 0x001F}, 0x0020, Bgr(0, 4, 0)},       // green 1 -> (1 << 2) | (1 >> 4)
  };
  for (const Case& c : cases) {
    BmpBuilder b;
    b.bitCount = 16;
    // Compression 3 announces masks; with 0 the reader has to fall back on 5-5-5.
    b.compression = c.masks.empty() ? 0 : 3;
    b.masks = c.masks;
    b.pixels = {static_cast<std::uint8_t>(c.pixel), static_cast<std::uint8_t>(c.pixel >> 8), 0, 0};
    auto decoded = DecodeBmp(b.build());
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded->channels(), 3);
    EXPECT_EQ(Pixel(decoded.value(), 0, 0), c.want) << std::hex << c.pixel;
  }
}

// The same pixel value is read under different headers, so only the header decides whether the top
// byte is alpha. In the 4-4-4-4 case each digit is doubled: 0x8123 gives alpha 0x88, red 0x11,
// green 0x22 and blue 0x33.
TEST(BmpDecode, AlphaOnlyWhereAMaskSaysSo) {
  struct Case {
    const char* what;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t infoSize;
    std::vector<std::uint32_t> masks;
    std::uint32_t pixel;
    std::array<int, 4> want;
  };
  const Case cases[] = {
      {"BI_RGB ignores the fourth byte", 32, 0, 40, {}, 0x80112233, Bgr(0x33, 0x22, 0x11)},
      {"bit fields without alpha", 32, 3, 40, {0xFF0000, 0xFF00, 0xFF}, 0x80112233, Bgr(0x33, 0x22, 0x11)},
      {"BI_ALPHABITFIELDS", 32, 6, 40, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0x80112233, {0x33, 0x22, 0x11, 0x80}},
      {"V5 alpha mask", 32, 3, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0x80112233, {0x33, 0x22, 0x11, 0x80}},
      {"V5 with BI_RGB ignores its masks", 32, 0, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0x80112233,
       Bgr(0x33, 0x22, 0x11)},
      {"16-bit 4-4-4-4", 16, 3, 124, {0x0F00, 0x00F0, 0x000F, 0xF000}, 0x8123, {0x33, 0x22, 0x11, 0x88}},
  };
  for (const Case& c : cases) {
    BmpBuilder b;
    b.bitCount = c.bitCount;
    b.compression = c.compression;
    b.infoSize = c.infoSize;
    b.masks = c.masks;
    // Low byte first, as BMP stores it. In the 16-bit case the upper two bytes are zero and serve
    // as row padding.
    for (int i = 0; i < 4; ++i) b.pixels.push_back(static_cast<std::uint8_t>(c.pixel >> (8 * i)));
    auto decoded = DecodeBmp(b.build());
    ASSERT_TRUE(decoded.ok()) << c.what << ": " << decoded.error();
    EXPECT_EQ(Pixel(decoded.value(), 0, 0), c.want) << c.what;
  }
}

// Header damage that must be refused before any pixel memory is taken. The base
// file is a valid 1 x 1, 24-bit picture; each case changes it.
TEST(BmpDecode, ImpossibleHeadersAreRefused) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // The cases overwrite these offsets: 10 pixel data start, 14 info header size, 18 width, 22
  // height, 26 planes, 28 bit count, 30 compression. Some values aim at arithmetic: 0x10000 *
  // 0x10000 wraps to 0 in 32 bits, and the negation of 0x80000000 does not fit a signed 32-bit
  // integer.
  const Case cases[] = {
      {"zero width", [](Bytes& f) { Put32(f, 18, 0); }},
      {"negative width", [](Bytes& f) { Put32(f, 18, 0xFFFFFFFF); }},
      {"zero height", [](Bytes& f) { Put32(f, 22, 0); }},
      {"most negative height", [](Bytes& f) { Put32(f, 22, 0x80000000); }},
      {"width times height beyond 32 bits", [](Bytes& f) { Put32(f, 18, 0x10000), Put32(f, 22, 0x10000); }},
      {"above the pixel cap", [](Bytes& f) { Put32(f, 18, 16383), Put32(f, 22, 16384); }},
      {"info header beyond the file", [](Bytes& f) { Put32(f, 14, 124); }},
      {"unknown info header size", [](Bytes& f) { Put32(f, 14, 41); }},
      {"pixel data beyond the file", [](Bytes& f) { Put32(f, 10, 0xFFFFFF00); }},
      {"pixel data inside the header", [](Bytes& f) { Put32(f, 10, 20); }},
      {"two planes", [](Bytes& f) { Put16(f, 26, 2); }},
      {"bit count 7", [](Bytes& f) { Put16(f, 28, 7); }},
      {"unknown compression", [](Bytes& f) { Put32(f, 30, 9); }},
      {"RLE8 on a 24-bit picture", [](Bytes& f) { Put32(f, 30, 1); }},
      {"cut inside the file header", [](Bytes& f) { f.resize(12); }},
  };
  for (const Case& c : cases) {
    BmpBuilder b;
    b.pixels = {1, 2, 3, 0};
    Bytes file = b.build();
    // Decoding the undamaged file first shows that the refusal below comes from the damage and not
    // from the base file.
    ASSERT_TRUE(DecodeBmp(file).ok());
    c.damage(file);
    auto decoded = DecodeBmp(file);
    EXPECT_FALSE(decoded.ok()) << c.what;
    EXPECT_FALSE(decoded.error().empty()) << c.what;
    // The size probe must agree with the decoder and report no size for a picture that cannot be
    // read.
    EXPECT_FALSE(ProbeBmp(file).ok()) << c.what;
  }
}

// The dimensions alone are acceptable, so the reader has to weigh them against the few bytes
// present. Ending an RLE picture early is otherwise allowed, which is why the compressed form
// needs its own case.
TEST(BmpDecode, TinyFileDeclaringAHugePictureIsRefused) {
  for (std::uint32_t compression : {0u, 1u}) {
    BmpBuilder b;
    b.width = 16383;
    b.height = 16383;  // within the pixel cap, about 800 MB decoded
    b.bitCount = 8;
    b.compression = compression;
    b.palette = {0};
    b.pixels = {0, 1};  // one end-of-bitmap code
    auto decoded = DecodeBmp(b.build());
    EXPECT_FALSE(decoded.ok()) << compression;
    EXPECT_FALSE(decoded.error().empty());
  }
}

TEST(BmpDecode, OversizedPaletteCountsOnlyWhenItIsThere) {
  BmpBuilder b;
  b.bitCount = 1;
  b.palette = {0x000000, 0xFFFFFF, 0x808080};  // three entries for a 1-bit picture
  // The third entry cannot be reached by a 1-bit index, but it moves the pixel data on by four
  // bytes, so it must be counted as part of the palette.
  b.clrUsed = 3;
  b.pixels = {0x80, 0, 0, 0};
  auto present = DecodeBmp(b.build());
  ASSERT_TRUE(present.ok()) << present.error();
  EXPECT_EQ(Pixel(present.value(), 0, 0), Bgr(255, 255, 255));

  // At four bytes an entry this makes 2^32 bytes, which wraps to 0 in 32-bit arithmetic and would
  // then look like an empty palette.
  b.clrUsed = 0x40000000;  // claims far more than the file holds
  EXPECT_FALSE(DecodeBmp(b.build()).ok());
}

TEST(BmpDecode, BadBitFieldMasksAreRefused) {
  const std::vector<std::uint32_t> cases[] = {
      {0xF0F0, 0x0F00, 0x000F},    // red not contiguous
      {0xFF00, 0x0FF0, 0x000F},    // red and green overlap
      {0x1F0000, 0x07E0, 0x001F},  // red outside a 16-bit pixel
      {0, 0, 0},                   // no colour at all
  };
  for (const auto& masks : cases) {
    BmpBuilder b;
    b.bitCount = 16;
    b.compression = 3;
    b.masks = masks;
    // Zero pixels are valid under good masks too, so the masks are the only thing to refuse.
    b.pixels = {0, 0, 0, 0};
    auto decoded = DecodeBmp(b.build());
    EXPECT_FALSE(decoded.ok()) << std::hex << masks[0];
    EXPECT_FALSE(decoded.error().empty());
  }
}

TEST(BmpDecode, Os2CoreHeaderWithThreeBytePalette) {
  // The old header has 12 bytes with 16-bit width and height, and its palette entries are blue,
  // green, red without a fourth byte. The palette thus starts at 14 + 12 = 26 and the pixels at
  // 32; reading four-byte entries would shift the second colour.
  Bytes file(14 + 12 + 2 * 3 + 4, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 10, 14 + 12 + 6);
  Put32(file, 14, 12);
  Put16(file, 18, 2);   // width
  Put16(file, 20, 1);   // height
  Put16(file, 22, 1);   // planes
  Put16(file, 24, 1);   // bits
  const std::uint8_t palette[6] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
  std::copy(palette, palette + 6, file.begin() + 26);
  // The leftmost pixel has index 0 and the next index 1, so both palette entries are checked.
  file[32] = 0b01000000;
  auto decoded = DecodeBmp(file);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(Pixel(decoded.value(), 0, 0), Bgr(0x10, 0x20, 0x30));
  EXPECT_EQ(Pixel(decoded.value(), 1, 0), Bgr(0x40, 0x50, 0x60));
}

// 4 x 2; palette 0 = grey (what skipped pixels show), 1 = red, 2 = green, 3 = blue.
BmpBuilder Rle(Bytes data, std::uint32_t compression = 1) {
  // Only four entries are given even where 4 or 8 bits could name more, which lets tests use an
  // index such as 9 as one past the palette.
  BmpBuilder b;
  b.width = 4;
  b.height = 2;
  b.bitCount = compression == 2 ? 4 : 8;
  b.compression = compression;
  b.palette = {0x808080, 0xFF0000, 0x00FF00, 0x0000FF};
  b.pixels = std::move(data);
  return b;
}
// These match the palette in Rle(), with the channels in blue, green, red order.
constexpr std::array<int, 4> kGrey = Bgr(128, 128, 128), kRed = Bgr(0, 0, 255), kGreen = Bgr(0, 255, 0),
                             kBlue = Bgr(255, 0, 0);
using Row = std::array<std::array<int, 4>, 4>;

// Expected rows are given top first, whereas the RLE data begins with the bottom row.
void ExpectRows(const Bitmap& p, const Row& top, const Row& bottom) {
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(Pixel(p, x, 0), top[x]) << "top " << x;
    EXPECT_EQ(Pixel(p, x, 1), bottom[x]) << "bottom " << x;
  }
}

TEST(BmpDecodeRle, RunsAbsoluteRunsEndOfLineAndEarlyEnd) {
  // Bottom row: one red, absolute green-blue-green (padded), end of line;
  // top row: one blue, then end of bitmap.
  auto decoded = DecodeBmp(Rle({1, 1, 0, 3, 2, 3, 2, 0, 0, 0, 1, 3, 0, 1}).build());
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  // The three pixels that the early end leaves unwritten take palette entry 0.
  ExpectRows(decoded.value(), {kBlue, kGrey, kGrey, kGrey}, {kRed, kGreen, kBlue, kGreen});
}

TEST(BmpDecodeRle, DeltaSkipsPixels) {
  // One green pixel moves the cursor to x = 1; the delta 1, 1 moves it one right and one row up,
  // so the red pixel lands at x = 2 of the top row. The skipped pixels show grey.
  auto decoded = DecodeBmp(Rle({1, 2, 0, 2, 1, 1, 1, 1, 0, 1}).build());
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  ExpectRows(decoded.value(), {kGrey, kGrey, kRed, kGrey}, {kGreen, kGrey, kGrey, kGrey});
}

TEST(BmpDecodeRle, Rle4HighNibbleFirst) {
  // Run of 4 alternating 1, 2; end of line; absolute 3, 1, 2 in two bytes; end.
  auto decoded = DecodeBmp(Rle({4, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 1}, 2).build());
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  // The low half of 0x20 is unused, because the absolute run has only three pixels. Its two bytes
  // already make an even count, so no padding byte follows.
  ExpectRows(decoded.value(), {kBlue, kRed, kGreen, kGrey}, {kRed, kGreen, kRed, kGreen});
}

TEST(BmpDecodeRle, CompleteDataWithoutEndOfBitmapIsAccepted) {
  // The first stream stops right after the last pixel, the second after an end of line. Neither
  // has the end code 0, 1, which may be missing only because both rows are full.
  for (const Bytes& data : {Bytes{4, 1, 0, 0, 4, 2}, Bytes{4, 1, 0, 0, 4, 2, 0, 0}}) {
    auto decoded = DecodeBmp(Rle(data).build());
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    ExpectRows(decoded.value(), {kGreen, kGreen, kGreen, kGreen}, {kRed, kRed, kRed, kRed});
  }
}

TEST(BmpDecodeRle, DataThatLeavesThePictureOrStopsShortIsRefused) {
  struct Case {
    const char* what;
    Bytes data;
    std::uint32_t compression = 1;
  };
  // Running off the top is an error, unlike running off the right edge, which is clipped. After 4,
  // 2, 0, 0 the cursor stands above the last row, so even a single further pixel is refused. A
  // delta has no such leniency to the right: 5 columns in a 4-pixel row is refused.
  const Case cases[] = {
      {"delta past the right edge", {0, 2, 5, 0, 0, 1}},
      {"delta past the top", {0, 2, 0, 2, 0, 1}},
      {"pixels above the last row", {0, 0, 0, 0, 1, 1, 0, 1}},
      {"no end, rows missing", {4, 1}},
      {"absolute run cut off", {0, 4, 1, 1}},
      {"delta cut off", {0, 2, 1}},
      {"index past the palette", {1, 9, 0, 1}},
      {"absolute index past the palette", {0, 3, 1, 2, 7, 0, 0, 1}},
      {"run past the last row", {4, 1, 0, 0, 4, 2, 0, 0, 1, 3, 0, 1}},
      {"absolute run past the last row", {4, 1, 0, 0, 4, 2, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}},
      {"RLE4 index past the palette", {1, 0x90, 0, 1}, 2},
  };
  for (const Case& c : cases) {
    auto decoded = DecodeBmp(Rle(c.data, c.compression).build());
    EXPECT_FALSE(decoded.ok()) << c.what;
    EXPECT_FALSE(decoded.error().empty()) << c.what;
  }
}

// ImageMagick and GraphicsMagick write runs that also cover the padding
// pixels of each row; what lies past the row's end is dropped.
TEST(BmpDecodeRle, RunsPastTheRowEndAreClippedAtIt) {
  struct Case {
    const char* what;
    Bytes data;
    std::uint32_t compression;
    Row top, bottom;
  };
  // Excess pixels must not spill into the next row, and a run that starts past the end draws
  // nothing. The clipped absolute run still uses up all five indices and the padding byte;
  // stopping at the fourth would make the reader take leftover indices for codes.
  const Case cases[] = {
      {"run of 8 over 4 pixels", {8, 1, 0, 0, 8, 2, 0, 1}, 1, {kGreen, kGreen, kGreen, kGreen},
       {kRed, kRed, kRed, kRed}},
      {"run past the end after a shorter one", {3, 3, 2, 1, 0, 0, 1, 2, 0, 1}, 1, {kGreen, kGrey, kGrey, kGrey},
       {kBlue, kBlue, kBlue, kRed}},
      {"absolute run over the padding", {0, 5, 1, 2, 3, 1, 2, 0, 0, 0, 0, 1}, 1, {kGrey, kGrey, kGrey, kGrey},
       {kRed, kGreen, kBlue, kRed}},
      {"two runs past the end in one row", {6, 3, 4, 1, 0, 0, 4, 2, 0, 1}, 1, {kGreen, kGreen, kGreen, kGreen},
       {kBlue, kBlue, kBlue, kBlue}},
      {"RLE4 run of 8", {8, 0x12, 0, 0, 8, 0x33, 0, 1}, 2, {kBlue, kBlue, kBlue, kBlue},
       {kRed, kGreen, kRed, kGreen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto decoded = DecodeBmp(Rle(c.data, c.compression).build());
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    ExpectRows(decoded.value(), c.top, c.bottom);
  }
}

// ImageMagick's own RLE8 files, where it is installed, decode to the pixels
// it reads from them, for widths on and off a multiple of 4. (Its palette
// reduction may move a colour by a level, so the pixels it was given are no
// reference.)
TEST(BmpDecodeRle, ImageMagickRle8FilesDecodeToTheirPixels) {
  if (!std::filesystem::exists("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick is not installed";
  vantrel::testing::TempDir dir;
  for (const int width : {13, 14, 15, 16, 21}) {
    SCOPED_TRACE(width);
    const int height = 9;
    Bytes rgb;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // The 37 different values exceed what 4 bits can index, which pushes the written file to 8
        // bits a pixel.
        const int i = (x / 2 + y * 5) % 37;  // pairs of pixels; over 16 colours, so 8 bits a pixel
        for (int c = 0; c < 3; ++c) rgb.push_back(static_cast<std::uint8_t>((i * 61 + c * 97) & 0xFF));
      }
    const std::string in = dir.write("in.rgb", rgb), out = dir.file("out.bmp");
    const std::string command = "/usr/bin/convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                                " -depth 8 'rgb:" + in + "' -type palette 'BMP3:" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Bytes bmp = vantrel::testing::ReadFile(out);
    // The compression field occupies bytes 30 to 33, so the length is checked before its low byte
    // is read; 1 means RLE8.
    ASSERT_GT(bmp.size(), 34u);
    ASSERT_EQ(bmp[30], 1) << "ImageMagick wrote no RLE8";
    // This overwrites the input file with the pixels as ImageMagick reads them back, and those are
    // the reference for the comparison.
    ASSERT_EQ(std::system(("/usr/bin/convert '" + out + "' -depth 8 'rgb:" + in + "'").c_str()), 0);
    const Bytes theirs = vantrel::testing::ReadFile(in);
    // The loop below indexes by width and height, so a short reference must stop the test here.
    ASSERT_EQ(theirs.size(), rgb.size());
    auto decoded = DecodeBmp(bmp);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* want = &theirs[static_cast<std::size_t>((y * width + x) * 3)];
        // The reference is in red, green, blue order, so the channels are swapped for Bgr().
        EXPECT_EQ(Pixel(decoded.value(), x, y), Bgr(want[2], want[1], want[0])) << x << "," << y;
      }
  }
}

// This stream fills both rows and ends properly, so the negative height is the only ground for
// refusal.
TEST(BmpDecodeRle, TopDownRleIsRefused) {
  BmpBuilder b = Rle({4, 1, 0, 0, 4, 2, 0, 1});
  b.height = -2;
  EXPECT_FALSE(DecodeBmp(b.build()).ok());
}

}  // namespace
}  // namespace vantrel::imaging
