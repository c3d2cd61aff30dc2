#include "imaging/png_filter.h"

namespace vantrel::imaging {
namespace {

constexpr std::uint8_t kAverage = 3;

// floor((a + b) / 2) without leaving 8 bits.
inline std::uint8_t floorAverage(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>((a & b) + ((a ^ b) >> 1));
}

// Stored channel c of a pixel goes to PNG position kTo[c]: blue and red swap.
template <int Channels, bool HasAbove>
void filterRow(const std::uint8_t* row, const std::uint8_t* above, std::int32_t width, std::uint8_t* out) {
  constexpr int kTo[4] = {2, 1, 0, 3};
  *out++ = kAverage;
  // The first pixel has no left neighbour.
  for (int c = 0; c < Channels; ++c) {
    const std::uint8_t up = HasAbove ? above[c] : 0;
    out[kTo[c]] = static_cast<std::uint8_t>(row[c] - (up >> 1));
  }
  for (std::int32_t x = 1; x < width; ++x) {
    const std::uint8_t* p = row + x * Channels;
    std::uint8_t* o = out + x * Channels;
    for (int c = 0; c < Channels; ++c) {
      const std::uint8_t up = HasAbove ? above[x * Channels + c] : 0;
      o[kTo[c]] = static_cast<std::uint8_t>(p[c] - floorAverage(p[c - Channels], up));
    }
  }
}

}  // namespace

void AverageFilterRow(const std::uint8_t* row, const std::uint8_t* above, std::int32_t width, int channels,
                      std::uint8_t* out) {
  if (channels == 4) {
    above ? filterRow<4, true>(row, above, width, out) : filterRow<4, false>(row, above, width, out);
  } else {
    above ? filterRow<3, true>(row, above, width, out) : filterRow<3, false>(row, above, width, out);
  }
}

}  // namespace vantrel::imaging
