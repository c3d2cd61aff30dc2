#pragma once
#include <cstdint>

#include "common/bytes.h"
#include "imaging/bitmap.h"

namespace vantrel::imaging {

// What the segments ahead of the first scan say.
struct JpegSegments {
  // Adobe's APP14 segment: Adobe applications store CMYK inverted (0 = full
  // ink), and readers treat CMYK data with that segment so.
  bool adobe = false;
  // 8x8 blocks of all components together, from the frame header; 0 when
  // there is none before the first scan.
  std::uint64_t blocks = 0;
};

JpegSegments ReadJpegSegments(ByteView jpeg);

// Every block costs at least one bit of coded data (its DC difference), so a
// file smaller than this cannot hold the picture its frame header declares.
inline std::uint64_t LeastCodedBytes(const JpegSegments& segments) { return segments.blocks / 8; }

// Writes the CMYK pixels (top row first, cmykPitch bytes a row) into the
// 3-channel picture as naive RGB, with no colour management.
void CmykToBitmap(const std::uint8_t* cmyk, std::size_t cmykPitch, bool inverted, Bitmap& picture);

}  // namespace vantrel::imaging
