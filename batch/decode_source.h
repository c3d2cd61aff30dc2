#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/buffer_reuse.h"
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::batch {

// Decodes a source by its content (notes as DecodePicture gives them); with upright, turns it as its EXIF
// orientation says and marks it upright, so that what an operation measures
// (crop rectangles, watermark positions) is the picture as it is shown.
Result<imaging::Bitmap> DecodeSource(ByteView source, bool upright, imaging::MetadataNotes* notes = nullptr);
// The same for a source that is no longer needed once decoded: its buffer
// goes back for reuse (by the encoder, say) as soon as the decode is done.
Result<imaging::Bitmap> DecodeSource(imaging::KeptBuffer source, bool upright, imaging::MetadataNotes* notes = nullptr);

}  // namespace vantrel::batch
