#include "imaging/formats/png/png_unfilter.h"
#include "imaging/formats/png/png_paeth_avx2.h"

#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vantrel::imaging {
namespace {

enum : int { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

inline std::uint8_t paethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Up has no dependency along the row: a plain loop the compiler vectorises.
void unfilterUp(const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
}

#ifdef __SSE2__
// Sub, Average and Paeth depend on the pixel to the left, so a row is worked
// one pixel at a time with the pixel's bytes side by side in one register;
// what does not depend on the left pixel is kept off that chain.

inline __m128i load4(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return _mm_cvtsi32_si128(static_cast<int>(v));
}

inline void store4(std::uint8_t* p, __m128i pixel) {
  const auto v = static_cast<std::uint32_t>(_mm_cvtsi128_si32(pixel));
  std::memcpy(p, &v, 4);
}

// step(filtered, above) gives the raw pixel from the filtered one and the
// pixel above. With 3 bytes a pixel, all but the last pixel are read and
// written 4 bytes at a time: the extra byte read belongs to the next pixel,
// and the extra byte written is written again with the next pixel.
template <int Bpp, class Step>
inline void eachPixel(const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out, std::size_t bytes,
                      Step step) {
  if (bytes == 0) return;
  const std::size_t last = bytes - Bpp;
  for (std::size_t at = 0; at < last; at += Bpp) store4(out + at, step(load4(in + at), load4(prior + at)));
  std::uint8_t x[4] = {}, b[4] = {}, raw[4];
  std::memcpy(x, in + last, Bpp);
  std::memcpy(b, prior + last, Bpp);
  store4(raw, step(load4(x), load4(b)));
  std::memcpy(out + last, raw, Bpp);
}

template <int Bpp>
void unfilterSub(const std::uint8_t* in, std::uint8_t* out, std::size_t bytes) {
  __m128i left = _mm_setzero_si128();
  eachPixel<Bpp>(in, in, out, bytes, [&](__m128i x, __m128i) { return left = _mm_add_epi8(left, x); });
}

// floor((a + b) / 2) is ~avg(~a, ~b), where avg rounds up as pavgb does. So
// the complement of the raw pixel is avg(~left, ~above) - filtered: two
// instructions from one pixel to the next.
template <int Bpp>
void unfilterAverage(const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out, std::size_t bytes) {
  const __m128i ones = _mm_set1_epi8(-1);
  __m128i notLeft = ones;
  eachPixel<Bpp>(in, prior, out, bytes, [&](__m128i x, __m128i b) {
    notLeft = _mm_sub_epi8(_mm_avg_epu8(notLeft, _mm_xor_si128(b, ones)), x);
    return _mm_xor_si128(notLeft, ones);
  });
}

// mask ? ifSet : ifClear, lane by lane.
inline __m128i select(__m128i mask, __m128i ifSet, __m128i ifClear) {
  return _mm_xor_si128(ifClear, _mm_and_si128(mask, _mm_xor_si128(ifSet, ifClear)));
}

// Paeth's choice, with u = b - c and v = a - c: pa = |u|, pb = |v|, pc = |u + v|;
// a wins ties, then b. Worked out, a is chosen unless v lies strictly between
// min(u, -2u) and max(u, -2u), and then b unless u(2v + u) < 0. Both are
// comparisons of a with bounds that come from the row above alone, so from
// one pixel to the next there are only the comparisons and the choice
// among the three sums, made beforehand. 16-bit lanes.
template <int Bpp>
void unfilterPaeth(const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out, std::size_t bytes) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lowByte = _mm_set1_epi16(0xFF);
  const __m128i one = _mm_set1_epi16(1);
  __m128i a = zero, c = zero;
  eachPixel<Bpp>(in, prior, out, bytes, [&](__m128i x8, __m128i b8) {
    const __m128i b = _mm_unpacklo_epi8(b8, zero);
    const __m128i x = _mm_unpacklo_epi8(x8, zero);
    const __m128i u = _mm_sub_epi16(b, c);
    const __m128i minus2u = _mm_sub_epi16(zero, _mm_add_epi16(u, u));
    const __m128i low = _mm_add_epi16(_mm_min_epi16(u, minus2u), c);
    const __m128i high = _mm_add_epi16(_mm_max_epi16(u, minus2u), c);
    // b rather than c: 2a >= 3c - b when u > 0, 2a <= 3c - b when u < 0.
    const __m128i uNegative = _mm_cmpgt_epi16(zero, u);
    const __m128i threeCMinusB = _mm_sub_epi16(_mm_add_epi16(c, _mm_add_epi16(c, c)), b);
    const __m128i bound = _mm_srai_epi16(_mm_sub_epi16(_mm_sub_epi16(threeCMinusB, one), uNegative), 1);
    const __m128i plusB = _mm_and_si128(_mm_add_epi16(b, x), lowByte);
    const __m128i plusC = _mm_and_si128(_mm_add_epi16(c, x), lowByte);
    const __m128i plusA = _mm_and_si128(_mm_add_epi16(a, x), lowByte);
    const __m128i notA = _mm_and_si128(_mm_cmpgt_epi16(a, low), _mm_cmpgt_epi16(high, a));
    const __m128i bNotC = _mm_xor_si128(_mm_cmpgt_epi16(a, bound), uNegative);
    a = select(notA, select(bNotC, plusB, plusC), plusA);
    c = b;
    return _mm_packus_epi16(a, a);
  });
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");

template <int Bpp>
void unfilterVector(int filter, const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out,
                    std::size_t bytes) {
  switch (filter) {
    case kSub: return unfilterSub<Bpp>(in, out, bytes);
    case kUp: return unfilterUp(in, prior, out, bytes);
    case kAverage: return unfilterAverage<Bpp>(in, prior, out, bytes);
    case kPaeth: return unfilterPaeth<Bpp>(in, prior, out, bytes);
    default: std::memcpy(out, in, bytes);
  }
}
#endif

}  // namespace

void UnfilterRowScalar(int filter, const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out,
                       std::size_t bytes, int bpp) {
  const std::size_t first = bytes < static_cast<std::size_t>(bpp) ? bytes : static_cast<std::size_t>(bpp);
  switch (filter) {
    case kSub:
      for (std::size_t i = 0; i < first; ++i) out[i] = in[i];
      for (std::size_t i = first; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(in[i] + out[i - bpp]);
      return;
    case kUp: return unfilterUp(in, prior, out, bytes);
    case kAverage:
      for (std::size_t i = 0; i < first; ++i) out[i] = static_cast<std::uint8_t>(in[i] + (prior[i] >> 1));
      for (std::size_t i = first; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] + ((out[i - bpp] + prior[i]) >> 1));
      return;
    case kPaeth:
      // With nothing to the left, the predictor is the byte above.
      for (std::size_t i = 0; i < first; ++i) out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
      for (std::size_t i = first; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] + paethPredictor(out[i - bpp], prior[i], prior[i - bpp]));
      return;
    default: std::memcpy(out, in, bytes);
  }
}

void UnfilterRowWith(UnfilterCode code, int filter, const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out,
                     std::size_t bytes, int bpp) {
#ifdef __SSE2__
  if (code != UnfilterCode::Scalar && (bpp == 3 || bpp == 4)) {
    if (filter == kPaeth && code == UnfilterCode::Avx2 && kHasAvx2) return UnfilterPaethAvx2(in, prior, out, bytes, bpp);
    return bpp == 3 ? unfilterVector<3>(filter, in, prior, out, bytes) : unfilterVector<4>(filter, in, prior, out, bytes);
  }
#endif
  UnfilterRowScalar(filter, in, prior, out, bytes, bpp);
}

void UnfilterRow(int filter, const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out, std::size_t bytes,
                 int bpp) {
  UnfilterRowWith(UnfilterCode::Avx2, filter, in, prior, out, bytes, bpp);
}

}  // namespace vantrel::imaging
