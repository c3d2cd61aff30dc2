#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/formats/codec_types.h"

// HEIF and HEIC through libheif, read only (HEVC encoding is not offered):
// the primary image at 8 bits, with alpha, turned and mirrored as its boxes say.
namespace vantrel::imaging {

Result<Bitmap> DecodeHeif(ByteView bytes);
Result<PictureSize> ProbeHeif(ByteView bytes);

}  // namespace vantrel::imaging
