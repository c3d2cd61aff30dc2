#pragma once
#include <cstdint>

namespace vantrel::imaging {

// PNG's five filter types, as the byte in front of each row.
enum class PngFilter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// One row of stored pixels (blue, green, red and, with 4 channels, alpha)
// filtered and written in PNG's channel order after the filter-type byte:
// width * channels + 1 bytes. above is the row above, or null for the top row.
void FilterRow(PngFilter filter, const std::uint8_t* row, const std::uint8_t* above, std::int32_t width, int channels,
               std::uint8_t* out);

}  // namespace vantrel::imaging
