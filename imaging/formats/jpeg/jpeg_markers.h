#pragma once
#include <cstdint>

#include "common/bytes.h"
#include "imaging/pixels/bitmap.h"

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
  // Progressive coding (every scan covers the whole picture), and the
  // components of the frame.
  bool progressive = false;
  int components = 0;
  // Where the first scan's header starts (0 when it was not reached), and
  // how many components that scan holds (all of them when it interleaves).
  std::size_t scanAt = 0;
  int scanComponents = 0;
};

JpegSegments ReadJpegSegments(ByteView jpeg);

// Calls visit(marker, payload) for each segment ahead of the first scan, in
// file order. Fill bytes and the markers without a length field are stepped
// over as libjpeg does; the walk stops at the first scan, the end of the
// image, or a length that runs past the data. Returns where it stopped.
template <class Visit>
std::size_t ForEachJpegSegment(ByteView jpeg, Visit visit) {
  std::size_t at = 2;  // after SOI
  while (at + 4 <= jpeg.size()) {
    if (jpeg[at] != 0xFF) break;
    const std::uint8_t marker = jpeg[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;  // start of scan, end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length field
      at += 2;
      continue;
    }
    const std::size_t length = (static_cast<std::size_t>(jpeg[at + 2]) << 8) | jpeg[at + 3];
    if (length < 2 || at + 2 + length > jpeg.size()) break;
    visit(marker, jpeg.subspan(at + 4, length - 2));
    at += 2 + length;
  }
  return at;
}

// Huffman coding spends at least one bit on every block (its DC difference),
// so a file smaller than this cannot hold the picture its headers declare.
// Where the frame header was not found, the blocks of the full-resolution
// component of width x height count; arithmetic coding has no such bound.
std::uint64_t LeastCodedBytes(const JpegSegments& segments, int width, int height);

// Whether reading every scan, as libjpeg does, comes to the end-of-image
// marker; if not, whether the data runs out first or libjpeg would stop at a
// marker on the way (a second start or frame header, a marker it does not
// know, a table, frame or scan header of a length below 2). Inside a scan, stuffed zeros and restart markers
// belong to the data; between segments, bytes that are no marker are stepped
// over. A file libjpeg refuses for another reason may still be Whole.
enum class JpegEnd { Whole, EndsEarly, StopsAtAMarker };
JpegEnd FindJpegEnd(ByteView jpeg);

// Writes the CMYK pixels (top row first, cmykPitch bytes a row) into the
// 3-channel picture as naive RGB, with no colour management.
void CmykToBitmap(const std::uint8_t* cmyk, std::size_t cmykPitch, bool inverted, Bitmap& picture);

}  // namespace vantrel::imaging
