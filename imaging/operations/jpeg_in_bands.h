#pragma once
#include <optional>

#include "common/bytes.h"
#include "imaging/formats/jpeg/jpeg_decompress.h"
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::imaging {

// A JPEG source that an operation may take band by band (DecompressJpegBands)
// instead of decoding it whole: in colour, not CMYK, no larger than a Bitmap
// may be, and needing no step on the whole picture first: no turn (with
// upright, its EXIF orientation is 1), no conversion to sRGB before the
// strip (with stripping). Its frame, and its metadata as DecodePicture gives
// them. nullopt for any other source, and for one the whole decode refuses
// at once: that decode then gives its own reason.
struct JpegInBands {
  JpegFrame frame;
  PictureMetadata metadata;
};
std::optional<JpegInBands> JpegSourceInBands(ByteView source, bool upright, bool stripping);

}  // namespace vantrel::imaging
