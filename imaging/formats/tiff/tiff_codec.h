#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/codec_types.h"
#include "imaging/pixels/bitmap.h"

// The TIFF entry points of the format table.
namespace vantrel::imaging {

Result<Bitmap> DecodeTiff(ByteView bytes);
Result<PictureSize> ProbeTiff(ByteView bytes);
Result<Bytes> EncodeTiff(const Bitmap& bitmap, const EncodeOptions& options = {});

}  // namespace vantrel::imaging
