#pragma once
#include <cstdint>

#include "common/result.h"

namespace vantrel::imaging {

struct CropRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The part of the rectangle (origin top-left, y downwards) that lies inside a
// picture of the given size. Refused when an offset is negative or beyond the
// picture, or width or height is not positive. An offset equal to the picture's
// width or height passes and gives an empty rectangle.
Result<CropRect> ClipCropRect(std::int32_t pictureWidth, std::int32_t pictureHeight, const CropRect& wanted);

}  // namespace vantrel::imaging
