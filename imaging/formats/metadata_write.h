#pragma once
#include "common/bytes.h"
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::imaging {

// Whether files of a format code hold camera data and colour profiles: JPEG,
// PNG and TIFF do; BMP and GIF drop them.
bool FormatCarriesMetadata(int formatCode);

// Writes the blocks into a file just encoded in formatCode and hands on the
// notes of what was dropped, on reading or here. Does nothing for BMP and GIF.
void AddMetadata(Bytes& encoded, int formatCode, const PictureMetadata& metadata, MetadataNotes* notes);

}  // namespace vantrel::imaging
