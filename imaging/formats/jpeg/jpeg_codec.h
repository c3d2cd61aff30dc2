#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/codec_types.h"
#include "imaging/formats/jpeg/jpeg_decompress.h"
#include "imaging/pixels/bitmap.h"

// The JPEG entry points of the format table.
namespace vantrel::imaging {

Result<Bitmap> DecodeJpeg(ByteView bytes);
// notes receives what the decoder worked around in a file it read whole
// (libjpeg's warnings that lose nothing), for the run report.
Result<Bitmap> DecodeJpegNoting(ByteView bytes, MetadataNotes& notes);
// Only the region of the picture (inside it), decoded to the very pixels the
// whole decode has there; without metadata.
Result<Bitmap> DecodeJpegRegion(ByteView bytes, const JpegRegion& region, MetadataNotes& notes);
// The frame header after the checks DecodeJpeg makes before any pixel memory
// (a readable header, no more declared picture than the data can hold, an
// arithmetic-coded file that reaches its end), failing with its reasons: what
// a decode through DecompressJpegBands checks first.
Result<JpegFrame> CheckJpegBeforeDecoding(ByteView bytes);
Result<PictureSize> ProbeJpeg(ByteView bytes);
Result<Bytes> EncodeJpeg(const Bitmap& bitmap, const EncodeOptions& options = {});

}  // namespace vantrel::imaging
