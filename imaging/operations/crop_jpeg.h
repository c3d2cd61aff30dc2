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

}  // namespace vantrel::imaging
