#pragma once
#include <cstdint>

#include "common/result.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::imaging {

// Turns a decoded picture upright by its EXIF orientation (TurnPicture) and
// marks it so: the EXIF and XMP orientation say 1, the size fields follow the
// turn and a thumbnail of the other shape is dropped. A picture already
// upright is left alone.
Status AutoOrient(Bitmap& picture);

// The metadata of a stored width x height picture once AutoOrient has turned
// it by orientation (not 1): for a cut-out turned on its own, which must say
// what the turned whole picture says.
void MarkMetadataUpright(PictureMetadata& metadata, std::int32_t storedWidth, std::int32_t storedHeight,
                         int orientation);

// Whether an EXIF orientation exchanges width and height.
constexpr bool TurnsSideways(int orientation) { return orientation >= 5 && orientation <= 8; }

}  // namespace vantrel::imaging
