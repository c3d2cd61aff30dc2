#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/codec_types.h"
#include "imaging/pixels/bitmap.h"

// The JPEG entry points of the format table.
namespace vantrel::imaging {

Result<Bitmap> DecodeJpeg(ByteView bytes);
Result<PictureSize> ProbeJpeg(ByteView bytes);
Result<Bytes> EncodeJpeg(const Bitmap& bitmap, const EncodeOptions& options = {});

}  // namespace vantrel::imaging
