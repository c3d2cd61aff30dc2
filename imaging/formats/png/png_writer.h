#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/png/png_plan.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// An 8-bit RGB (or RGBA) PNG of the picture: every row with one filter, the
// filter and the deflater (igzip or libdeflate) chosen on a sample of rows
// for effort 1 (fastest) to 9 (smallest); see png_plan.h. Signature, IHDR,
// one IDAT, IEND. libpng cannot hand its deflating to igzip, hence our own chunks.
Result<Bytes> WritePng(const Bitmap& picture, int effort = 1);

// The same with the filter and deflater given.
Result<Bytes> WritePngWith(const Bitmap& picture, const PngPlan& plan);

}  // namespace vantrel::imaging
