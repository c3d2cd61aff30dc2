#pragma once
#include "common/result.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/operations/crop_rect.h"

namespace vantrel::imaging {

// Cuts the rectangle out of a decoded picture by the same rules as CropBmp;
// the cut-out keeps the picture's channels. A rectangle that clips to nothing
// is refused, since a picture of no pixels cannot be encoded.
Result<Bitmap> CropBitmap(const Bitmap& picture, const CropRect& rect);

}  // namespace vantrel::imaging
