#include "imaging/formats/jpeg/jpeg_markers.h"

#include <algorithm>
#include <cstring>

#include "imaging/pixels/cmyk.h"

namespace vantrel::imaging {

namespace {

bool isFrameMarker(std::uint8_t marker) {
  // SOF0 to SOF15 less DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// What libjpeg refuses as an unknown marker: reserved codes, JPG and the
// JPGn extensions, DHP and EXP.
bool isUnknownMarker(std::uint8_t marker) {
  return (marker >= 0x02 && marker <= 0xBF) || marker == 0xC8 || marker == 0xDE || marker == 0xDF ||
         (marker >= 0xF0 && marker <= 0xFD);
}

std::uint64_t countBlocks(const std::uint8_t* frame, std::size_t length) {
  // Precision, height, width, component count, then id, sampling, table each.
  if (length < 6) return 0;
  const std::uint64_t height = (frame[1] << 8) | frame[2], width = (frame[3] << 8) | frame[4];
  const std::size_t components = frame[5];
  if (length < 6 + 3 * components) return 0;
  int hMax = 1, vMax = 1;
  for (std::size_t c = 0; c < components; ++c) {
    hMax = std::max(hMax, frame[6 + 3 * c + 1] >> 4);
    vMax = std::max(vMax, frame[6 + 3 * c + 1] & 15);
  }
  std::uint64_t blocks = 0;
  for (std::size_t c = 0; c < components; ++c) {
    const int h = std::max(1, frame[6 + 3 * c + 1] >> 4), v = std::max(1, frame[6 + 3 * c + 1] & 15);
    const std::uint64_t columns = (width * h + hMax - 1) / hMax, rows = (height * v + vMax - 1) / vMax;
    blocks += ((columns + 7) / 8) * ((rows + 7) / 8);
  }
  return blocks;
}

}  // namespace

JpegSegments ReadJpegSegments(ByteView jpeg) {
  JpegSegments found;
  const std::size_t stopped = ForEachJpegSegment(jpeg, [&](std::uint8_t marker, ByteView payload) {
    const std::uint8_t* body = payload.data();
    if (marker == 0xEE && payload.size() >= 5 && std::equal(body, body + 5, "Adobe")) found.adobe = true;
    if (isFrameMarker(marker) && !found.frame) {
      found.frame = true;
      found.arithmetic = marker >= 0xC9;  // SOF9 to SOF15
      found.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
      found.components = payload.size() >= 6 ? body[5] : 0;
      found.blocks = countBlocks(body, payload.size());
    }
  });
  // The scan header: marker, length, then its component count.
  if (stopped + 4 < jpeg.size() && jpeg[stopped] == 0xFF && jpeg[stopped + 1] == 0xDA) {
    found.scanAt = stopped;
    found.scanComponents = jpeg[stopped + 4];
  }
  return found;
}

std::uint64_t LeastCodedBytes(const JpegSegments& segments, int width, int height) {
  if (segments.arithmetic) return 0;
  if (segments.frame) return segments.blocks / 8;
  return ((width + 7ull) / 8) * ((height + 7ull) / 8) / 8;
}

JpegEnd FindJpegEnd(ByteView jpeg) {
  std::size_t at = 2;  // after SOI
  bool frame = false;
  for (;;) {
    const void* found = at < jpeg.size() ? std::memchr(jpeg.data() + at, 0xFF, jpeg.size() - at) : nullptr;
    if (!found) return JpegEnd::EndsEarly;
    at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - jpeg.data()) + 1;
    while (at < jpeg.size() && jpeg[at] == 0xFF) ++at;  // fill bytes
    if (at >= jpeg.size()) return JpegEnd::EndsEarly;
    const std::uint8_t marker = jpeg[at++];
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length field
    if (marker == 0xD9) return JpegEnd::Whole;
    // libjpeg stops at a second start or frame header, and at markers it does not know.
    if (marker == 0xD8 || (isFrameMarker(marker) && frame) || isUnknownMarker(marker)) return JpegEnd::StopsAtAMarker;
    frame = frame || isFrameMarker(marker);
    if (at + 2 > jpeg.size()) return JpegEnd::EndsEarly;
    const std::size_t length = (static_cast<std::size_t>(jpeg[at]) << 8) | jpeg[at + 1];
    if (length < 2) {
      // libjpeg steps over what an APPn, COM or DNL segment holds, here
      // nothing; the tables, frame and scan headers refuse a short length.
      if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE || marker == 0xDC) {
        at += 2;
        continue;
      }
      return JpegEnd::StopsAtAMarker;
    }
    if (at + length > jpeg.size()) return JpegEnd::EndsEarly;
    at += length;  // a scan's entropy-coded data follows its header, up to the next marker
  }
}

void CmykToBitmap(const std::uint8_t* cmyk, std::size_t cmykPitch, bool inverted, Bitmap& picture) {
  for (std::int32_t y = 0; y < picture.height(); ++y)
    PlainCmykRow(cmyk + static_cast<std::size_t>(y) * cmykPitch, static_cast<std::size_t>(picture.width()), inverted,
                 picture.row(y), 3);
}

}  // namespace vantrel::imaging
