#pragma once
#include <cstdint>

#include "common/bytes.h"
#include "imaging/bitmap.h"

namespace vantrel::imaging {

// Whether a JPEG carries Adobe's APP14 segment. Adobe applications store CMYK
// inverted (0 = full ink), and readers treat CMYK data with that segment so.
bool HasAdobeSegment(ByteView jpeg);

// Writes the CMYK pixels (top row first, cmykPitch bytes a row) into the
// 3-channel picture as naive RGB, with no colour management.
void CmykToBitmap(const std::uint8_t* cmyk, std::size_t cmykPitch, bool inverted, Bitmap& picture);

}  // namespace vantrel::imaging
