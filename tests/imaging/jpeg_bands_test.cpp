// A JPEG decoded band by band hands over the very rows of the whole decode,
// whichever rows it is asked for and whichever bands it skips on the way, and
// judges damaged files as the whole decode does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "codec_test_pictures.h"
#include "imaging/formats/jpeg/jpeg_decompress.h"
#include "support/jpeg_kinds.h"

namespace vantrel::imaging {
namespace {

// Decodes the same JPEG bytes in two ways: wholeDecode fills one buffer through a callback that
// gives each row's address, while streamed copies each delivered band into a buffer of the same
// layout and records where the bands began. Both take their row size from the frame header by way
// of outputOf, so the two buffers can be compared byte for byte. The tests compare pixels, notes
// and error texts between the two, check where bands start, and lastly have the band callback
// itself fail.
constexpr int kWidth = 203;
// 517 is 64 * 8 + 5 and also 32 * 16 + 5, so at either band height the last band has only 5 rows.
constexpr int kHeight = 517;

JpegOutput outputOf(ByteView jpeg) { return testing::ValueOrFail(ReadJpegFrame(jpeg)).cmyk ? JpegOutput::Cmyk : JpegOutput::Bgr; }

// Rows are packed without padding: 203 pixels take 609 bytes as BGR and 812 as CMYK.
std::size_t rowBytesOf(ByteView jpeg, int width) { return static_cast<std::size_t>(width) * (outputOf(jpeg) == JpegOutput::Cmyk ? 4 : 3); }

std::vector<std::uint8_t> wholeDecode(ByteView jpeg, int width, int height, std::vector<std::string>& notes) {
  const std::size_t rowBytes = rowBytesOf(jpeg, width);
  std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height));
  const Status done = DecompressJpeg(jpeg, outputOf(jpeg), width, height,
                                     [&](int y) { return pixels.data() + rowBytes * static_cast<std::size_t>(y); }, notes);
  // A fatal ASSERT cannot be used in a function that returns a value, so after a failed decode the
  // caller still gets the buffer, with whatever was written to it.
  EXPECT_TRUE(done.ok()) << done.error();
  return pixels;
}

struct Streamed {
  Status status;
  std::vector<std::uint8_t> pixels;  // rows never delivered stay 0xEE
  std::vector<int> bandTops;
  int tallestBand = 0;
  std::vector<std::string> notes;
};

// An empty needed asks for every row. Bands are placed by their firstRow, so a skipped band leaves
// its own rows at 0xEE and does not shift later ones. The status is handed back unchecked because
// some tests expect a failure.
Streamed streamed(ByteView jpeg, int width, int height, std::span<const std::int32_t> needed) {
  Streamed s;
  const std::size_t rowBytes = rowBytesOf(jpeg, width);
  s.pixels.assign(rowBytes * static_cast<std::size_t>(height), 0xEE);
  s.status = DecompressJpegBands(
      jpeg, outputOf(jpeg), width, height, needed,
      [&](const JpegBand& band) {
        s.bandTops.push_back(band.firstRow);
        s.tallestBand = std::max(s.tallestBand, band.count);
        for (int i = 0; i < band.count; ++i)
          std::memcpy(s.pixels.data() + rowBytes * static_cast<std::size_t>(band.firstRow + i), band.row(i), rowBytes);
        return Status{};
      },
      s.notes);
  return s;
}

// Both buffers must hold row y in full, as std::equal is given no end for b.
bool sameRow(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::size_t rowBytes, int y) {
  const std::size_t at = rowBytes * static_cast<std::size_t>(y);
  return std::equal(a.begin() + static_cast<std::ptrdiff_t>(at), a.begin() + static_cast<std::ptrdiff_t>(at + rowBytes),
                    b.begin() + static_cast<std::ptrdiff_t>(at));
}

TEST(JpegBands, EveryRowArrivesInOrderInWholeIMcuRowsAsTheWholeDecodeHasIt) {
  for (const testing::JpegKind& kind : testing::EveryJpegKind(kWidth, kHeight)) {
    SCOPED_TRACE(kind.what);
    std::vector<std::string> wholeNotes;
    const auto whole = wholeDecode(kind.bytes, kWidth, kHeight, wholeNotes);
    const Streamed got = streamed(kind.bytes, kWidth, kHeight, {});
    ASSERT_TRUE(got.status.ok()) << got.status.error();
    EXPECT_EQ(got.pixels, whole);
    ASSERT_GE(got.bandTops.size(), 2u);
    // The first band starts at row 0, so the start of the second is the band height; the size
    // check above keeps this index valid.
    const int band = got.bandTops[1];
    EXPECT_TRUE(band == 8 || band == 16) << band;
    for (std::size_t i = 0; i < got.bandTops.size(); ++i) EXPECT_EQ(got.bandTops[i], static_cast<int>(i) * band);
    // Rounds up to count the short last band: (517 + 15) / 16 is 33 bands, (517 + 7) / 8 is 65.
    EXPECT_EQ(got.bandTops.size(), static_cast<std::size_t>((kHeight + band - 1) / band));
    EXPECT_TRUE(got.notes.empty());
  }
}

// Rows asked for, as sparse as a strong reduction asks (with gaps that let
// whole bands be skipped in the middle of the picture) or as dense as a mild one.
TEST(JpegBands, TheRowsAskedForHaveTheWholeDecodesPixelsWhateverIsSkipped) {
  std::vector<std::int32_t> everyThirteenth, lastOnly{kHeight - 1}, nearTheBottom{400, 401, 480, kHeight - 1};
  // Gives rows 12, 25 and so on to 506. With 8-row bands some hold no wanted row, such as 16 to
  // 23; a full 16-row band always holds one.
  for (int y = 12; y < kHeight; y += 13) everyThirteenth.push_back(y);
  const struct {
    const char* what;
    std::vector<std::int32_t> rows;
    int firstBandAtLeast;  // what skipping must save at the top
  } asks[] = {
      {"every 13th row", everyThirteenth, 0},
      {"the last row only", lastOnly, 400},
      {"rows near the bottom, repeated", {400, 400, 401, 480, 480, kHeight - 1}, 350},
      {"gaps of several bands in the middle", {3, 100, 101, 250, 251, 252, kHeight - 1}, 0},
      {"the first and the last row", {0, kHeight - 1}, 0},
      {"on band boundaries", {64, 128, 256, 512}, 32},
  };
  for (const testing::JpegKind& kind : testing::EveryJpegKind(kWidth, kHeight)) {
    SCOPED_TRACE(kind.what);
    std::vector<std::string> notes;
    const auto whole = wholeDecode(kind.bytes, kWidth, kHeight, notes);
    const std::size_t rowBytes = rowBytesOf(kind.bytes, kWidth);
    for (const auto& ask : asks) {
      SCOPED_TRACE(ask.what);
      const Streamed got = streamed(kind.bytes, kWidth, kHeight, ask.rows);
      ASSERT_TRUE(got.status.ok()) << got.status.error();
      // Only the rows asked for are compared, since others may still be 0xEE.
      for (const std::int32_t y : ask.rows) EXPECT_TRUE(sameRow(got.pixels, whole, rowBytes, y)) << "row " << y;
      ASSERT_FALSE(got.bandTops.empty());
      // The lower bound shows that bands were skipped, the upper one that no wanted row was passed
      // over: for the last row alone, the first band must start between 400 and 516. A bound of 0
      // demands no skipping.
      EXPECT_GE(got.bandTops.front(), ask.firstBandAtLeast);
      EXPECT_LE(got.bandTops.front(), ask.rows.front());
      // The tallest band stands for the iMCU height, which needs at least one full band among
      // those delivered: the 5-row last band alone would give 512 % 5, which is 2.
      for (const int top : got.bandTops) EXPECT_EQ(top % got.tallestBand, 0) << "skips end on iMCU rows";
      EXPECT_TRUE(got.notes.empty());
    }
  }
}

TEST(JpegBands, DamageIsJudgedAsTheWholeDecodeJudgesIt) {
  const Bytes good = testing::JpegOf(kWidth, kHeight, TJSAMP_420);
  std::vector<std::string> ignored;
  const auto whole = wholeDecode(good, kWidth, kHeight, ignored);
  const std::vector<std::int32_t> topRows{0, 1, 2};
  // Rows the caller does not need are still read: a file cut short fails,
  // and so does one whose missing part lies below every row asked for.
  for (const std::span<const std::int32_t> needed : {std::span<const std::int32_t>(), std::span<const std::int32_t>(topRows)}) {
    const Bytes shortened = testing::Prefix(good, good.size() * 6 / 10);
    const Streamed got = streamed(shortened, kWidth, kHeight, needed);
    ASSERT_FALSE(got.status.ok());
    std::vector<std::string> notes;
    std::vector<std::uint8_t> pixels(rowBytesOf(good, kWidth) * kHeight);
    // Called directly because wholeDecode would report the expected failure as a test failure.
    const Status expected = DecompressJpeg(shortened, JpegOutput::Bgr, kWidth, kHeight,
                                           [&](int y) { return pixels.data() + rowBytesOf(good, kWidth) * static_cast<std::size_t>(y); }, notes);
    EXPECT_EQ(got.status.error(), expected.error());
    EXPECT_NE(got.status.error().find("文件在图片结束前中断"), std::string::npos) << got.status.error();
  }
  // A whole picture with a warning: the same note as the whole decode.
  Bytes noEnd = testing::Prefix(good, good.size() - 2);
  std::vector<std::string> wholeNotes;
  // The two bytes cut off are the end marker, so no picture data is lost and the pixels must match
  // exactly.
  EXPECT_EQ(wholeDecode(noEnd, kWidth, kHeight, wholeNotes), whole);
  const Streamed got = streamed(noEnd, kWidth, kHeight, {});
  ASSERT_TRUE(got.status.ok()) << got.status.error();
  EXPECT_EQ(got.pixels, whole);
  // Without this count, two empty lists of notes would pass the comparison below.
  ASSERT_EQ(wholeNotes.size(), 1u);
  EXPECT_EQ(got.notes, wholeNotes);
}

TEST(JpegBands, AFailureOfTheCallerStopsTheDecodeWithItsOwnReason) {
  const Bytes jpeg = testing::JpegOf(kWidth, kHeight, TJSAMP_420);
  int bands = 0;
  std::vector<std::string> notes;
  const Status status = DecompressJpegBands(jpeg, JpegOutput::Bgr, kWidth, kHeight, {},
                                            [&](const JpegBand&) {
                                              // The third band fails. At 4:2:0 a band is 16 rows,
                                              // so 33 would come in all; a count still at 3
                                              // afterwards shows the callback was not called
                                              // again.
                                              return ++bands == 3 ? Status::failure("encoder full") : Status{};
                                            },
                                            notes);
  EXPECT_EQ(status.error(), "encoder full");
  EXPECT_EQ(bands, 3);
}

}  // namespace
}  // namespace vantrel::imaging
