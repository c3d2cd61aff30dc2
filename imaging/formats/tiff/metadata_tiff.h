#pragma once
#include "common/bytes.h"
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::imaging {

// The camera tags of a TIFF file as an EXIF block (its own layout tags left
// out), its XMP packet (tag 700) and its ICC profile (tag 34675).
PictureMetadata ReadTiffMetadata(ByteView tiff);

// Writes the blocks into a TIFF file just written. The file's own layout tags
// stay as they are; an EXIF thumbnail is not written, since in a TIFF it
// would read as a second page.
void AddTiffMetadata(Bytes& tiff, const PictureMetadata& metadata, MetadataNotes* notes);

}  // namespace vantrel::imaging
