#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"

// The PNG decoding done with libpng; reached through the module png_libpng.so.
namespace vantrel::imaging {

// Any PNG libpng reads, as 8-bit BGR or BGRA rows; the IHDR has been checked.
Result<Bitmap> DecodeWithLibpng(ByteView bytes);

}  // namespace vantrel::imaging
