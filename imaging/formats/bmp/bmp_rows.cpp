/*
 * Converts one stored BMP row at a time into Bitmap's byte order. The constructor does the work
 * shared by all rows: it fills a table from channel value to byte and notes whether each channel
 * is a whole byte of a 32-bit pixel. decode then picks a straight copy, byte picking, masks or
 * palette lookup. The Header is held by reference and must outlive the decoder.
 */
#include "imaging/formats/bmp/bmp_rows.h"

#include <cstring>

namespace vantrel::imaging::bmp {

std::uint8_t ExpandToByte(std::uint32_t value, int bits) {
  if (bits <= 0) return 0;
  if (bits > 8) {
    const std::uint64_t top = (std::uint64_t{1} << bits) - 1;
    // Adding top / 2 rounds to nearest: 512 of 10 bits gives (130560 + 511) / 1023 = 128.
    return static_cast<std::uint8_t>((value * std::uint64_t{255} + top / 2) / top);
  }
  std::uint32_t wide = 0;
  // Copies of the value are laid down from the top bit until the byte is full. Three bits holding
  // 5 use shifts 5, 2 and -1: 160 | 20 | 2 = 182.
  for (int shift = 8 - bits; shift > -bits; shift -= bits) wide |= shift >= 0 ? value << shift : value >> -shift;
  return static_cast<std::uint8_t>(wide);
}

RowDecoder::RowDecoder(const Header& header) : header_(header) {
  for (int c = 0; c < 4; ++c) {
    const int bits = header_.channels[c].bits;
    // Wider channels would overrun the 256 entries and are expanded pixel by pixel instead. A
    // colour with no mask keeps its zeroed table and decodes as 0.
    if (bits == 0 || bits > 8) continue;
    for (std::uint32_t v = 0; v < (1u << bits); ++v) scale_[c][v] = ExpandToByte(v, bits);
  }
  bool wholeBytes = header_.bitCount == 32;
  for (int c = 0; c < channels(); ++c) {
    const Channel& ch = header_.channels[c];
    wholeBytes = wholeBytes && ch.bits == 8 && ch.shift % 8 == 0;
  }
  // Lanes are set for all the channels or for none, so decode need test just the first. Pixels are
  // little-endian, so shift 16 means byte 2.
  if (wholeBytes)
    for (int c = 0; c < channels(); ++c) lanes_[c] = header_.channels[c].shift / 8;
}

bool RowDecoder::decode(const std::uint8_t* stored, std::uint8_t* out) const {
  switch (header_.bitCount) {
    case 24: std::memcpy(out, stored, static_cast<std::size_t>(header_.width) * 3); return true;
    case 16:
    case 32:
      if (lanes_[0] >= 0) decodeByteLanes(stored, out);
      else decodeBitFields(stored, out);
      return true;
    default: return decodeIndexed(stored, out);
  }
}

bool RowDecoder::decodeIndexed(const std::uint8_t* stored, std::uint8_t* out) const {
  const int bits = header_.bitCount;
  const int perByte = 8 / bits;
  const unsigned mask = (1u << bits) - 1;
  const std::size_t count = header_.palette.size();
  for (std::int32_t x = 0; x < header_.width; ++x, out += 3) {
    unsigned index;
    if (bits == 8) {
      index = stored[x];
    } else {
      // The leftmost pixel sits in the high bits of its byte.
      const int shift = (perByte - 1 - x % perByte) * bits;
      // With 2 bits, pixel 5 is in byte 1 at shift (4 - 1 - 1) * 2 = 4.
      index = (stored[x / perByte] >> shift) & mask;
    }
    // The row is left partly written here; decodeRows then discards the whole picture.
    if (index >= count) return false;
    const PaletteEntry& e = header_.palette[index];
    out[0] = e.blue;
    out[1] = e.green;
    out[2] = e.red;
  }
  return true;
}

void RowDecoder::decodeBitFields(const std::uint8_t* stored, std::uint8_t* out) const {
  const bool wide = header_.bitCount == 32;
  const int outChannels = channels();
  for (std::int32_t x = 0; x < header_.width; ++x, out += outChannels) {
    std::uint32_t pixel;
    if (wide) {
      // The cast keeps a top byte of 128 or more from being shifted into the sign bit of an int.
      pixel = stored[0] | (stored[1] << 8) | (stored[2] << 16) | (static_cast<std::uint32_t>(stored[3]) << 24);
      stored += 4;
    } else {
      pixel = stored[0] | (stored[1] << 8);
      stored += 2;
    }
    // Channels in the file's order red, green, blue, alpha; Bitmap order blue, green, red, alpha.
    static constexpr int kSlot[4] = {2, 1, 0, 3};
    for (int c = 0; c < outChannels; ++c) {
      const Channel& ch = header_.channels[c];
      const std::uint32_t v = (pixel & ch.mask) >> ch.shift;
      out[kSlot[c]] = ch.bits <= 8 ? scale_[c][v] : ExpandToByte(v, ch.bits);
    }
  }
}

void RowDecoder::decodeByteLanes(const std::uint8_t* stored, std::uint8_t* out) const {
  const int red = lanes_[0], green = lanes_[1], blue = lanes_[2], alpha = lanes_[3];
  // Without an alpha mask the pixel's remaining byte is skipped, and the output advances by three.
  if (alpha < 0) {
    for (std::int32_t x = 0; x < header_.width; ++x, stored += 4, out += 3) {
      out[0] = stored[blue];
      out[1] = stored[green];
      out[2] = stored[red];
    }
    return;
  }
  for (std::int32_t x = 0; x < header_.width; ++x, stored += 4, out += 4) {
    out[0] = stored[blue];
    out[1] = stored[green];
    out[2] = stored[red];
    out[3] = stored[alpha];
  }
}

}  // namespace vantrel::imaging::bmp
