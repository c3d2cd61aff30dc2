#include "imaging/formats/png/png_paeth_avx2.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace vantrel::imaging {
namespace {

// Paeth's choice as the SSE2 code makes it (png_unfilter.cpp): with u = b - c,
// a is kept unless low < a < high, and then b if a > bound (c if not), the
// two swapped where u < 0. Everything but the comparisons with a comes from
// the row above and the filtered bytes, so it is worked out first, four
// pixels at a time in 16-bit lanes; the pass along the row that follows has
// only the comparisons and two blends from one pixel to the next.
constexpr std::size_t kChunk = 128;  // pixels per round of the two passes

struct Chunk {
  alignas(32) std::uint64_t low[kChunk], high[kChunk], bound[kChunk], ifAbove[kChunk], ifNot[kChunk], x[kChunk];
};

// Four pixels' bytes, each widened to four 16-bit lanes (with 3 bytes a
// pixel, the fourth lane is zero). Reads 16 bytes from p.
template <int Bpp>
__attribute__((target("avx2"))) inline __m256i fourPixels(const std::uint8_t* p) {
  const __m128i spread = Bpp == 3 ? _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1)
                                  : _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm256_cvtepu8_epi16(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), spread));
}

// Pixels first .. first + 3 into the chunk at slot: b the pixel above, c the
// one above-left (zero left of the row), x the filtered one.
template <int Bpp>
__attribute__((target("avx2"))) inline void prepare(const std::uint8_t* in, const std::uint8_t* prior,
                                                    std::size_t bytes, std::size_t first, Chunk& chunk,
                                                    std::size_t slot) {
  const std::size_t at = first * Bpp;
  if (at >= bytes) return;  // past the row's end: the slot is never read
  __m256i b, c, x;
  if (first > 0 && at + 16 <= bytes) {
    b = fourPixels<Bpp>(prior + at);
    c = fourPixels<Bpp>(prior + at - Bpp);
    x = fourPixels<Bpp>(in + at);
  } else {
    // At either end of the row: through zeroed copies, so nothing outside it is read.
    std::uint8_t above[16 + 4] = {}, filtered[16] = {};
    const std::size_t from = first > 0 ? at - Bpp : 0, to = std::min(bytes, at + 16);
    std::memcpy(above + (first > 0 ? 0 : Bpp), prior + from, to - from);
    std::memcpy(filtered, in + at, to - at);
    b = fourPixels<Bpp>(above + Bpp);
    c = fourPixels<Bpp>(above);
    x = fourPixels<Bpp>(filtered);
  }
  const __m256i zero = _mm256_setzero_si256();
  const __m256i u = _mm256_sub_epi16(b, c);
  const __m256i minus2u = _mm256_sub_epi16(zero, _mm256_add_epi16(u, u));
  const __m256i uNegative = _mm256_cmpgt_epi16(zero, u);
  const __m256i threeCMinusB = _mm256_sub_epi16(_mm256_add_epi16(c, _mm256_add_epi16(c, c)), b);
  const __m256i bound =
      _mm256_srai_epi16(_mm256_sub_epi16(_mm256_sub_epi16(threeCMinusB, _mm256_set1_epi16(1)), uNegative), 1);
  // Byte-wise sums: the high bytes of the lanes are zero and stay so.
  const __m256i plusB = _mm256_add_epi8(b, x), plusC = _mm256_add_epi8(c, x);
  auto to = [&](std::uint64_t* array) { return reinterpret_cast<__m256i*>(array + slot); };
  _mm256_store_si256(to(chunk.low), _mm256_add_epi16(_mm256_min_epi16(u, minus2u), c));
  _mm256_store_si256(to(chunk.high), _mm256_add_epi16(_mm256_max_epi16(u, minus2u), c));
  _mm256_store_si256(to(chunk.bound), bound);
  _mm256_store_si256(to(chunk.ifAbove), _mm256_blendv_epi8(plusB, plusC, uNegative));
  _mm256_store_si256(to(chunk.ifNot), _mm256_blendv_epi8(plusC, plusB, uNegative));
  _mm256_store_si256(to(chunk.x), x);
}

__attribute__((target("avx2"))) inline __m128i load8(const std::uint64_t* p) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

template <int Bpp>
__attribute__((target("avx2"))) void unfilterPaeth(const std::uint8_t* in, const std::uint8_t* prior,
                                                   std::uint8_t* out, std::size_t bytes) {
  const std::size_t pixels = bytes / Bpp;
  Chunk chunk;
  __m128i a = _mm_setzero_si128();
  for (std::size_t start = 0; start < pixels; start += kChunk) {
    const std::size_t n = std::min(kChunk, pixels - start);
    for (std::size_t j = 0; j < n; j += 4) prepare<Bpp>(in, prior, bytes, start + j, chunk, j);
    for (std::size_t j = 0; j < n; ++j) {
      const __m128i notA = _mm_and_si128(_mm_cmpgt_epi16(a, load8(chunk.low + j)), _mm_cmpgt_epi16(load8(chunk.high + j), a));
      const __m128i bOrC =
          _mm_blendv_epi8(load8(chunk.ifNot + j), load8(chunk.ifAbove + j), _mm_cmpgt_epi16(a, load8(chunk.bound + j)));
      a = _mm_blendv_epi8(_mm_add_epi8(a, load8(chunk.x + j)), bOrC, notA);
      const auto raw = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(a, a)));
      // With 3 bytes a pixel, four are written but for the last pixel: the
      // fourth belongs to the next pixel, which writes it again.
      if (start + j + 1 < pixels)
        std::memcpy(out + (start + j) * Bpp, &raw, 4);
      else
        std::memcpy(out + (start + j) * Bpp, &raw, Bpp);
    }
  }
}

}  // namespace

void UnfilterPaethAvx2(const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out, std::size_t bytes,
                       int bpp) {
  bpp == 3 ? unfilterPaeth<3>(in, prior, out, bytes) : unfilterPaeth<4>(in, prior, out, bytes);
}

}  // namespace vantrel::imaging
