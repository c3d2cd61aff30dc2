#include "imaging/operations/resample.h"

#include <algorithm>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "imaging/operations/crop_bitmap.h"
#include "imaging/operations/row_sums.h"
#include "imaging/operations/scale_picture.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

std::uint8_t toByte(float v) {
  v = std::clamp(v, 0.0f, 255.0f);
  return static_cast<std::uint8_t>(v + 0.5f);
}

// Vertical weights in fixed point: each output's add up to exactly 1 << 14,
// padded with zeros to an even count, so that rows go in pairs.
constexpr int kWeightBits = 14;
constexpr float kUnweigh = 1.0f / (1 << kWeightBits);

struct FixedTaps {
  std::int32_t stride = 0;  // even
  std::vector<std::int16_t> weights;
};

FixedTaps toFixed(const FilterTaps& taps) {
  FixedTaps fixed;
  fixed.stride = (taps.stride + 1) & ~1;
  const std::size_t outputs = taps.first.size();
  fixed.weights.assign(outputs * static_cast<std::size_t>(fixed.stride), 0);
  for (std::size_t k = 0; k < outputs; ++k) {
    const float* from = &taps.weights[k * static_cast<std::size_t>(taps.stride)];
    std::int16_t* to = &fixed.weights[k * static_cast<std::size_t>(fixed.stride)];
    std::int32_t total = 0, largest = 0;
    for (std::int32_t t = 0; t < taps.count[k]; ++t) {
      to[t] = static_cast<std::int16_t>(std::lround(from[t] * (1 << kWeightBits)));
      total += to[t];
      if (to[t] > to[largest]) largest = t;
    }
    // What rounding took from the whole goes to the largest weight.
    to[largest] = static_cast<std::int16_t>(to[largest] + (1 << kWeightBits) - total);
  }
  return fixed;
}

// A row with alpha, its colours weighed by their alpha, each value with 7
// bits below the point (at most 255 x 128, which 16 bits hold with their sign).
constexpr int kPremultipliedBits = 7;
void premultiplyRow(const std::uint8_t* from, std::size_t n, std::int16_t* to) {
  for (std::size_t i = 0; i < n; i += 4) {
    const std::uint32_t a = from[i + 3];
    for (int c = 0; c < 3; ++c)
      to[i + c] = static_cast<std::int16_t>((from[i + c] * a * (1u << kPremultipliedBits) + 127) / 255);
    to[i + 3] = static_cast<std::int16_t>(a << kPremultipliedBits);
  }
}

// Four floats per pixel, so the pass along the row handles a pixel at once.
void spreadToFourFrom(std::int32_t x, const float* three, std::int32_t pixels, float* four) {
  for (three += 3 * x, four += 4 * x; x < pixels; ++x, three += 3, four += 4) {
    four[0] = three[0];
    four[1] = three[1];
    four[2] = three[2];
    four[3] = 0.0f;
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Two pixels a step: six floats moved into place and two zeros blended in,
// while the eight floats read stay inside the row.
__attribute__((target("avx2"))) void spreadToFourAvx2(const float* three, std::int32_t pixels, float* four) {
  const __m256i places = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
  const __m256 zero = _mm256_setzero_ps();
  std::int32_t x = 0;
  for (; 3 * x + 8 <= 3 * pixels; x += 2)
    _mm256_storeu_ps(four + 4 * x,
                     _mm256_blend_ps(_mm256_permutevar8x32_ps(_mm256_loadu_ps(three + 3 * x), places), zero, 0x88));
  spreadToFourFrom(x, three, pixels, four);
}
#endif

void spreadToFour(const float* three, std::int32_t pixels, float* four, [[maybe_unused]] bool avx2) {
#if defined(__x86_64__) || defined(__i386__)
  if (avx2) return spreadToFourAvx2(three, pixels, four);
#endif
  spreadToFourFrom(0, three, pixels, four);
}

struct Pixel {
  float v[4];
};

[[gnu::always_inline]] inline Pixel weighPixels(const float* from, const float* w, std::int32_t count) {
  Pixel p;
#if defined(__SSE2__)
  // Four sums side by side, so that each add need not wait for the one before.
  __m128 a0 = _mm_setzero_ps(), a1 = _mm_setzero_ps(), a2 = _mm_setzero_ps(), a3 = _mm_setzero_ps();
  std::int32_t k = 0;
  for (; k + 4 <= count; k += 4, from += 16) {
    a0 = _mm_add_ps(a0, _mm_mul_ps(_mm_set1_ps(w[k]), _mm_loadu_ps(from)));
    a1 = _mm_add_ps(a1, _mm_mul_ps(_mm_set1_ps(w[k + 1]), _mm_loadu_ps(from + 4)));
    a2 = _mm_add_ps(a2, _mm_mul_ps(_mm_set1_ps(w[k + 2]), _mm_loadu_ps(from + 8)));
    a3 = _mm_add_ps(a3, _mm_mul_ps(_mm_set1_ps(w[k + 3]), _mm_loadu_ps(from + 12)));
  }
  for (; k < count; ++k, from += 4) a0 = _mm_add_ps(a0, _mm_mul_ps(_mm_set1_ps(w[k]), _mm_loadu_ps(from)));
  _mm_storeu_ps(p.v, _mm_add_ps(_mm_add_ps(a0, a1), _mm_add_ps(a2, a3)));
#else
  p = {};
  for (std::int32_t k = 0; k < count; ++k, from += 4)
    for (int c = 0; c < 4; ++c) p.v[c] += w[k] * from[c];
#endif
  return p;
}

template <int Channels>
[[gnu::always_inline]] inline void filterRow(const float* sum, const FilterTaps& taps, std::uint8_t* to) {
  const std::size_t outputs = taps.first.size();
  for (std::size_t x = 0; x < outputs; ++x, to += Channels) {
    const Pixel p = weighPixels(sum + static_cast<std::size_t>(taps.first[x]) * 4,
                                &taps.weights[x * static_cast<std::size_t>(taps.stride)], taps.count[x]);
    if constexpr (Channels == 4) {
      // Back from premultiplied; all four are in 0..255 units.
      const float alpha = p.v[3];
      if (alpha < 1.0f / 512) {
        to[0] = to[1] = to[2] = to[3] = 0;
        continue;
      }
      const float unweigh = 255.0f / alpha;
      for (int c = 0; c < 3; ++c) to[c] = toByte(p.v[c] * unweigh);
      to[3] = toByte(alpha);
    } else {
      for (int c = 0; c < 3; ++c) to[c] = toByte(p.v[c]);
    }
  }
}

// The pass along a row, built for x86-64-v3 (AVX2 with FMA: one broadcast
// and one fused multiply-add a tap) as well where the processor has it.
__attribute__((target_clones("arch=x86-64-v3", "default"))) void filterRow3(const float* sum, const FilterTaps& taps,
                                                                            std::uint8_t* to) {
  filterRow<3>(sum, taps, to);
}
__attribute__((target_clones("arch=x86-64-v3", "default"))) void filterRow4(const float* sum, const FilterTaps& taps,
                                                                            std::uint8_t* to) {
  filterRow<4>(sum, taps, to);
}

#if defined(__x86_64__) || defined(__i386__)
// Each weight four times over, so that two taps (two pixels of the widened
// row, eight floats) take one fused multiply-add.
std::vector<float> spreadWeights(const FilterTaps& taps) {
  std::vector<float> spread(taps.weights.size() * 4);
  for (std::size_t i = 0; i < taps.weights.size(); ++i) std::fill_n(&spread[i * 4], 4, taps.weights[i]);
  return spread;
}

__attribute__((target("avx2,fma"))) void filterRow3Avx2(const float* sum, const FilterTaps& taps,
                                                        const float* spread, std::uint8_t* to) {
  const std::size_t outputs = taps.first.size();
  // Plain arrays: a store through to may alias the vectors' own fields,
  // which would be read again at every pixel.
  const std::int32_t* firsts = taps.first.data();
  const std::int32_t* counts = taps.count.data();
  const std::size_t stride = static_cast<std::size_t>(taps.stride) * 4;
  const __m128 zero = _mm_setzero_ps(), largest = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
  for (std::size_t x = 0; x < outputs; ++x, to += 3) {
    const float* from = sum + static_cast<std::size_t>(firsts[x]) * 4;
    const float* w = spread + x * stride;
    const std::int32_t count = counts[x];
    __m256 a0 = _mm256_setzero_ps(), a1 = _mm256_setzero_ps();
    std::int32_t k = 0;
    for (; k + 4 <= count; k += 4) {
      a0 = _mm256_fmadd_ps(_mm256_loadu_ps(w + 4 * k), _mm256_loadu_ps(from + 4 * k), a0);
      a1 = _mm256_fmadd_ps(_mm256_loadu_ps(w + 4 * k + 8), _mm256_loadu_ps(from + 4 * k + 8), a1);
    }
    if (k + 2 <= count) {
      a0 = _mm256_fmadd_ps(_mm256_loadu_ps(w + 4 * k), _mm256_loadu_ps(from + 4 * k), a0);
      k += 2;
    }
    a0 = _mm256_add_ps(a0, a1);
    __m128 r = _mm_add_ps(_mm256_castps256_ps128(a0), _mm256_extractf128_ps(a0, 1));
    if (k < count) r = _mm_fmadd_ps(_mm_loadu_ps(w + 4 * k), _mm_loadu_ps(from + 4 * k), r);
    // toByte on the three at once, without a branch.
    const __m128i rounded = _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(_mm_max_ps(r, zero), largest), half));
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(rounded, rounded), rounded);
    const std::uint32_t bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(packed));
    // The fourth byte is the next pixel's, which writes over it; not past the last.
    std::memcpy(to, &bytes, x + 1 < outputs ? 4 : 3);
  }
}

bool hasAvx2AndFma() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
}
#endif

}  // namespace

RowResampler::RowResampler(ResizeFilter filter, std::int32_t sourceWidth, std::int32_t sourceHeight, int channels,
                           const ScaleGeometry& g)
    : columns_(ComputeFilterTaps(filter, sourceWidth, g.width, g.left, g.windowWidth)),
      rows_(ComputeFilterTaps(filter, sourceHeight, g.height, g.top, g.windowHeight)),
      channels_(channels),
      sourceWidth_(sourceWidth),
      height_(g.windowHeight) {
  const std::size_t n = static_cast<std::size_t>(sourceWidth) * static_cast<std::size_t>(channels);
  sum_.resize(n);
  if (channels == 3) four_.resize(static_cast<std::size_t>(sourceWidth) * 4);
  const FixedTaps fixed = toFixed(rows_);
  fixedStride_ = fixed.stride;
  fixedWeights_ = fixed.weights;
#if defined(__x86_64__) || defined(__i386__)
  if (channels == 3 && hasAvx2AndFma()) spread_ = spreadWeights(columns_);
#endif
  if (channels == 4) {
    premultiplied_.resize(static_cast<std::size_t>(fixedStride_) * n);
    held_.assign(static_cast<std::size_t>(fixedStride_), -1);
  }
}

std::vector<std::int32_t> RowResampler::neededRows() const {
  std::vector<std::int32_t> needed;
  std::int32_t next = 0;
  for (std::size_t k = 0; k < rows_.first.size(); ++k)
    for (std::int32_t y = std::max(next, rows_.first[k]); y < rows_.first[k] + rows_.count[k]; ++y) {
      needed.push_back(y);
      next = y + 1;
    }
  return needed;
}

std::int32_t RowResampler::nextSourceRow() const {
  return next_ < height_ ? rows_.first[static_cast<std::size_t>(next_)] : std::numeric_limits<std::int32_t>::max();
}

Status RowResampler::makeRows(std::int32_t available, ResampleRows& rows) {
  return channels_ == 4 ? makeRows<4>(available, rows) : makeRows<3>(available, rows);
}

template <int Channels>
Status RowResampler::makeRows(std::int32_t available, ResampleRows& rows) {
  const std::size_t n = static_cast<std::size_t>(sourceWidth_) * Channels;
  // With alpha, each source row is premultiplied once, into a ring of rows
  // that holds all that one output row reads.
  using Value = std::conditional_t<Channels == 4, std::int16_t, std::uint8_t>;
  const auto rowOf = [&](std::int32_t y) -> const Value* {
    if constexpr (Channels == 4) {
      const std::size_t slot = static_cast<std::size_t>(y) % held_.size();
      std::int16_t* to = &premultiplied_[slot * n];
      if (held_[slot] != y) {
        premultiplyRow(rows.sourceRow(y), n, to);
        held_[slot] = y;
      }
      return to;
    } else {
      return rows.sourceRow(y);
    }
  };
  const float unweigh = Channels == 4 ? kUnweigh / (1 << kPremultipliedBits) : kUnweigh;
  std::vector<const Value*> from(static_cast<std::size_t>(fixedStride_));
  for (; next_ < height_; ++next_) {
    const std::size_t k = static_cast<std::size_t>(next_);
    const std::int32_t count = rows_.count[k];
    if (rows_.first[k] + count > available) break;
    for (std::int32_t t = 0; t < count; ++t) from[static_cast<std::size_t>(t)] = rowOf(rows_.first[k] + t);
    // An odd count reads its last row once more, at weight 0.
    const std::int32_t even = (count + 1) & ~1;
    if (even > count) from[static_cast<std::size_t>(count)] = from[static_cast<std::size_t>(count) - 1];
    AddWeighedRows(from.data(), &fixedWeights_[k * static_cast<std::size_t>(fixedStride_)], even, n, unweigh, sum_.data());
    std::uint8_t* to = rows.windowRow(next_);
    if constexpr (Channels == 4) {
      filterRow4(sum_.data(), columns_, to);
    } else {
      spreadToFour(sum_.data(), sourceWidth_, four_.data(), !spread_.empty());
#if defined(__x86_64__) || defined(__i386__)
      if (!spread_.empty()) filterRow3Avx2(four_.data(), columns_, spread_.data(), to);
      else
#endif
        filterRow3(four_.data(), columns_, to);
    }
    if (Status made = rows.madeRow(next_); !made) return made;
  }
  return {};
}

namespace {

// The whole picture: every source row at hand, each window row written in place.
class WholePictureRows final : public ResampleRows {
 public:
  WholePictureRows(const Bitmap& source, Bitmap& out) : source_(source), out_(out) {}
  const std::uint8_t* sourceRow(std::int32_t y) override { return source_.row(y); }
  std::uint8_t* windowRow(std::int32_t y) override { return out_.row(y); }
  Status madeRow(std::int32_t) override { return {}; }

 private:
  const Bitmap& source_;
  Bitmap& out_;
};

std::string sizeError(const ScaleGeometry& g) {
  return Tr("缩放后的尺寸为 ") + std::to_string(g.width) + "×" + std::to_string(g.height) + Tr(",宽和高都必须大于0");
}

}  // namespace

Result<Bitmap> ResampleBitmap(const Bitmap& source, ResizeFilter filter, const ScaleGeometry& g) {
  if (source.empty()) return Result<Bitmap>::failure(Tr("没有可缩放的图片"));
  if (!g.fits()) return Result<Bitmap>::failure(sizeError(g));
  auto made = Bitmap::createForOverwrite(g.windowWidth, g.windowHeight, source.channels());
  if (!made) return made;
  RowResampler resampler(filter, source.width(), source.height(), source.channels(), g);
  WholePictureRows rows(source, made.value());
  (void)resampler.makeRows(source.height(), rows);  // the whole picture's rows fail nothing
  return made;
}

Result<Bitmap> ResizeBitmap(const Bitmap& source, ResizeFilter filter, const ScaleGeometry& g) {
  if (filter != ResizeFilter::Nearest) return ResampleBitmap(source, filter, g);
  if (!g.fits()) return Result<Bitmap>::failure(sizeError(g));
  auto scaled = ScalePicture(source, g.width, g.height);
  if (!scaled || g.wholePicture()) return scaled;
  return CropBitmap(scaled.value(), CropRect{g.left, g.top, g.windowWidth, g.windowHeight});
}

}  // namespace vantrel::imaging
