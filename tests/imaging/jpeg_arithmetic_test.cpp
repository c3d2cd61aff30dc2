// Arithmetic-coded JPEGs: no size bound applies to them, so a file that
// cannot reach its end marker is refused before its picture is allocated.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "codec_test_pictures.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/formats/jpeg/jpeg_markers.h"

namespace vantrel::imaging {
namespace {

struct Coding {
  const char* name;
  bool arithmetic;
  bool progressive;
  int restartRows;
};

// A 64 x 48 gradient written by libjpeg with the coding asked for; the same
// quantisation for every coding, so the decoded pixels are the same.
Bytes written(const Coding& coding) {
  constexpr int kWidth = 64, kHeight = 48;
  std::vector<JSAMPLE> rgb(kWidth * kHeight * 3);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      JSAMPLE* p = &rgb[(y * kWidth + x) * 3];
      p[0] = static_cast<JSAMPLE>(x * 4), p[1] = static_cast<JSAMPLE>(y * 5), p[2] = static_cast<JSAMPLE>((x ^ y) * 3);
    }
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = kWidth;
  info.image_height = kHeight;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);
  info.arith_code = coding.arithmetic ? TRUE : FALSE;
  info.restart_in_rows = coding.restartRows;
  if (coding.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &rgb[info.next_scanline * kWidth * 3];
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  Bytes jpeg(out, out + size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return jpeg;
}

std::size_t firstScanAt(const Bytes& jpeg) {
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) return i;
  ADD_FAILURE() << "no scan";
  return jpeg.size();
}

const Coding kArithmetic[] = {
    {"sequential", true, false, 0},
    {"sequential with a restart marker every row", true, false, 1},
    {"progressive", true, true, 0},
};

TEST(JpegArithmetic, WholeFilesDecodeAsTheirHuffmanCodedTwins) {
  for (const Coding& coding : kArithmetic) {
    SCOPED_TRACE(coding.name);
    const Bytes jpeg = written(coding);
    ASSERT_EQ(FindJpegEnd(jpeg), JpegEnd::Whole);
    const Bitmap ours = testing::ValueOrFail(DecodeJpeg(jpeg));
    const Bitmap twin = testing::ValueOrFail(DecodeJpeg(written({"", false, coding.progressive, coding.restartRows})));
    EXPECT_TRUE(testing::SamePixels(ours, twin));
  }
}

// Every cut from the first scan on, and data that stops at a segment whose
// length runs past the end (as the fuzzed file that declared 60511 x 3000
// did). Once the first scan's header is whole, the refusal comes before
// libjpeg decodes anything, so it carries no library text.
TEST(JpegArithmetic, DataThatCannotReachTheEndMarkerIsRefused) {
  const std::string early = "JPEG 文件已损坏: 文件在图片结束前中断";
  for (const Coding& coding : kArithmetic) {
    SCOPED_TRACE(coding.name);
    const Bytes jpeg = written(coding);
    const std::size_t scan = firstScanAt(jpeg);
    const std::size_t data = scan + 2 + ((jpeg[scan + 2] << 8) | jpeg[scan + 3]);
    Bytes intoSegment = testing::Prefix(jpeg, data + 30);
    intoSegment.insert(intoSegment.end(), {0xFF, 0xE0, 0xD5, 0x0C, 0x24, 0xD9});
    std::vector<std::pair<std::size_t, Bytes>> broken = {{data, intoSegment}};
    for (std::size_t length = scan; length < jpeg.size(); ++length) broken.emplace_back(length, testing::Prefix(jpeg, length));
    for (const auto& [cut, bytes] : broken) {
      EXPECT_EQ(FindJpegEnd(bytes), JpegEnd::EndsEarly) << "cut at " << cut;
      auto decoded = DecodeJpeg(bytes);
      ASSERT_FALSE(decoded.ok()) << "cut at " << cut;
      if (cut >= data) {
        EXPECT_EQ(decoded.error(), early) << "cut at " << cut;
      }
    }
  }
}

Bytes beforeTheEnd(Bytes jpeg, const Bytes& segment) {
  jpeg.insert(jpeg.end() - 2, segment.begin(), segment.end());
  return jpeg;
}

// After the last scan, segments that libjpeg refuses when it reads on to the
// end marker (as the Huffman-coded twin shows) are refused before decoding;
// those it steps over are not. The fuzzed 60511 x 3000 file that decoded for
// seconds before failing had a second frame header.
TEST(JpegArithmetic, MarkersThatStopLibjpegAreRefusedBeforeDecoding) {
  const Bytes arithmetic = written(kArithmetic[0]), huffman = written({"", false, false, 0});
  const Bytes frame = [&] {
    for (std::size_t i = 2; i + 3 < arithmetic.size(); ++i)
      if (arithmetic[i] == 0xFF && arithmetic[i + 1] == 0xC9)
        return Bytes(arithmetic.begin() + i, arithmetic.begin() + i + 2 + ((arithmetic[i + 2] << 8) | arithmetic[i + 3]));
    ADD_FAILURE() << "no frame header";
    return Bytes();
  }();
  const struct {
    const char* name;
    Bytes segment;
    JpegEnd end;
  } cases[] = {
      {"a second frame header", frame, JpegEnd::StopsAtAMarker},
      {"a second start marker", {0xFF, 0xD8}, JpegEnd::StopsAtAMarker},
      {"a reserved marker", {0xFF, 0x42, 0x00, 0x02}, JpegEnd::StopsAtAMarker},
      {"a JPGn marker", {0xFF, 0xF3, 0x00, 0x02}, JpegEnd::StopsAtAMarker},
      {"a table of length 0", {0xFF, 0xC4, 0x00, 0x00}, JpegEnd::StopsAtAMarker},
      {"a comment of length 0", {0xFF, 0xFE, 0x00, 0x00}, JpegEnd::Whole},
      {"an APP1 of length 1", {0xFF, 0xE1, 0x00, 0x01}, JpegEnd::Whole},
      {"a comment", {0xFF, 0xFE, 0x00, 0x04, 'h', 'i'}, JpegEnd::Whole},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = beforeTheEnd(arithmetic, c.segment);
    EXPECT_EQ(FindJpegEnd(file), c.end);
    auto decoded = DecodeJpeg(file);
    const bool whole = c.end == JpegEnd::Whole;
    EXPECT_EQ(decoded.ok(), whole) << (decoded ? "" : decoded.error());
    if (!whole && !decoded) {
      EXPECT_EQ(decoded.error(), "JPEG 文件已损坏: 图片数据有错");
    }
    EXPECT_EQ(DecodeJpeg(beforeTheEnd(huffman, c.segment)).ok(), whole) << "libjpeg alone";
  }
}

}  // namespace
}  // namespace vantrel::imaging
