/*
 * Walks JPEG segment headers to find Adobe's marker, and turns CMYK rows into blue-green-red by
 * scaling the light each colour leaves by the light black leaves.
 */
#include "imaging/jpeg_cmyk.h"

namespace vantrel::imaging {

bool HasAdobeSegment(ByteView jpeg) {
  std::size_t at = 2;  // after SOI
  while (at + 4 <= jpeg.size()) {
    if (jpeg[at] != 0xFF) return false;
    const std::uint8_t marker = jpeg[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return false;  // start of scan, end of image
    const std::size_t length = (static_cast<std::size_t>(jpeg[at + 2]) << 8) | jpeg[at + 3];
    if (length < 2) return false;
    if (marker == 0xEE && length >= 7 && at + 9 <= jpeg.size() && jpeg[at + 4] == 'A' && jpeg[at + 5] == 'd' &&
        jpeg[at + 6] == 'o' && jpeg[at + 7] == 'b' && jpeg[at + 8] == 'e')
      return true;
    // The length counts its own two bytes but not the marker's two: a length of 14 moves 16 bytes
    // on.
    at += 2 + length;
  }
  return false;
}

void CmykToBitmap(const std::uint8_t* cmyk, std::size_t cmykPitch, bool inverted, Bitmap& picture) {
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    const std::uint8_t* in = cmyk + static_cast<std::size_t>(y) * cmykPitch;
    std::uint8_t* out = picture.row(y);
    for (std::int32_t x = 0; x < picture.width(); ++x, in += 4, out += 3) {
      // Amount of light left: 255 - ink, or the stored value when inverted.
      const unsigned k = inverted ? in[3] : 255u - in[3];
      for (int c = 0; c < 3; ++c) {
        const unsigned v = inverted ? in[c] : 255u - in[c];
        // Rounded product of two fractions of 255: v 200 and k 128 give 25727 / 255 = 100. Cyan,
        // first in, lands in the red byte, last out.
        out[2 - c] = static_cast<std::uint8_t>((v * k + 127u) / 255u);
      }
    }
  }
}

}  // namespace vantrel::imaging
