#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "common/bytes.h"
#include "imaging/operations/scale_size.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::imaging {

struct JpegScale {
  Bitmap picture;            // the window of the resized picture, without metadata
  PictureMetadata metadata;  // the file's, as DecodePicture gives it
  std::int32_t sourceWidth = 0;
  std::int32_t sourceHeight = 0;
  ScaleGeometry geometry;
};

// The nearest-neighbour resize of a JPEG file made as it decodes, band by
// band, without holding the decoded picture: the pixels of ResizeBitmap
// (Nearest) on the whole decode, for the geometry that plan gives for the
// source's size. Only for a file that decodes to blue-green-red and needs no
// turn (with upright, its EXIF orientation is 1) nor, with stripping, the
// conversion to sRGB before the strip. nullopt where the whole decode must
// answer: any other file, a picture too big to decode whole, a geometry
// ResizeBitmap refuses, and a file that fails or warns (the whole decode then
// gives its own reason or note).
std::optional<JpegScale> ScaleJpegNearest(ByteView source,
                                          const std::function<ScaleGeometry(std::int32_t, std::int32_t)>& plan,
                                          bool upright, bool stripping);

}  // namespace vantrel::imaging
