#pragma once
#include <cstddef>
#include <cstdint>

namespace vantrel::imaging {

// One raw 8-bit PNG row to a Bitmap row: red-green-blue(-alpha) to
// blue-green-red(-alpha), grey to three equal channels, grey+alpha to four.
// channels is PNG's: 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA.
void PngRowToBitmap(const std::uint8_t* png, int channels, std::size_t pixels, std::uint8_t* bitmap);

}  // namespace vantrel::imaging
