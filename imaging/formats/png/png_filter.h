#pragma once
#include <cstdint>

namespace vantrel::imaging {

// PNG's Average filter (type 3) on one row of stored pixels (blue, green, red
// and, with 4 channels, alpha), written in PNG's channel order after the
// filter-type byte: width * channels + 1 bytes. above is the row above, or
// null for the top row. On photographs Average leaves residuals that code
// smaller than Up, Sub or Paeth, and it costs little more than a copy.
void AverageFilterRow(const std::uint8_t* row, const std::uint8_t* above, std::int32_t width, int channels,
                      std::uint8_t* out);

}  // namespace vantrel::imaging
