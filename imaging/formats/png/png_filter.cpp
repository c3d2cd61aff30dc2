#include "imaging/formats/png/png_filter.h"

#include <cstdlib>
#include <utility>

#ifdef __SSE2__
#include <immintrin.h>
#endif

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

// body.template operator()<F>() for the filter's F.
template <class Body>
auto withFilter(PngFilter filter, Body body) {
  switch (filter) {
    case PngFilter::Sub: return body.template operator()<PngFilter::Sub>();
    case PngFilter::Up: return body.template operator()<PngFilter::Up>();
    case PngFilter::Average: return body.template operator()<PngFilter::Average>();
    case PngFilter::Paeth: return body.template operator()<PngFilter::Paeth>();
    default: return body.template operator()<PngFilter::None>();
  }
}

template <int Channels>
void filterRow(PngFilter filter, const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes,
               std::uint8_t* out) {
  withFilter(filter, [&]<PngFilter F>() { residuals<Channels, F>(row, above, bytes, out); });
}

void swapBlueAndRed(std::uint8_t* out, std::size_t from, std::size_t to, int channels) {
  for (std::size_t i = from; i < to; i += channels) std::swap(out[i], out[i + 2]);
}

#ifdef __SSE2__
// Byte shuffles (pshufb) are SSSE3, which x86-64 does not promise: chosen at run time.
#define VANTREL_SSSE3 __attribute__((target("ssse3")))

VANTREL_SSSE3 inline __m128i load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

template <int Channels, PngFilter F>
VANTREL_SSSE3 inline __m128i residualsAt(const std::uint8_t* row, const std::uint8_t* above, std::size_t i) {
  const __m128i x = load(row + i);
  if constexpr (F == PngFilter::None) return x;
  if constexpr (F == PngFilter::Sub) return _mm_sub_epi8(x, load(row + i - Channels));
  const __m128i b = load(above + i);
  if constexpr (F == PngFilter::Up) return _mm_sub_epi8(x, b);
  // floor((a + b) / 2): pavgb rounds up, so the odd bit of a + b comes off.
  const __m128i a = load(row + i - Channels);
  const __m128i odd = _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1));
  return _mm_sub_epi8(x, _mm_sub_epi8(_mm_avg_epu8(a, b), odd));
}

// Residuals and the trade of blue and red in one pass (per pixel the two
// commute), whole pixels per 16 bytes: five of 3 bytes, whose 16th byte the
// next step writes again, or four of 4. The first pixel (no left neighbour)
// and the tail are left to the plain code; returns where the tail starts.
template <int Channels, PngFilter F>
VANTREL_SSSE3 std::size_t residualsSwappedSsse3(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes,
                                                std::uint8_t* out) {
  const __m128i order = Channels == 3 ? _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15)
                                      : _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  constexpr std::size_t kStep = Channels == 3 ? 15 : 16;
  std::size_t i = Channels;
  for (; i + 16 <= bytes; i += kStep)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_shuffle_epi8(residualsAt<Channels, F>(row, above, i), order));
  return i;
}

// 0 for Paeth, which has no vector code here.
template <int Channels>
std::size_t residualsSwapped(PngFilter filter, const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes,
                             std::uint8_t* out) {
  return withFilter(filter, [&]<PngFilter F>() -> std::size_t {
    if constexpr (F == PngFilter::Paeth) return 0;
    else return residualsSwappedSsse3<Channels, F>(row, above, bytes, out);
  });
}

const bool kHasSsse3 = __builtin_cpu_supports("ssse3");
#endif

// The plain code for bytes from .. bytes - 1 of the row (from 0 or a whole
// pixel past the first), in the stored order.
template <int Channels>
void residualsFrom(PngFilter filter, const std::uint8_t* row, const std::uint8_t* above, std::size_t from,
                   std::size_t bytes, std::uint8_t* out) {
  if (from == 0) return filterRow<Channels>(filter, row, above, bytes, out);
  // Back by one pixel, so that the plain code's first pixel (no left
  // neighbour) falls on bytes already done, which are then put back.
  const std::size_t back = from - Channels;
  std::uint8_t kept[Channels];
  for (int c = 0; c < Channels; ++c) kept[c] = out[back + c];
  filterRow<Channels>(filter, row + back, above ? above + back : nullptr, bytes - back, out + back);
  for (int c = 0; c < Channels; ++c) out[back + c] = kept[c];
}

}  // namespace

void FilterRow(PngFilter filter, const std::uint8_t* row, const std::uint8_t* above, std::int32_t width, int channels,
               std::uint8_t* out) {
  *out++ = static_cast<std::uint8_t>(filter);
  const std::size_t bytes = static_cast<std::size_t>(width) * channels;
  std::size_t done = 0;  // bytes already in PNG's order
#ifdef __SSE2__
  if (kHasSsse3 && above)
    done = channels == 3 ? residualsSwapped<3>(filter, row, above, bytes, out)
                         : residualsSwapped<4>(filter, row, above, bytes, out);
#endif
  if (done == 0) {
    channels == 3 ? filterRow<3>(filter, row, above, bytes, out) : filterRow<4>(filter, row, above, bytes, out);
    // Blue and red trade places (PNG stores red first): a pass of its own, as
    // the 3-byte groups would keep the compiler from vectorising the residuals.
    return swapBlueAndRed(out, 0, bytes, channels);
  }
  // The first pixel and the tail by the plain code.
  channels == 3 ? filterRow<3>(filter, row, above, static_cast<std::size_t>(channels), out)
                : filterRow<4>(filter, row, above, static_cast<std::size_t>(channels), out);
  swapBlueAndRed(out, 0, static_cast<std::size_t>(channels), channels);
  channels == 3 ? residualsFrom<3>(filter, row, above, done, bytes, out)
                : residualsFrom<4>(filter, row, above, done, bytes, out);
  swapBlueAndRed(out, done, bytes, channels);
}

}  // namespace vantrel::imaging
