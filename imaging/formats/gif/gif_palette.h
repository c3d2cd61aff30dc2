#pragma once
#include <cstdint>
#include <vector>

#include "common/result.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// A picture as GIF stores it: one palette index a pixel, top row first.
struct IndexedPicture {
  std::vector<std::uint8_t> indices;
  std::vector<std::uint8_t> palette;  // r, g, b for each entry
  int transparentIndex = -1;          // -1: every pixel is opaque
};

// Pixels with alpha below 128 share one transparent index; the others count as
// opaque. A picture of at most 256 such colours keeps them exactly; any other
// is reduced to 256 colours by libimagequant with full dithering.
Result<IndexedPicture> IndexColours(const Bitmap& picture);

}  // namespace vantrel::imaging
