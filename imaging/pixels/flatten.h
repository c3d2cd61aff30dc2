#pragma once
#include <cstdint>

#include "common/result.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// A 3-channel copy of a 4-channel picture with every pixel laid over white,
// for formats that carry no transparency. A 3-channel picture is copied as is.
Result<Bitmap> FlattenOntoWhite(const Bitmap& picture);

// One row of width blue-green-red-alpha pixels laid over white, into width
// blue-green-red pixels.
void FlattenRowOntoWhite(const std::uint8_t* in, std::int32_t width, std::uint8_t* out);

}  // namespace vantrel::imaging
