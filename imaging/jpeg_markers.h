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
  // Whether the frame header was found ahead of the first scan, and whether
  // it codes with arithmetic coding, where a block may cost less than a bit.
  bool frame = false;
  bool arithmetic = false;
  // 8x8 blocks of all components together, from the frame header.
  std::uint64_t blocks = 0;
};

JpegSegments ReadJpegSegments(ByteView jpeg);

// Huffman coding spends at least one bit on every block (its DC difference),
// so a file smaller than this cannot hold the picture its headers declare.
// Where the frame header was not found, the blocks of the full-resolution
// component of width x height count; arithmetic coding has no such bound.
std::uint64_t LeastCodedBytes(const JpegSegments& segments, int width, int height);

// Writes the CMYK pixels (top row first, cmykPitch bytes a row) into the
// 3-channel picture as naive RGB, with no colour management.
void CmykToBitmap(const std::uint8_t* cmyk, std::size_t cmykPitch, bool inverted, Bitmap& picture);

}  // namespace vantrel::imaging
