#pragma once
#include <array>
#include <cstdint>

#include "imaging/formats/bmp/bmp_header.h"

namespace vantrel::imaging::bmp {

// Turns stored rows of an uncompressed or bit-field BMP into Bitmap rows
// (blue, green, red and, when the picture has an alpha mask, alpha).
class RowDecoder {
 public:
  explicit RowDecoder(const Header& header);
  int channels() const { return header_.hasAlpha() ? 4 : 3; }
  // False when a palette index points past the end of the palette.
  bool decode(const std::uint8_t* stored, std::uint8_t* out) const;

 private:
  bool decodeIndexed(const std::uint8_t* stored, std::uint8_t* out) const;
  void decodeBitFields(const std::uint8_t* stored, std::uint8_t* out) const;
  void decodeByteLanes(const std::uint8_t* stored, std::uint8_t* out) const;

  const Header& header_;
  // Channel value -> 8-bit value, for channels of up to 8 bits.
  std::array<std::array<std::uint8_t, 256>, 4> scale_{};
  // When every channel is one whole byte of a 32-bit pixel: its byte, else -1.
  std::array<int, 4> lanes_{-1, -1, -1, -1};
};

// A channel value of `bits` bits as an 8-bit value: narrower channels repeat
// their bits, so that the largest value becomes 255 (5 bits: (v << 3) | (v >> 2));
// wider ones are rounded.
std::uint8_t ExpandToByte(std::uint32_t value, int bits);

}  // namespace vantrel::imaging::bmp
