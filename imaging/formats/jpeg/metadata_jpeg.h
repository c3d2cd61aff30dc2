#pragma once
#include "common/bytes.h"
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::imaging {

// EXIF (APP1 "Exif"), XMP (APP1 XMP namespace) and the ICC profile (APP2
// "ICC_PROFILE", reassembled from its numbered segments) of a JPEG file.
PictureMetadata ReadJpegMetadata(ByteView jpeg);

// Puts the blocks into a JPEG file just written, after its start and its JFIF
// segment. A block too large for JPEG's segments is left out with a note.
void AddJpegMetadata(Bytes& jpeg, const PictureMetadata& metadata, MetadataNotes* notes);

}  // namespace vantrel::imaging
