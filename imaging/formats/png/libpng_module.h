#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"

// libpng is the module png_libpng.so, loaded the first time a PNG needs more
// than our own reader (interlaced, 16-bit, palette ...): PNG's pixels are
// otherwise read and written with igzip and libdeflate, and most runs never
// need libpng (binding its symbols at start was a tenth of a one-picture
// crop's instructions).
namespace vantrel::imaging {

// What the module hands out; no exception leaves any of them.
struct LibpngTable {
  Result<Bitmap> (*decode)(ByteView png) noexcept;
};

// The module's table, loaded once; a failure names the module and why.
Result<const LibpngTable*> LoadLibpngModule();

}  // namespace vantrel::imaging
