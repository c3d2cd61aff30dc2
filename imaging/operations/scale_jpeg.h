#pragma once
#include <optional>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/codec_types.h"
#include "imaging/formats/jpeg/jpeg_decompress.h"
#include "imaging/operations/resize_filter.h"
#include "imaging/operations/scale_size.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/picture_metadata.h"

// The resize of a JPEG file made as it decodes, band by band, without holding
// the decoded picture: the pixels of ResizeBitmap on the whole decode, for
// every filter. For a source JpegSourceInBands passed as
// frame and a geometry that fits. nullopt where the whole decode must answer:
// a file that fails or warns (that decode then gives its own reason or note).
namespace vantrel::imaging {

// The window of the resized picture, without metadata.
std::optional<Bitmap> ScaleJpeg(ByteView source, const JpegFrame& frame, ResizeFilter filter,
                                const ScaleGeometry& geometry);

// The same window written as JPEG row by row as it is made, so that the
// result's pixels are not held whole either: the bytes of EncodePicture on
// it, with metadata (those the result carries) added as EncodePicture adds them.
std::optional<Result<Bytes>> ScaleJpegToJpeg(ByteView source, const JpegFrame& frame, ResizeFilter filter,
                                             const ScaleGeometry& geometry, const PictureMetadata& metadata,
                                             const EncodeOptions& options, MetadataNotes& notes);

}  // namespace vantrel::imaging
