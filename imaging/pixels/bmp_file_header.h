#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/bytes.h"

namespace vantrel::imaging {

// The fields of a BMP file's 14-byte file header and of the start of its
// information header: the one place that knows where they lie. Callers decide
// which values they accept.
struct BmpFileHeader {
  static constexpr std::size_t kFileHeaderSize = 14;
  // File header plus the 40-byte information header this program writes.
  static constexpr std::size_t kWrittenSize = 54;

  std::uint32_t fileSize = 0;
  std::uint32_t pixelOffset = 0;
  std::uint32_t infoSize = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows stored top-down
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t coloursUsed = 0;
};

// Reads the fields from the first bytes of a file: "BM", then the file header
// and the information header's size. Fields that the information header does
// not hold, or that lie past the end of bytes, read as 0; a 12-byte OS/2 core
// header holds 16-bit sizes and no compression. nullopt when bytes are fewer
// than 18 or do not start with "BM".
std::optional<BmpFileHeader> ReadBmpFileHeader(ByteView bytes);

// Writes the file header and a 40-byte information header (54 bytes) with the
// fields of header; infoSize, planes and the fields it has no room for are
// written as 40, 1 and 0.
void WriteBmpFileHeader(std::uint8_t* to, const BmpFileHeader& header);

}  // namespace vantrel::imaging
