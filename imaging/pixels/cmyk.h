#pragma once
#include <cstddef>
#include <cstdint>

namespace vantrel::imaging {

// CMYK to blue-green-red without a colour profile: each colour is the light
// its ink and the black ink leave, (255 - ink)(255 - k) / 255, rounded to the
// nearest level. Inverted data (Adobe's JPEG files) stores 255 - ink.
// out receives 3 bytes per pixel, outStep bytes apart.
inline void PlainCmykRow(const std::uint8_t* cmyk, std::size_t pixels, bool inverted, std::uint8_t* out,
                         std::size_t outStep) {
  for (std::size_t x = 0; x < pixels; ++x, cmyk += 4, out += outStep) {
    const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned v = inverted ? cmyk[c] : 255u - cmyk[c];
      out[2 - c] = static_cast<std::uint8_t>((v * k + 127u) / 255u);
    }
  }
}

}  // namespace vantrel::imaging
