#pragma once
#include <cstdint>
#include <functional>

#include "common/bytes.h"

// BMP files written byte by byte for tests, independent of the codecs.
namespace vantrel::testing {

struct RawBmpLayout {
  std::int32_t width = 1;
  std::int32_t height = 1;
  int bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t headerSize = 40;
  std::uint32_t colours = 0;       // colour table entries for 8 bits (0: 256)
  std::uint8_t padding = 0xAA;     // value of the row padding bytes
};

// value(x, y) gives the pixel at column x, row y from the top, as the
// little-endian bytes the pixel is stored in (1 to 4 of them).
inline Bytes MakeRawBmp(const RawBmpLayout& layout, const std::function<std::uint32_t(int, int)>& value) {
  const int bytesPerPixel = layout.bits / 8;
  const std::size_t stride = ((static_cast<std::size_t>(layout.width) * layout.bits + 31) >> 5) << 2;
  const std::size_t tableBytes = layout.bits == 8 ? (layout.colours ? layout.colours : 256) * 4u : 0;
  const std::size_t offset = 14 + layout.headerSize + tableBytes;
  const std::int32_t rows = layout.height < 0 ? -layout.height : layout.height;
  Bytes file(offset + stride * static_cast<std::size_t>(rows), 0);
  auto put = [&](std::size_t at, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, static_cast<std::uint32_t>(file.size()), 4);
  put(10, static_cast<std::uint32_t>(offset), 4);
  put(14, layout.headerSize, 4);
  put(18, static_cast<std::uint32_t>(layout.width), 4);
  put(22, static_cast<std::uint32_t>(layout.height), 4);
  put(26, 1, 2);
  put(28, static_cast<std::uint32_t>(layout.bits), 2);
  put(30, layout.compression, 4);
  put(46, layout.colours, 4);
  for (std::size_t i = 0; i < tableBytes / 4; ++i) put(14 + layout.headerSize + 4 * i, 0x00010203u * static_cast<std::uint32_t>(i), 4);
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::int32_t stored = layout.height < 0 ? y : rows - 1 - y;
    const std::size_t rowAt = offset + static_cast<std::size_t>(stored) * stride;
    for (std::int32_t x = 0; x < layout.width; ++x) put(rowAt + static_cast<std::size_t>(x) * bytesPerPixel, value(x, y), bytesPerPixel);
    for (std::size_t p = static_cast<std::size_t>(layout.width) * bytesPerPixel; p < stride; ++p) file[rowAt + p] = layout.padding;
  }
  return file;
}

// A pixel value that differs for every (x, y) of a small picture, masked to the depth.
inline std::uint32_t TestPixel(int x, int y, int bits) {
  const std::uint32_t v = static_cast<std::uint32_t>(x * 7 + y * 131 + 1) * 2654435761u;
  return bits == 32 ? v : v & ((1u << bits) - 1);
}

}  // namespace vantrel::testing
