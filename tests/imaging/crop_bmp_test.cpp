/*
 * Checks cutting a rectangle straight out of the bytes of a BMP file, with rows and headers
 * compared at byte level. Synthetic sources take each pixel's value from its position, so a
 * cut-out can be verified by reading its pixels back and working out the value at the shifted
 * position. Further tests cover sources that must be refused and run over the BMP suite on disk,
 * where cutting before decoding must match decoding before cutting.
 */
#include "imaging/operations/crop_bmp.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "imaging/formats/codec.h"
#include "imaging/operations/crop_bitmap.h"
#include "support/bmp_files.h"
#include "support/temp_dir.h"

namespace vantrel::imaging {
namespace {

using testing::MakeRawBmp;
using testing::RawBmpLayout;
using testing::TestPixel;

// Reads n bytes, at most 4, lowest byte first, as BMP headers store numbers: 0x96, 0x0E gives
// 0x0E96 = 3734.
std::uint32_t field(const Bytes& bmp, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(bmp[at + i]) << (8 * i);
  return v;
}

// Rows are padded to whole 4-byte units: 30 pixels of 24 bits are 720 bits, (720 + 31) >> 5 = 23
// units, so 92 bytes.
std::size_t strideOf(std::int32_t width, int bits) { return ((static_cast<std::size_t>(width) * bits + 31) >> 5) << 2; }

// The stored value of pixel (x, y from the top) of a bottom-up BMP.
std::uint32_t pixelAt(const Bytes& bmp, int x, int y) {
  // Works for whole-byte depths only, since bits / 8 is both the step between pixels and the
  // number of bytes read.
  const int bits = static_cast<int>(field(bmp, 28, 2));
  const auto width = static_cast<std::int32_t>(field(bmp, 18, 4));
  const auto height = static_cast<std::int32_t>(field(bmp, 22, 4));
  // The last stored row is the top one, hence height - 1 - y. Starting from the data offset in the
  // header steps over any colour table.
  const std::size_t at = field(bmp, 10, 4) + static_cast<std::size_t>(height - 1 - y) * strideOf(width, bits) +
                         static_cast<std::size_t>(x) * (bits / 8);
  return field(bmp, at, bits / 8);
}

Bytes testPicture(int bits, std::int32_t width = 100, std::int32_t height = 80, std::uint32_t colours = 0) {
  RawBmpLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bits = bits;
  layout.colours = colours;
  return MakeRawBmp(layout, [bits](int x, int y) { return TestPixel(x, y, bits); });
}

TEST(CropBmp, CutsTheWorkedExampleWithExactHeadersAndRows) {
  const Bytes source = testPicture(24);
  const auto cut = CropBmp(source, {10, 20, 30, 40});
  ASSERT_TRUE(cut) << cut.error();
  const Bytes& out = cut.value();
  // 54 header bytes plus 40 rows of 92 bytes.
  ASSERT_EQ(out.size(), 3734u);

  Bytes header(54, 0);
  // Pairs of offset and byte value; header bytes not listed must be zero. The size 3734 takes two
  // of them, 0x96 and 0x0E.
  const std::uint8_t expected[][2] = {{0, 'B'}, {1, 'M'}, {2, 0x96}, {3, 0x0E}, {10, 54}, {14, 40},
                                      {18, 30}, {22, 40}, {26, 1},   {28, 24}};
  for (const auto& [at, value] : expected) header[at] = value;
  EXPECT_TRUE(std::equal(header.begin(), header.end(), out.begin()));

  // Bottom row of the cut-out = source stored row 80 - 20 - 40 = 20, from byte 30.
  const std::size_t sourceStride = 300;
  // Source and cut-out both run bottom-up, so rows match in stored order: i = 39 is stored row 59,
  // which is row 20 from the top. Each cut row has 90 pixel bytes and 2 of zero padding.
  for (int i = 0; i < 40; ++i) {
    const std::uint8_t* row = out.data() + 54 + i * 92;
    EXPECT_EQ(0, std::memcmp(row, source.data() + 54 + (20 + i) * sourceStride + 30, 90)) << "row " << i;
    EXPECT_EQ(0, row[90]);
    EXPECT_EQ(0, row[91]);
  }
}

// A single row at y 0 comes from the end of the source data, so this fails if rows are counted
// from the bottom or columns from the right.
TEST(CropBmp, HorizontalOffsetCountsColumnsFromTheLeftInTheTopRow) {
  const Bytes source = testPicture(24);
  const auto cut = CropBmp(source, {10, 0, 5, 1});
  ASSERT_TRUE(cut) << cut.error();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pixelAt(cut.value(), i, 0), TestPixel(10 + i, 0, 24));
}

// A width of 0 is not a refusal: it expects a valid file without pixels. height is not looked at
// when width is -1.
struct RectCase {
  CropRect wanted;
  std::int32_t width;  // of the cut-out; -1: refused
  std::int32_t height;
};

// The parameter is the bit depth.
class CropBmpRects : public ::testing::TestWithParam<int> {};

// Every depth, every rectangle rule: offsets, clipping, refusals; pixels checked.
TEST_P(CropBmpRects, ClipsAndCopiesPixelsOfEveryDepth) {
  const int bits = GetParam();
  const Bytes source = testPicture(bits);
  // The source is 100 x 80. An offset equal to its width or height is accepted and leaves an empty
  // cut-out, while one step further is refused. With INT_MAX as the size, offset plus size would
  // overflow 32 bits; the expected result is the remaining 97 x 75.
  const RectCase cases[] = {
      {{10, 20, 30, 40}, 30, 40}, {{90, 0, 30, 10}, 10, 10},     {{0, 70, 10, 40}, 10, 10},
      {{99, 79, 5, 5}, 1, 1},     {{0, 0, 100, 80}, 100, 80},    {{3, 5, INT_MAX, INT_MAX}, 97, 75},
      {{100, 0, 5, 5}, 0, 5},     {{0, 80, 5, 5}, 5, 0},         {{0, 0, 0, 5}, -1, 0},
      {{0, 0, 5, 0}, -1, 0},      {{0, 0, -3, 5}, -1, 0},        {{-1, 0, 5, 5}, -1, 0},
      {{0, -1, 5, 5}, -1, 0},     {{101, 0, 5, 5}, -1, 0},       {{0, 81, 5, 5}, -1, 0},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << bits << " bits, rect " << c.wanted.x << "," << c.wanted.y << " "
                                      << c.wanted.width << "x" << c.wanted.height);
    const auto cut = CropBmp(source, c.wanted);
    if (c.width < 0) {
      EXPECT_FALSE(cut);
      if (!cut) {
        EXPECT_FALSE(cut.error().empty());
      }
      continue;
    }
    ASSERT_TRUE(cut) << cut.error();
    const Bytes& out = cut.value();
    // At 8 bits a full colour table of 256 entries, 4 bytes each, follows the 54 header bytes: 54
    // + 1024 = 1078.
    const std::size_t dataOffset = bits == 8 ? 1078 : 54;
    EXPECT_EQ(field(out, 10, 4), dataOffset);
    EXPECT_EQ(field(out, 18, 4), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(field(out, 22, 4), static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(field(out, 28, 2), static_cast<std::uint32_t>(bits));
    EXPECT_EQ(field(out, 2, 4), out.size());
    // Asserted rather than expected, because the pixel loop indexes by this size. An empty cut-out
    // has no row bytes and ends at dataOffset.
    ASSERT_EQ(out.size(), dataOffset + strideOf(c.width, bits) * c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        ASSERT_EQ(pixelAt(out, x, y), TestPixel(c.wanted.x + x, c.wanted.y + y, bits)) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, CropBmpRects, ::testing::Values(8, 16, 24, 32));

TEST(CropBmp, EightBitCutKeepsTheColourTable) {
  const Bytes source = testPicture(8);
  const auto cut = CropBmp(source, {1, 1, 3, 3});
  ASSERT_TRUE(cut) << cut.error();
  EXPECT_EQ(0, std::memcmp(cut->data() + 54, source.data() + 54, 1024));
}

TEST(CropBmp, EightBitWithAShortColourTableReadsPixelsWhereTheHeaderSays) {
  const Bytes source = testPicture(8, 20, 10, 16);  // 16 entries: rows start at 118
  const auto cut = CropBmp(source, {2, 3, 4, 5});
  ASSERT_TRUE(cut) << cut.error();
  const Bytes& out = cut.value();
  // The cut-out carries a full table of 256 entries even when its source has 16. The 64 source
  // bytes are kept and the rest up to 1078 is zero, so the rows begin at a different offset than
  // in the source.
  ASSERT_EQ(field(out, 10, 4), 1078u);
  EXPECT_EQ(0, std::memcmp(out.data() + 54, source.data() + 54, 64));
  EXPECT_TRUE(std::all_of(out.begin() + 54 + 64, out.begin() + 1078, [](std::uint8_t b) { return b == 0; }));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pixelAt(out, x, y), TestPixel(2 + x, 3 + y, 8));
}

TEST(CropBmp, LargerInformationHeaderIsSkipped) {
  RawBmpLayout layout;
  layout.width = 9;
  layout.height = 7;
  layout.headerSize = 124;  // BITMAPV5HEADER
  const Bytes source = MakeRawBmp(layout, [](int x, int y) { return TestPixel(x, y, 24); });
  const auto cut = CropBmp(source, {4, 2, 3, 3});
  ASSERT_TRUE(cut) << cut.error();
  // The cut-out has a plain 40-byte information header whatever the source had. The source rows
  // start at 14 + 124 = 138, so a reader that assumed 54 would return wrong pixels.
  EXPECT_EQ(field(cut.value(), 14, 4), 40u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pixelAt(cut.value(), x, y), TestPixel(4 + x, 2 + y, 24));
}

TEST(CropBmp, RefusesWhatItCannotCutByteForByte) {
  auto layout = [](int bits, std::uint32_t compression, std::int32_t height) {
    RawBmpLayout s;
    s.width = 8;
    s.height = height;
    s.bits = bits;
    s.compression = compression;
    // Pixel values do not matter here, since the header alone must lead to the refusal.
    return MakeRawBmp(s, [](int, int) { return 0u; });
  };
  const Bytes truncated = [] {
    Bytes b = testPicture(24);
    // The top row is stored last. It keeps 11 bytes, while the 4 columns cut below need 4 * 3 =
    // 12.
    b.resize(b.size() - 300 + 11);  // the top row ends one byte before the cut's last byte
    return b;
  }();
  // Starts with two B bytes, so the BM signature does not match.
  const Bytes notBmp(200, 0x42);
  const Bytes whole = testPicture(24);
  const Bytes headerOnly(whole.begin(), whole.begin() + 40);
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"16-bit bit fields", layout(16, 3, 4)}, {"RLE8", layout(8, 1, 4)},  {"1 bit", layout(1, 0, 4)},
      {"4 bits", layout(4, 0, 4)},             {"48 bits", layout(48, 0, 4)}, {"top-down rows", layout(24, 0, -4)},
      {"one byte short", truncated},         {"not a BMP", notBmp},    {"cut-off header", headerOnly},
  };
  for (const auto& c : cases) {
    // The rectangle fits every picture described above, so a refusal comes from the file and not
    // from clipping.
    const auto cut = CropBmp(c.bytes, {0, 0, 4, 4});
    EXPECT_FALSE(cut) << c.what;
    if (!cut) {
      EXPECT_FALSE(cut.error().empty()) << c.what;
    }
  }
}

TEST(CropBmp, NeverReadsOutsideHostileOrDamagedSuiteFiles) {
  namespace fs = std::filesystem;
  const fs::path suite = fs::path(VANTREL_TESTDATA) / "bmpsuite";
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(suite)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".bmp") continue;
    const Bytes bytes = testing::ReadFile(entry.path().string());
    // The first rectangle is far larger than an ordinary picture and exercises clipping; the
    // second lies a little way inside.
    for (const CropRect& rect : {CropRect{0, 0, 1000000, 1000000}, CropRect{3, 2, 5, 7}}) {
      const auto cut = CropBmp(bytes, rect);
      // Refusal is as good as success for these files. An accepted one must give a cut-out whose
      // size field equals its real length.
      if (cut) {
        EXPECT_EQ(field(cut.value(), 2, 4), cut->size()) << entry.path();
      }
    }
    ++files;
  }
  // Guards against a pass on a missing or nearly empty suite folder.
  EXPECT_GT(files, 50);
}

// Whatever CropBmp accepts, its cut-out shows the same pixels as the decoded
// source cut by the same rectangle.
TEST(CropBmp, AgreesWithTheDecoderOnTheGoodSuiteFiles) {
  namespace fs = std::filesystem;
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(VANTREL_TESTDATA) / "bmpsuite" / "g")) {
    const Bytes bytes = testing::ReadFile(entry.path().string());
    const CropRect rect{7, 5, 20, 30};
    const auto cut = CropBmp(bytes, rect);
    // Files that CropBmp does not take are skipped; the count at the end makes sure that at least
    // ten were really compared.
    if (!cut) continue;
    SCOPED_TRACE(entry.path().filename().string());
    const auto source = DecodePicture(bytes);
    ASSERT_TRUE(source) << source.error();
    // Two routes to one picture: decode then cut, and cut then decode. Any difference in offset,
    // row order or colour table shows up between them.
    const auto expected = CropBitmap(source.value(), rect);
    const auto decodedCut = DecodePicture(cut.value());
    ASSERT_TRUE(expected && decodedCut) << decodedCut.error();
    ASSERT_EQ(decodedCut->width(), expected->width());
    ASSERT_EQ(decodedCut->height(), expected->height());
    // Compares three bytes per pixel, 60 for a full row of 20, and leaves row padding out.
    for (int y = 0; y < expected->height(); ++y)
      ASSERT_EQ(0, std::memcmp(decodedCut->row(y), expected->row(y), static_cast<std::size_t>(expected->width()) * 3))
          << "row " << y;
    ++compared;
  }
  EXPECT_GE(compared, 10);
}

}  // namespace
}  // namespace vantrel::imaging
