#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/codec_types.h"
#include "imaging/pixels/bitmap.h"

// The BMP entry points of the format table.
namespace vantrel::imaging {

Result<Bitmap> DecodeBmp(ByteView bytes);
Result<PictureSize> ProbeBmp(ByteView bytes);
// Output is always 24 bits per pixel; alpha is flattened onto white.
Result<Bytes> EncodeBmp(const Bitmap& bitmap, const EncodeOptions& options = {});

}  // namespace vantrel::imaging
