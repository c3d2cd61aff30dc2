#pragma once
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::imaging {

// Makes the XMP orientation field (tiff:Orientation), where present, say 1,
// for pixels turned upright; the EXIF tag is exif_orientation.h's. XMP that
// does not parse is left as it came.
void MarkXmpUpright(PictureMetadata& metadata);

}  // namespace vantrel::imaging
