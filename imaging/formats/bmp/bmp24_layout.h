#pragma once
#include <cstddef>
#include <cstdint>

#include "common/bytes.h"
#include "common/result.h"

namespace vantrel::imaging {

// Where the pixels of an uncompressed, bottom-up, 24-bit BMP file lie.
struct Bmp24Layout {
  std::size_t pixelOffset = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::size_t stride = 0;  // 3 x width rounded up to a multiple of 4
};

// Reads the layout from the headers; refuses anything else (other bit depths,
// compression, top-down rows, sizes the bytes do not hold).
Result<Bmp24Layout> ReadBmp24Layout(ByteView bmp);

}  // namespace vantrel::imaging
