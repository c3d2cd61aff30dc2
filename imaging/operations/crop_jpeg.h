#pragma once
#include <cstdint>
#include <optional>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/codec_types.h"
#include "imaging/operations/crop_rect.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

struct JpegCut {
  Bitmap picture;  // with the file's metadata, as DecodePicture gives it
  std::int32_t sourceWidth = 0;
  std::int32_t sourceHeight = 0;
};

// Cuts the rectangle out of a JPEG file by decoding only the rows and columns
// it touches; the pixels are those of CropBitmap on the whole decode. With
// upright, the rectangle is measured on the picture turned as its EXIF
// orientation says, and the cut-out comes turned and marked upright.
// nullopt where the whole decode must answer: not a JPEG, or a rectangle
// that CropBitmap refuses (so the reason stays the same).
std::optional<Result<JpegCut>> CropJpeg(ByteView source, const CropRect& rect, bool upright, MetadataNotes* notes);

// The first bytes of a JPEG file of fileSize bytes that a cut-out of rect
// likely needs, judged from head (the file's first bytes, up to past the
// first scan's header): the segments ahead of the scan, then the scan's data
// in proportion to the stored rows down to the rectangle's last, with room
// to spare. nullopt where the whole file is read anyway: a head that does not
// reach the scan, progressive or arithmetic coding, a first scan without
// every component, or a rectangle near the bottom of the stored picture.
// CropJpeg of too short a prefix fails or warns, and never gives other pixels.
std::optional<std::uint64_t> JpegCropPrefixBytes(ByteView head, std::uint64_t fileSize, const CropRect& rect,
                                                 bool upright);

}  // namespace vantrel::imaging
