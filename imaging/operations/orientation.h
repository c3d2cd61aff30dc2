#pragma once
#include <cstdint>

#include "common/result.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// The picture as it is shown under EXIF orientation 1 to 8 (2: mirrored,
// 3: turned half round, 4: flipped, 5: transposed, 6: turned a quarter
// clockwise, 7: transversed, 8: turned a quarter anticlockwise), made in one
// pass over the pixels. The metadata is not carried.
Result<Bitmap> OrientBitmap(const Bitmap& picture, int orientation);

// Turns a decoded picture upright by its orientation and marks it so; a
// picture already upright is left alone.
Status AutoOrient(Bitmap& picture);

}  // namespace vantrel::imaging
