#pragma once
#include <cstdint>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/codec_types.h"
#include "imaging/formats/jpeg/jpeg_decompress.h"
#include "imaging/operations/watermark_compositor.h"
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::imaging {

// A JPEG file's picture with a watermark stamped on it, written as JPEG band
// by band: neither the decoded picture nor the result's pixels are ever held
// whole. Its bytes and notes are those of the whole decode, the stamp
// (PreparedWatermark::stampOnto at left, top) and EncodePicture with the
// metadata given. For a file that CheckJpegBeforeDecoding passed as frame, not
// CMYK; mark null writes the picture as it is.
Result<Bytes> WatermarkJpegInBands(ByteView jpeg, const JpegFrame& frame, const PictureMetadata& metadata,
                                   const PreparedWatermark* mark, std::int32_t left, std::int32_t top,
                                   const EncodeOptions& options, MetadataNotes& notes);

}  // namespace vantrel::imaging
