#pragma once
#include "common/result.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// A 3-channel copy of a 4-channel picture with every pixel laid over white,
// for formats that carry no transparency. A 3-channel picture is copied as is.
Result<Bitmap> FlattenOntoWhite(const Bitmap& picture);

}  // namespace vantrel::imaging
