#pragma once
#include <cstdint>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/crop_rect.h"

namespace vantrel::imaging {

// Cuts the rectangle out of an uncompressed bottom-up BMP file of 8, 16, 24 or
// 32 bits per pixel, byte for byte: the cut-out keeps the source's bit depth
// and, for 8 bits, its colour table (always written as 256 entries, missing
// ones zero). Nothing is decoded. The result has a 40-byte information header;
// an offset equal to the picture's width or height gives a BMP with no pixels.
// Refused: compression (bit fields included), 1 and 4 bits, top-down rows.
Result<Bytes> CropBmp(ByteView source, const CropRect& rect);

}  // namespace vantrel::imaging
