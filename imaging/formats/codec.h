#pragma once

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/codec_types.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// Decodes a picture by its content (BMP, JPEG, PNG, TIFF, GIF), whatever its file
// name says. Sizes are checked before any pixel memory is allocated. The
// picture's EXIF, XMP and ICC profile come with it (Bitmap::metadata()).
Result<Bitmap> DecodePicture(ByteView bytes);

// Encodes a picture with the encoder of formatCode (1 to 5), with the
// picture's metadata where the format holds it and options.keepMetadata is
// set; notes (when given) receives what was dropped for this file.
Result<Bytes> EncodePicture(const Bitmap& bitmap, int formatCode, const EncodeOptions& options = {},
                            MetadataNotes* notes = nullptr);

// The pixel size of a picture, read from its headers where the format allows.
Result<PictureSize> ProbePictureSize(ByteView bytes);

}  // namespace vantrel::imaging
