#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/codec_types.h"
#include "imaging/pixels/bitmap.h"

// The PNG entry points of the format table.
namespace vantrel::imaging {

Result<Bitmap> DecodePng(ByteView bytes);
Result<PictureSize> ProbePng(ByteView bytes);
Result<Bytes> EncodePng(const Bitmap& bitmap, const EncodeOptions& options = {});

}  // namespace vantrel::imaging
