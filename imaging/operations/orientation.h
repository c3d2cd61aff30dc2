#pragma once
#include "common/result.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// Turns a decoded picture upright by its EXIF orientation (TurnPicture) and
// marks it so: the EXIF and XMP orientation say 1, the size fields follow the
// turn and a thumbnail of the other shape is dropped. A picture already
// upright is left alone.
Status AutoOrient(Bitmap& picture);

}  // namespace vantrel::imaging
