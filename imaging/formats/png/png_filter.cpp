#include "imaging/formats/png/png_filter.h"

#include <utility>

namespace vantrel::imaging {
namespace {

constexpr std::uint8_t kAverage = 3;

// floor((a + b) / 2) without leaving 8 bits.
inline std::uint8_t floorAverage(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>((a & b) + ((a ^ b) >> 1));
}

// Residuals in the stored channel order: a plain byte loop the compiler
// turns into vector code, since each byte depends only on the raw rows.
template <int Channels, bool HasAbove>
void residuals(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::uint8_t* out) {
  for (std::size_t i = 0; i < Channels; ++i) out[i] = static_cast<std::uint8_t>(row[i] - ((HasAbove ? above[i] : 0) >> 1));
  for (std::size_t i = Channels; i < bytes; ++i)
    out[i] = static_cast<std::uint8_t>(row[i] - floorAverage(row[i - Channels], HasAbove ? above[i] : 0));
}

// Three channels: residuals first, then blue and red trade places (PNG
// stores red first); done in one pass, the 3-byte groups keep the compiler
// from vectorising.
void filterRow3(const std::uint8_t* row, const std::uint8_t* above, std::int32_t width, std::uint8_t* out) {
  const std::size_t bytes = static_cast<std::size_t>(width) * 3;
  above ? residuals<3, true>(row, above, bytes, out) : residuals<3, false>(row, above, bytes, out);
  for (std::size_t i = 0; i < bytes; i += 3) std::swap(out[i], out[i + 2]);
}

// Four channels: one pass, which the compiler vectorises as it is.
template <bool HasAbove>
void filterRow4(const std::uint8_t* row, const std::uint8_t* above, std::int32_t width, std::uint8_t* out) {
  constexpr int kTo[4] = {2, 1, 0, 3};
  for (int c = 0; c < 4; ++c) out[kTo[c]] = static_cast<std::uint8_t>(row[c] - ((HasAbove ? above[c] : 0) >> 1));
  for (std::int32_t x = 1; x < width; ++x) {
    const std::uint8_t* p = row + x * 4;
    std::uint8_t* o = out + x * 4;
    for (int c = 0; c < 4; ++c) o[kTo[c]] = static_cast<std::uint8_t>(p[c] - floorAverage(p[c - 4], HasAbove ? above[x * 4 + c] : 0));
  }
}

}  // namespace

void AverageFilterRow(const std::uint8_t* row, const std::uint8_t* above, std::int32_t width, int channels,
                      std::uint8_t* out) {
  *out++ = kAverage;
  if (channels == 3) return filterRow3(row, above, width, out);
  above ? filterRow4<true>(row, above, width, out) : filterRow4<false>(row, above, width, out);
}

}  // namespace vantrel::imaging
