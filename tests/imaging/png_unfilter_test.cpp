#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/formats/png/png_unfilter.h"

namespace vantrel::imaging {
namespace {

using Row = std::vector<std::uint8_t>;

Row Noise(std::size_t bytes, std::uint32_t seed) {
  Row row(bytes);
  for (auto& b : row) b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  return row;
}

// Both vector variants: SSE2, and AVX2 for Paeth (run where the processor
// has it; elsewhere it is SSE2 again).
constexpr UnfilterCode kVectorCodes[] = {UnfilterCode::Sse2, UnfilterCode::Avx2};

// The vector code works a pixel at a time and treats the last pixel apart
// (AVX2's Paeth: groups of four pixels, rounds of 128); every width from 1 up
// to past two rounds catches a slip at either end, and rows of extremes and
// of equal bytes hit the Paeth ties and the Average rounding.
TEST(PngUnfilter, VectorRowsMatchTheByteByByteReference) {
  for (const UnfilterCode code : kVectorCodes)
  for (int bpp = 1; bpp <= 4; ++bpp)
    for (int filter = 0; filter < kPngFilterTypes; ++filter)
      for (std::size_t width = 1; width <= 300; width += width < 40 ? 1 : 37) {
        const std::size_t bytes = width * static_cast<std::size_t>(bpp);
        const std::uint32_t seed = static_cast<std::uint32_t>(bpp * 1000 + filter * 100 + width);
        const std::vector<std::pair<Row, Row>> cases = {
            {Noise(bytes, seed), Noise(bytes, seed + 7)},
            {Row(bytes, 0), Row(bytes, 0)},
            {Row(bytes, 255), Row(bytes, 255)},
            {Noise(bytes, seed), Row(bytes, 128)},
            {Row(bytes, 1), Noise(bytes, seed + 3)},
        };
        for (std::size_t k = 0; k < cases.size(); ++k) {
          SCOPED_TRACE("code " + std::to_string(static_cast<int>(code)) + " bpp " + std::to_string(bpp) + " filter " + std::to_string(filter) + " width " +
                       std::to_string(width) + " case " + std::to_string(k));
          const auto& [in, prior] = cases[k];
          // A guard byte after each output row catches a write past its end.
          Row expected(bytes + 1, 0xA5), got(bytes + 1, 0xA5);
          UnfilterRowScalar(filter, in.data(), prior.data(), expected.data(), bytes, bpp);
          UnfilterRowWith(code, filter, in.data(), prior.data(), got.data(), bytes, bpp);
          ASSERT_EQ(got, expected);
        }
      }
}

// Paeth as the PNG format defines it, for filtering rows here.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The vector Paeth derives its choice from bounds; every one of the 2^24
// (left, above, above-left) triples goes through it once, in each channel
// position of 3- and 4-byte pixels.
TEST(PngUnfilter, VectorPaethIsRightForEveryTriple) {
  for (const UnfilterCode code : kVectorCodes)
  for (int bpp : {3, 4}) {
    SCOPED_TRACE("code " + std::to_string(static_cast<int>(code)) + " bpp " + std::to_string(bpp));
    constexpr std::size_t kPairs = 2048;  // per row: pixel 2j holds a and c, 2j+1 holds b
    const std::size_t bytes = 2 * kPairs * bpp;
    Row raw(bytes), prior(bytes), filtered(bytes), got(bytes);
    std::uint32_t triple = 0;
    const std::uint64_t total = std::uint64_t{1} << 24;
    while (triple < total) {
      for (std::size_t j = 0; j < kPairs; ++j)
        for (int k = 0; k < bpp; ++k) {
          const std::uint32_t t = triple < total ? triple++ : 0;
          const std::size_t first = 2 * j * bpp + k, second = first + bpp;
          raw[first] = static_cast<std::uint8_t>(t >> 16);
          prior[first] = static_cast<std::uint8_t>(t);
          prior[second] = static_cast<std::uint8_t>(t >> 8);
          raw[second] = static_cast<std::uint8_t>(t * 7);
        }
      for (std::size_t i = 0; i < bytes; ++i) {
        const int a = i >= static_cast<std::size_t>(bpp) ? raw[i - bpp] : 0;
        const int c = i >= static_cast<std::size_t>(bpp) ? prior[i - bpp] : 0;
        filtered[i] = static_cast<std::uint8_t>(raw[i] - Paeth(a, prior[i], c));
      }
      UnfilterRowWith(code, 4, filtered.data(), prior.data(), got.data(), bytes, bpp);
      ASSERT_EQ(got, raw) << "around triple " << triple;
    }
  }
}

// The reference itself, against values worked by hand (3 bytes a pixel).
TEST(PngUnfilter, ReferenceFollowsThePngFilters) {
  const Row in = {10, 20, 30, 1, 2, 3};
  const Row prior = {100, 150, 200, 95, 60, 165};
  const struct {
    int filter;
    Row raw;
  } cases[] = {
      {0, {10, 20, 30, 1, 2, 3}},
      {1, {10, 20, 30, 11, 22, 33}},
      {2, {110, 170, 230, 96, 62, 168}},
      // Rounded down: (60 + 95) / 2 = 77, (95 + 60) / 2 = 77, (130 + 165) / 2 = 147.
      {3, {60, 95, 130, 78, 79, 150}},
      // Nothing to the left: b. Then left 110, 170, 230 against above-left 100,
      // 150, 200: the predictors are a (110), b (60) and c (200) in turn.
      {4, {110, 170, 230, 111, 62, 203}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    Row out(in.size());
    UnfilterRowScalar(c.filter, in.data(), prior.data(), out.data(), in.size(), 3);
    EXPECT_EQ(out, c.raw);
  }
}

}  // namespace
}  // namespace vantrel::imaging
