// Damaged copies of the suite's good files: cut short or with header and RLE
// bytes overwritten. The reader must answer each with a picture or a reason,
// reading nothing outside the bytes it was given (run under AddressSanitizer).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bmp_test_support.h"
#include "imaging/formats/bmp/bmp_codec.h"
#include "platform/files/folder_listing.h"

namespace vantrel::imaging {
namespace {

using bmptest::ReadTestFile;
using bmptest::SuitePath;

std::vector<std::string> GoodFiles() {
  std::vector<std::string> out;
  for (const std::string& name : files::ListFileNames(SuitePath("bmpsuite/g"))) out.push_back("bmpsuite/g/" + name);
  return out;
}

// A copy of exactly `length` bytes in its own allocation, so that a read past
// its end is caught.
Result<Bitmap> DecodeExactly(const Bytes& bytes, std::size_t length) {
  std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[length]);
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length), copy.get());
  return DecodeBmp(ByteView(copy.get(), length));
}

// Every good file ends in pixel data (the last 4 bytes always hold some), so
// every shorter prefix lacks part of the picture and must be refused.
TEST(BmpDamage, EveryTruncationIsRefused) {
  for (const std::string& file : GoodFiles()) {
    const Bytes bytes = ReadTestFile(file);
    for (std::size_t length = 0; length + 4 <= bytes.size(); ++length) {
      auto decoded = DecodeExactly(bytes, length);
      ASSERT_FALSE(decoded.ok()) << file << " cut to " << length;
      ASSERT_FALSE(decoded.error().empty());
    }
  }
}

void ExpectPictureOrReason(const Bytes& damaged, const std::string& what) {
  auto decoded = DecodeExactly(damaged, damaged.size());
  if (!decoded.ok()) {
    EXPECT_FALSE(decoded.error().empty()) << what;
    return;
  }
  auto size = ProbeBmp(damaged);
  ASSERT_TRUE(size.ok()) << what;
  EXPECT_EQ(decoded->width(), size->width) << what;
  EXPECT_EQ(decoded->height(), size->height) << what;
  EXPECT_EQ(decoded->file().size(), Bitmap::kHeaderSize + decoded->pixelBytes()) << what;
}

TEST(BmpDamage, OverwrittenHeaderBytesNeverBreakTheReader) {
  for (const std::string& file : GoodFiles()) {
    const Bytes bytes = ReadTestFile(file);
    const std::size_t headerEnd = std::min<std::size_t>(bytes.size(), 14 + 124 + 16);
    for (std::size_t at = 2; at < headerEnd; ++at) {
      for (std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        Bytes damaged = bytes;
        damaged[at] = value;
        ExpectPictureOrReason(damaged, file + " byte " + std::to_string(at) + "=" + std::to_string(value));
      }
    }
  }
}

TEST(BmpDamage, OverwrittenRleBytesNeverBreakTheReader) {
  for (const char* file : {"bmpsuite/g/pal8rle.bmp", "bmpsuite/g/pal4rle.bmp", "bmpsuite/q/pal8rletrns.bmp"}) {
    const Bytes bytes = ReadTestFile(file);
    const std::size_t pixelsAt = bytes[10] | (bytes[11] << 8);
    for (std::size_t at = pixelsAt; at < bytes.size(); ++at) {
      for (std::uint8_t value : {0x00, 0x02, 0xFF}) {
        Bytes damaged = bytes;
        damaged[at] = value;
        ExpectPictureOrReason(damaged, std::string(file) + " byte " + std::to_string(at) + "=" + std::to_string(value));
      }
    }
  }
}

}  // namespace
}  // namespace vantrel::imaging
