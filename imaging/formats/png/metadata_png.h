#pragma once
#include "common/bytes.h"
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::imaging {

// EXIF (eXIf), XMP (iTXt "XML:com.adobe.xmp") and the ICC profile (iCCP) of a
// PNG file. Chunks whose checksum fails are not taken.
PictureMetadata ReadPngMetadata(ByteView png);

// Puts the blocks into a PNG file just written, right after its IHDR chunk,
// where every reader looks for them.
void AddPngMetadata(Bytes& png, const PictureMetadata& metadata, MetadataNotes* notes = nullptr);

}  // namespace vantrel::imaging
