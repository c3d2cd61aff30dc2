#pragma once
#include <cstddef>
#include <cstdint>

namespace vantrel::imaging {

// The pass down the columns of a resize: sum[i] = unweigh x the sum over k of
// weights[k] x rows[k][i], for i below n, in 32-bit integers. count is even
// (a last weight of 0 pads an odd one). Rows of bytes, or of 16-bit values.
// With simd, AVX2 where the processor has it; the scalar loop gives the same
// sums, which simd = false asks for.
void AddWeighedRows(const std::uint8_t* const* rows, const std::int16_t* weights, std::int32_t count, std::size_t n,
                    float unweigh, float* sum, bool simd = true);
void AddWeighedRows(const std::int16_t* const* rows, const std::int16_t* weights, std::int32_t count, std::size_t n,
                    float unweigh, float* sum, bool simd = true);

}  // namespace vantrel::imaging
