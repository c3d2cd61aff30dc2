/*
 * Runs AddWeighedRows twice on the same random rows and weights, once with its last argument true
 * for the vector path and once with false for the scalar loop. The two outputs must match exactly,
 * and the scalar one is also held against a plain 64-bit integer sum, so a mistake shared by both
 * paths still shows.
 */
#include "imaging/operations/row_sums.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vantrel::imaging {
namespace {

// The vector path and the scalar loop give the same sums, for bytes and for
// 16-bit values, whole blocks of sixteen and the tails after them.
template <typename Value>
void CompareBothPaths(int most) {
  std::mt19937 random(7);
  // Below, at and just past one block of sixteen, then longer rows with tails: 100 is 6 blocks and
  // 4 values, 639 is 39 blocks and 15.
  for (std::size_t n : {1u, 15u, 16u, 17u, 100u, 639u}) {
    for (std::int32_t count : {2, 4, 8}) {
      SCOPED_TRACE(::testing::Message() << n << " values, " << count << " rows");
      std::vector<std::vector<Value>> rows(static_cast<std::size_t>(count), std::vector<Value>(n));
      std::vector<const Value*> pointers;
      for (auto& row : rows) {
        for (Value& v : row) v = static_cast<Value>(std::uniform_int_distribution<int>(0, most)(random));
        pointers.push_back(row.data());
      }
      std::vector<std::int16_t> weights(static_cast<std::size_t>(count));
      // Even the largest sum, 8 rows x 6000 x 32640 = 1,566,720,000, stays within 32 bits.
      for (std::int16_t& w : weights) w = static_cast<std::int16_t>(std::uniform_int_distribution<int>(-2000, 6000)(random));
      const float unweigh = 1.0f / 16384;
      std::vector<float> vector(n), scalar(n);
      AddWeighedRows(pointers.data(), weights.data(), count, n, unweigh, vector.data(), true);
      AddWeighedRows(pointers.data(), weights.data(), count, n, unweigh, scalar.data(), false);
      for (std::size_t i = 0; i < n; ++i) {
        std::int64_t expected = 0;
        for (std::int32_t k = 0; k < count; ++k) expected += weights[static_cast<std::size_t>(k)] * rows[static_cast<std::size_t>(k)][i];
        ASSERT_EQ(vector[i], scalar[i]) << i;
        ASSERT_FLOAT_EQ(scalar[i], static_cast<float>(expected) * unweigh) << i;
      }
    }
  }
}

TEST(AddWeighedRows, TheVectorPathAndTheScalarLoopGiveTheSameSums) {
  CompareBothPaths<std::uint8_t>(255);
  // 255 * 128 = 32640, still below the 16-bit maximum of 32767.
  CompareBothPaths<std::int16_t>(255 * 128);
}

}  // namespace
}  // namespace vantrel::imaging
