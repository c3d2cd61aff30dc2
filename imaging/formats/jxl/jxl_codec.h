#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/formats/codec_types.h"
#include "imaging/pixels/picture_metadata.h"

// JPEG XL through libjxl: lossy and lossless, alpha; of an animation, the
// first frame. The codestream's orientation is applied on reading.
namespace vantrel::imaging {

Result<Bitmap> DecodeJxl(ByteView bytes);
Result<PictureSize> ProbeJxl(ByteView bytes);
// Carries the picture's metadata when options.keepMetadata is set: libjxl
// takes it before it encodes. A profile libjxl cannot use is left out and the
// colours are written as sRGB.
Result<Bytes> EncodeJxl(const Bitmap& bitmap, const EncodeOptions& options = {});
// The notes of what EncodeJxl left out of the blocks; the file is not touched.
void NoteJxlMetadata(Bytes& jxl, const PictureMetadata& metadata, MetadataNotes* notes);

// The Butteraugli distance of a quality 0 to 100, as cjxl maps it:
// 0.1 + (100 - q) * 0.09 from quality 30 up (quality 90 is distance 1),
// 6.4 + 2.5^((30 - q) / 5) / 6.25 below, at most 25; 0 (lossless) at 100.
float JxlDistanceForQuality(int quality);
// libjxl's effort (1 to 9) for ours; 0 gives libjxl's default, 7.
int JxlEffortFor(int effort);

}  // namespace vantrel::imaging
