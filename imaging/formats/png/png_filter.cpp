#include "imaging/formats/png/png_filter.h"

#include <cstdlib>
#include <utility>

namespace vantrel::imaging {
namespace {

template <PngFilter F>
inline std::uint8_t predict(int a, int b, int c) {
  if constexpr (F == PngFilter::Sub) return static_cast<std::uint8_t>(a);
  if constexpr (F == PngFilter::Up) return static_cast<std::uint8_t>(b);
  // floor((a + b) / 2) without leaving 8 bits.
  if constexpr (F == PngFilter::Average) return static_cast<std::uint8_t>((a & b) + ((a ^ b) >> 1));
  if constexpr (F == PngFilter::Paeth) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
  }
  return 0;
}

// Residuals in the stored channel order: plain byte loops the compiler turns
// into vector code, since each byte depends only on the raw rows.
template <int Channels, PngFilter F, bool HasAbove>
void residuals(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::uint8_t* out) {
  for (std::size_t i = 0; i < Channels; ++i)
    out[i] = static_cast<std::uint8_t>(row[i] - predict<F>(0, HasAbove ? above[i] : 0, 0));
  for (std::size_t i = Channels; i < bytes; ++i)
    out[i] = static_cast<std::uint8_t>(
        row[i] - predict<F>(row[i - Channels], HasAbove ? above[i] : 0, HasAbove ? above[i - Channels] : 0));
}

template <int Channels, PngFilter F>
void residuals(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::uint8_t* out) {
  above ? residuals<Channels, F, true>(row, above, bytes, out) : residuals<Channels, F, false>(row, above, bytes, out);
}

template <int Channels>
void filterRow(PngFilter filter, const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes,
               std::uint8_t* out) {
  switch (filter) {
    case PngFilter::None: return residuals<Channels, PngFilter::None>(row, above, bytes, out);
    case PngFilter::Sub: return residuals<Channels, PngFilter::Sub>(row, above, bytes, out);
    case PngFilter::Up: return residuals<Channels, PngFilter::Up>(row, above, bytes, out);
    case PngFilter::Average: return residuals<Channels, PngFilter::Average>(row, above, bytes, out);
    case PngFilter::Paeth: return residuals<Channels, PngFilter::Paeth>(row, above, bytes, out);
  }
}

}  // namespace

void FilterRow(PngFilter filter, const std::uint8_t* row, const std::uint8_t* above, std::int32_t width, int channels,
               std::uint8_t* out) {
  *out++ = static_cast<std::uint8_t>(filter);
  const std::size_t bytes = static_cast<std::size_t>(width) * channels;
  channels == 3 ? filterRow<3>(filter, row, above, bytes, out) : filterRow<4>(filter, row, above, bytes, out);
  // Blue and red trade places (PNG stores red first): a pass of its own, as
  // the 3-byte groups would keep the compiler from vectorising the residuals.
  for (std::size_t i = 0; i < bytes; i += channels) std::swap(out[i], out[i + 2]);
}

}  // namespace vantrel::imaging
