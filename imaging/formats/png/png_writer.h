#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// An 8-bit RGB (or RGBA) PNG of the picture: rows Average-filtered, deflated
// by igzip with a short match window (see png_writer.cpp). Signature, IHDR,
// one IDAT, IEND. libpng cannot hand its deflating to igzip, hence our own chunks.
Result<Bytes> WritePng(const Bitmap& picture);

}  // namespace vantrel::imaging
