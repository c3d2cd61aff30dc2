#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/formats/codec_types.h"
#include "imaging/pixels/picture_metadata.h"

// WebP through libwebp: lossy, lossless and alpha; of an animation, the first
// frame as it is shown. EXIF, XMP and ICC travel in the file's own chunks.
namespace vantrel::imaging {

Result<Bitmap> DecodeWebp(ByteView bytes);
Result<PictureSize> ProbeWebp(ByteView bytes);
Result<Bytes> EncodeWebp(const Bitmap& bitmap, const EncodeOptions& options = {});
// Puts the blocks into chunks of a file EncodeWebp wrote.
void AddWebpMetadata(Bytes& webp, const PictureMetadata& metadata, MetadataNotes* notes);

// WebP's method (0 to 6) for our effort (1 to 9; 0: libwebp's default, 4).
int WebpMethodForEffort(int effort);

}  // namespace vantrel::imaging
