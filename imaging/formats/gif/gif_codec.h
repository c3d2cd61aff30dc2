#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/codec_types.h"
#include "imaging/pixels/bitmap.h"

// The GIF entry points of the format table.
namespace vantrel::imaging {

Result<Bitmap> DecodeGif(ByteView bytes);
Result<PictureSize> ProbeGif(ByteView bytes);
Result<Bytes> EncodeGif(const Bitmap& bitmap, const EncodeOptions& options = {});

}  // namespace vantrel::imaging
