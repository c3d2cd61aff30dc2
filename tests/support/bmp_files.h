#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "common/bytes.h"

// BMP files written byte by byte for tests, independent of the codecs: one
// header writer and three ways to fill a file around it.
namespace vantrel::testing {

// Every field of the file header and of a 40-byte information header, written
// as given, lies included.
struct BmpFields {
  std::int32_t width = 4;
  std::int32_t height = 4;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t infoSize = 40;
  std::uint32_t pixelOffset = 54;
  std::uint32_t fileSize = 0;  // 0: the real size
  std::uint32_t imageSize = 0;
  std::uint32_t coloursUsed = 0;
  std::uint32_t pixelsPerMetre = 2835;
};

// The 54 header bytes; realSize stands in for a fileSize of 0.
Bytes BmpHeaderBytes(const BmpFields& fields, std::uint64_t realSize);

// The headers, then `after` (palette, pixels) as it stands.
Bytes BmpWith(const BmpFields& fields, const Bytes& after);

// A BMP file with a 40-byte information header (or a larger one), masks and
// palette placed as a writer would place them, and the pixel data given as it
// is stored.
struct BmpBuilder {
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t infoSize = 40;
  std::uint32_t clrUsed = 0;
  std::vector<std::uint32_t> masks;    // written after a 40-byte header, inside a larger one
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  Bytes pixels;

  Bytes build() const;
};

// A BMP file whose rows are written from a function of the pixel position.
struct RawBmpLayout {
  std::int32_t width = 1;
  std::int32_t height = 1;
  int bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t headerSize = 40;
  std::uint32_t colours = 0;    // colour table entries for 8 bits (0: 256)
  std::uint8_t padding = 0xAA;  // value of the row padding bytes
};

// value(x, y) gives the pixel at column x, row y from the top, as the
// little-endian bytes the pixel is stored in (1 to 4 of them). Colour table
// entry i is blue 3i, green 2i, red i.
Bytes MakeRawBmp(const RawBmpLayout& layout, const std::function<std::uint32_t(int, int)>& value);

// A pixel value that differs for every (x, y) of a small picture, masked to the depth.
inline std::uint32_t TestPixel(int x, int y, int bits) {
  const std::uint32_t v = static_cast<std::uint32_t>(x * 7 + y * 131 + 1) * 2654435761u;
  return bits == 32 ? v : v & ((1u << bits) - 1);
}

// Little-endian fields written into a file at a place.
inline void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace vantrel::testing
