#pragma once
#include <cstdint>

#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// Lays a 4-channel straight-alpha watermark over a picture with its top-left
// corner at (left, top), each watermark alpha scaled by opacity (0 to 100
// percent); what falls outside the picture is cut off. On a 3-channel picture
// each colour becomes
//   (mark x t + picture x (25500 - t) + 12750) / 25500, t = alpha x opacity,
// so 100 % on an opaque mark pixel gives the mark exactly and 50 % the
// rounded-up mean. A 4-channel picture gets the "over" of straight alphas.
void BlendOver(Bitmap& picture, const Bitmap& watermark, std::int32_t opacity, std::int32_t left, std::int32_t top);

}  // namespace vantrel::imaging
