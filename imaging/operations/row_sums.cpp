/*
 * Adds up weighted source rows element by element into one output row of floats. Both
 * AddWeighedRows overloads go through addRows, which takes the AVX2 loop if the caller allows it
 * and the processor has it, and the scalar loop otherwise. The AVX2 loop leaves its last elements,
 * fewer than sixteen, to the scalar one. Results are not clamped, so negative weights can take
 * them below 0.
 */
#include "imaging/operations/row_sums.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vantrel::imaging {
namespace {

// Rows of bytes, or of 16-bit values (premultiplied colours and alpha);
// unweigh takes the sums back to 0..255 units.
template <typename Value>
void addRowsFixedScalar(const Value* const* rows, const std::int16_t* weights, std::int32_t count, std::size_t begin,
                        std::size_t n, float unweigh, float* sum) {
  for (std::size_t i = begin; i < n; ++i) {
    std::int32_t acc = 0;
    // The sum stays an exact integer until the end, so the weights must be small enough for the
    // running total to fit 32 bits.
    for (std::int32_t k = 0; k < count; ++k) acc += weights[k] * rows[k][i];
    sum[i] = static_cast<float>(acc) * unweigh;
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen values of two rows at a time: their 16-bit values interleaved and
// multiplied with the pair of weights (pmaddwd), summed in 32 bits. The same
// integer sums as the scalar loop, so both paths give the same picture.
template <typename Value>
__attribute__((target("avx2"))) void addRowsFixedAvx2(const Value* const* rows, const std::int16_t* weights,
                                                      std::int32_t count, std::size_t n, float unweigh, float* sum) {
  const __m256 scale = _mm256_set1_ps(unweigh);
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
    // Rows are taken in pairs, so an odd count would read one row pointer and one weight too many.
    for (std::int32_t k = 0; k < count; k += 2) {
      __m256i a, b;
      if constexpr (sizeof(Value) == 1) {
        a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i)));
        b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + i)));
      } else {
        a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + i));
        b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k + 1] + i));
      }
      // weights[k] sits in the low half of each 32-bit lane, as a's values do after the unpack.
      // The unsigned 16-bit casts stop sign extension: weights -1 and 3 give 0x0003FFFF, where a
      // sign-extended -1 would overwrite the 3.
      const __m256i pair = _mm256_set1_epi32(static_cast<std::int32_t>(
          static_cast<std::uint32_t>(static_cast<std::uint16_t>(weights[k + 1])) << 16 |
          static_cast<std::uint16_t>(weights[k])));
      low = _mm256_add_epi32(low, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), pair));
      high = _mm256_add_epi32(high, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), pair));
    }
    // low holds elements 0-3 and 8-11, high 4-7 and 12-15.
    const __m256i first = _mm256_permute2x128_si256(low, high, 0x20);
    const __m256i second = _mm256_permute2x128_si256(low, high, 0x31);
    _mm256_storeu_ps(sum + i, _mm256_mul_ps(_mm256_cvtepi32_ps(first), scale));
    _mm256_storeu_ps(sum + i + 8, _mm256_mul_ps(_mm256_cvtepi32_ps(second), scale));
  }
  // With n = 35 the loop above stops at i = 32 and elements 32 to 34 are made here, so no load or
  // store runs past n.
  addRowsFixedScalar(rows, weights, count, i, n, unweigh, sum);
}

bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

template <typename Value>
void addRows(const Value* const* rows, const std::int16_t* weights, std::int32_t count, std::size_t n, float unweigh,
             float* sum, bool simd) {
#if defined(__x86_64__) || defined(__i386__)
  // The AVX2 function is compiled for that instruction set whatever the rest of the build targets,
  // so the processor must be asked before the call.
  if (simd && hasAvx2()) return addRowsFixedAvx2(rows, weights, count, n, unweigh, sum);
#endif
  addRowsFixedScalar(rows, weights, count, 0, n, unweigh, sum);
}

}  // namespace

void AddWeighedRows(const std::uint8_t* const* rows, const std::int16_t* weights, std::int32_t count, std::size_t n,
                    float unweigh, float* sum, bool simd) {
  addRows(rows, weights, count, n, unweigh, sum, simd);
}

void AddWeighedRows(const std::int16_t* const* rows, const std::int16_t* weights, std::int32_t count, std::size_t n,
                    float unweigh, float* sum, bool simd) {
  addRows(rows, weights, count, n, unweigh, sum, simd);
}

}  // namespace vantrel::imaging
