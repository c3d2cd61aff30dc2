#pragma once
#include <cstdint>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// Nearest-neighbour resize to width x height, biased toward the right and lower
// neighbour: destination column x (counted from 1) takes source column
// trunc(x * sw / width - 1), rows likewise. Transparency is kept: whether it
// goes is the output format's affair.
Result<Bitmap> ScalePicture(const Bitmap& source, std::int32_t width, std::int32_t height);

}  // namespace vantrel::imaging
