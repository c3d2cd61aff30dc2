#pragma once
#include "common/result.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/operations/resize_filter.h"
#include "imaging/operations/scale_size.h"

namespace vantrel::imaging {

// Resizes a picture as geometry says with a filter that weighs neighbours
// (any but Nearest), in single precision, separably: rows first, then
// columns. Pictures with alpha are filtered premultiplied, so transparent
// pixels lend no colour to their neighbours, and keep their alpha.
Result<Bitmap> ResampleBitmap(const Bitmap& source, ResizeFilter filter, const ScaleGeometry& geometry);

// The scale of every filter: Nearest by the program's own rule (a picture with
// transparency laid over white, as it always was), the others as ResampleBitmap.
Result<Bitmap> ResizeBitmap(const Bitmap& source, ResizeFilter filter, const ScaleGeometry& geometry);

}  // namespace vantrel::imaging
