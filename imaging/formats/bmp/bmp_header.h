#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/bytes.h"
#include "common/result.h"

// What a BMP file's headers say, checked against the file's length, so that
// nothing read later can fall outside the file.
namespace vantrel::imaging::bmp {

enum class Compression { None, Rle8, Rle4, BitFields, Jpeg, Png };

// One colour channel of a bit-field pixel: value = (pixel & mask) >> shift, bits wide.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
};

struct PaletteEntry {
  std::uint8_t blue, green, red;
};

struct Header {
  std::int32_t width = 0;
  std::int32_t height = 0;  // always positive
  bool topDown = false;
  int bitCount = 0;
  Compression compression = Compression::None;
  std::uint32_t infoSize = 0;
  // Red, green, blue, alpha; used for 16 and 32 bits per pixel.
  std::array<Channel, 4> channels{};
  std::vector<PaletteEntry> palette;
  std::size_t pixelOffset = 0;
  std::size_t rowBytes = 0;  // stored row length, padded to 4 bytes

  bool hasAlpha() const { return channels[3].bits > 0; }
};

// Parses and checks the file and info headers, the bit-field masks and the palette.
// For uncompressed pictures it also checks that every row lies inside the file.
Result<Header> ParseHeader(ByteView file);

}  // namespace vantrel::imaging::bmp
