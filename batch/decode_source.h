#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::batch {

// Decodes a source by its content (notes as DecodePicture gives them); with upright, turns it as its EXIF
// orientation says and marks it upright, so that what an operation measures
// (crop rectangles, watermark positions) is the picture as it is shown.
Result<imaging::Bitmap> DecodeSource(ByteView source, bool upright, imaging::MetadataNotes* notes = nullptr);

}  // namespace vantrel::batch
