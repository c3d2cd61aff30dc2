#include "imaging/pixels/bmp_file_header.h"

#include <gtest/gtest.h>

#include <array>

#include "imaging/pixels/little_endian.h"

namespace vantrel::imaging {
namespace {

// "BM", the file header and an information header of infoSize bytes, with
// every field of the 40-byte layout set to a value of its own.
Bytes Headers(std::uint32_t infoSize, std::size_t length) {
  Bytes b(std::max<std::size_t>(length, 54), 0);
  b[0] = 'B';
  b[1] = 'M';
  le::put32(&b[2], 5000);
  le::put32(&b[10], 1078);
  le::put32(&b[14], infoSize);
  le::put32(&b[18], 0x00020003);  // core: width 3, height 2
  le::put32(&b[22], static_cast<std::uint32_t>(-7));
  le::put16(&b[26], 1);
  le::put16(&b[28], 8);
  le::put32(&b[30], 1);
  le::put32(&b[46], 16);
  b.resize(length);
  return b;
}

TEST(ReadBmpFileHeader, ReadsWhatTheInformationHeaderHoldsAndZeroElsewhere) {
  const auto windows = ReadBmpFileHeader(Headers(40, 54));
  ASSERT_TRUE(windows);
  EXPECT_EQ(windows->fileSize, 5000u);
  EXPECT_EQ(windows->pixelOffset, 1078u);
  EXPECT_EQ(windows->width, 0x00020003);
  EXPECT_EQ(windows->height, -7);
  EXPECT_EQ(windows->planes, 1);
  EXPECT_EQ(windows->bitCount, 8);
  EXPECT_EQ(windows->compression, 1u);
  EXPECT_EQ(windows->coloursUsed, 16u);

  // OS/2 1.x: 16-bit sizes, planes and bit count right after them.
  const auto core = ReadBmpFileHeader(Headers(12, 26));
  ASSERT_TRUE(core);
  EXPECT_EQ(core->width, 3);
  EXPECT_EQ(core->height, 2);
  EXPECT_EQ(core->compression, 0u);

  // A short OS/2 2.x header ends before the compression field.
  const auto shortHeader = ReadBmpFileHeader(Headers(16, 54));
  ASSERT_TRUE(shortHeader);
  EXPECT_EQ(shortHeader->bitCount, 8);
  EXPECT_EQ(shortHeader->compression, 0u);
  EXPECT_EQ(shortHeader->coloursUsed, 0u);

  // Fields past the bytes given read as 0: a head cut in the middle of the header.
  const auto cut = ReadBmpFileHeader(Headers(124, 40));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->compression, 1u);
  EXPECT_EQ(cut->coloursUsed, 0u);
}

TEST(ReadBmpFileHeader, RefusesWhatIsNoBmp) {
  EXPECT_FALSE(ReadBmpFileHeader(Headers(40, 17)));
  Bytes other = Headers(40, 54);
  other[1] = 'A';
  EXPECT_FALSE(ReadBmpFileHeader(other));
  EXPECT_FALSE(ReadBmpFileHeader(Bytes{}));
}

TEST(WriteBmpFileHeader, WritesA40ByteHeaderThatReadsBack) {
  std::array<std::uint8_t, 54> written;
  written.fill(0xAA);
  WriteBmpFileHeader(written.data(), {.fileSize = 70, .pixelOffset = 54, .width = 5, .height = -1, .bitCount = 24});
  const auto back = ReadBmpFileHeader(written);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->fileSize, 70u);
  EXPECT_EQ(back->pixelOffset, 54u);
  EXPECT_EQ(back->infoSize, 40u);
  EXPECT_EQ(back->width, 5);
  EXPECT_EQ(back->height, -1);
  EXPECT_EQ(back->planes, 1);
  EXPECT_EQ(back->bitCount, 24);
  EXPECT_EQ(back->compression, 0u);
  // Nothing of what the buffer held before is left in the header.
  for (std::size_t at : {6, 34, 38, 42, 50}) EXPECT_EQ(le::get32(written.data() + at), 0u) << at;
}

}  // namespace
}  // namespace vantrel::imaging
