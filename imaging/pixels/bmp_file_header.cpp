/*
 * Converts between the raw bytes at the start of a BMP file and a BmpFileHeader. Reading checks
 * the "BM" signature, then fetches each information-header field through InfoFields, which turns a
 * field that is not there into 0. Writing fills a caller's buffer, which must have room for
 * kWrittenSize bytes.
 */
#include "imaging/pixels/bmp_file_header.h"

#include <cstring>

#include "imaging/pixels/little_endian.h"

namespace vantrel::imaging {
namespace {

constexpr std::size_t kInfoAt = BmpFileHeader::kFileHeaderSize;
constexpr std::uint32_t kCoreInfoSize = 12;

// A field of the information header, where both the header and bytes hold it.
struct InfoFields {
  ByteView bytes;
  std::uint32_t infoSize;

  // Both limits count: with infoSize 16, bitCount (14 to 16) can be read, but compression (16 to
  // 20) reads as 0 even if the file goes on.
  bool holds(std::uint32_t at, std::uint32_t width) const {
    return at + width <= infoSize && kInfoAt + at + width <= bytes.size();
  }
  std::uint32_t u32(std::uint32_t at) const { return holds(at, 4) ? le::get32(bytes.data() + kInfoAt + at) : 0; }
  std::uint16_t u16(std::uint32_t at) const { return holds(at, 2) ? le::get16(bytes.data() + kInfoAt + at) : 0; }
};

}  // namespace

std::optional<BmpFileHeader> ReadBmpFileHeader(ByteView bytes) {
  if (bytes.size() < kInfoAt + 4 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  BmpFileHeader h;
  h.fileSize = le::get32(bytes.data() + 2);
  h.pixelOffset = le::get32(bytes.data() + 10);
  h.infoSize = le::get32(bytes.data() + kInfoAt);
  const InfoFields info{bytes, h.infoSize};
  // Core sizes are unsigned 16-bit values, so height cannot come out negative here.
  if (h.infoSize == kCoreInfoSize) {
    h.width = info.u16(4);
    h.height = info.u16(6);
    h.planes = info.u16(8);
    h.bitCount = info.u16(10);
    return h;
  }
  h.width = static_cast<std::int32_t>(info.u32(4));
  h.height = static_cast<std::int32_t>(info.u32(8));
  h.planes = info.u16(12);
  h.bitCount = info.u16(14);
  h.compression = info.u32(16);
  h.coloursUsed = info.u32(32);
  return h;
}

void WriteBmpFileHeader(std::uint8_t* to, const BmpFileHeader& header) {
  // Clears the fields that get no value below, so they never carry old buffer contents.
  std::memset(to, 0, BmpFileHeader::kWrittenSize);
  to[0] = 'B';
  to[1] = 'M';
  le::put32(to + 2, header.fileSize);
  le::put32(to + 10, header.pixelOffset);
  le::put32(to + kInfoAt, 40);
  le::put32(to + kInfoAt + 4, static_cast<std::uint32_t>(header.width));
  // A negative height keeps its bit pattern: -2 is stored as 0xFFFFFFFE and reads back as -2.
  le::put32(to + kInfoAt + 8, static_cast<std::uint32_t>(header.height));
  le::put16(to + kInfoAt + 12, 1);
  le::put16(to + kInfoAt + 14, header.bitCount);
  le::put32(to + kInfoAt + 16, header.compression);
  le::put32(to + kInfoAt + 32, header.coloursUsed);
}

}  // namespace vantrel::imaging
