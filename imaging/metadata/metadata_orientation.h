#pragma once
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::imaging {

// The EXIF orientation (1 to 8) the metadata gives the pixels; 1 when it
// gives none or a value outside 1 to 8.
int OrientationOf(const PictureMetadata& metadata);

// Marks the pixels as upright: the EXIF and XMP orientation fields, where
// present, say 1. EXIF that cannot be updated is dropped with a note, since a
// stale tag would turn the upright picture once more.
void MarkUpright(PictureMetadata& metadata);

}  // namespace vantrel::imaging
