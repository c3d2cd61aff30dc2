#include "imaging/operations/resample.h"

#include <algorithm>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imaging/operations/crop_bitmap.h"
#include "imaging/operations/scale_picture.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

std::uint8_t toByte(float v) {
  v = std::clamp(v, 0.0f, 255.0f);
  return static_cast<std::uint8_t>(v + 0.5f);
}

// The weighed sum of count source rows, n bytes each, into n floats. Built
// for AVX2 as well where the processor has it; both give the same sums, since
// each element is added up in the same order.
__attribute__((target_clones("avx2", "default"))) void addRows(const std::uint8_t* const* rows, const float* weights,
                                                                std::int32_t count, std::size_t n, float* sum) {
  {
    const std::uint8_t* from = rows[0];
    const float w = weights[0];
    for (std::size_t i = 0; i < n; ++i) sum[i] = w * static_cast<float>(from[i]);
  }
  for (std::int32_t k = 1; k < count; ++k) {
    const std::uint8_t* from = rows[k];
    const float w = weights[k];
    for (std::size_t i = 0; i < n; ++i) sum[i] += w * static_cast<float>(from[i]);
  }
}

// Colours weighed by their alpha, for a picture with transparency.
void addRowsPremultiplied(const std::uint8_t* const* rows, const float* weights, std::int32_t count, std::size_t n,
                          float* sum) {
  std::fill(sum, sum + n, 0.0f);
  for (std::int32_t k = 0; k < count; ++k) {
    const std::uint8_t* from = rows[k];
    const float w = weights[k];
    for (std::size_t i = 0; i < n; i += 4) {
      const float wa = w * static_cast<float>(from[i + 3]);
      sum[i] += wa * static_cast<float>(from[i]);
      sum[i + 1] += wa * static_cast<float>(from[i + 1]);
      sum[i + 2] += wa * static_cast<float>(from[i + 2]);
      sum[i + 3] += wa;
    }
  }
}

// Four floats per pixel, so the pass along the row handles a pixel at once.
void spreadToFour(const float* three, std::int32_t pixels, float* four) {
  for (std::int32_t x = 0; x < pixels; ++x, three += 3, four += 4) {
    four[0] = three[0];
    four[1] = three[1];
    four[2] = three[2];
    four[3] = 0.0f;
  }
}

struct Pixel {
  float v[4];
};

Pixel weighPixels(const float* from, const float* w, std::int32_t count) {
  Pixel p;
#if defined(__SSE2__)
  __m128 acc = _mm_setzero_ps();
  for (std::int32_t k = 0; k < count; ++k, from += 4) acc = _mm_add_ps(acc, _mm_mul_ps(_mm_set1_ps(w[k]), _mm_loadu_ps(from)));
  _mm_storeu_ps(p.v, acc);
#else
  p = {};
  for (std::int32_t k = 0; k < count; ++k, from += 4)
    for (int c = 0; c < 4; ++c) p.v[c] += w[k] * from[c];
#endif
  return p;
}

template <int Channels>
void filterRow(const float* sum, const FilterTaps& taps, std::uint8_t* to) {
  const std::size_t outputs = taps.first.size();
  for (std::size_t x = 0; x < outputs; ++x, to += Channels) {
    const Pixel p = weighPixels(sum + static_cast<std::size_t>(taps.first[x]) * 4,
                                &taps.weights[x * static_cast<std::size_t>(taps.stride)], taps.count[x]);
    if constexpr (Channels == 4) {
      // Back from premultiplied; alpha is in 0..255 units, the colours carry it twice.
      const float alpha = p.v[3];
      if (alpha < 1.0f / 512) {
        to[0] = to[1] = to[2] = to[3] = 0;
        continue;
      }
      const float unweigh = 1.0f / alpha;
      for (int c = 0; c < 3; ++c) to[c] = toByte(p.v[c] * unweigh);
      to[3] = toByte(alpha);
    } else {
      for (int c = 0; c < 3; ++c) to[c] = toByte(p.v[c]);
    }
  }
}

template <int Channels>
void resample(const Bitmap& source, const FilterTaps& columns, const FilterTaps& rows, Bitmap& out) {
  const std::size_t n = static_cast<std::size_t>(source.width()) * Channels;
  std::vector<float> sum(n);
  std::vector<float> four(Channels == 4 ? 0 : static_cast<std::size_t>(source.width()) * 4);
  std::vector<const std::uint8_t*> from(static_cast<std::size_t>(rows.stride));
  for (std::int32_t y = 0; y < out.height(); ++y) {
    const std::size_t k = static_cast<std::size_t>(y);
    const float* weights = &rows.weights[k * static_cast<std::size_t>(rows.stride)];
    for (std::int32_t t = 0; t < rows.count[k]; ++t) from[static_cast<std::size_t>(t)] = source.row(rows.first[k] + t);
    if constexpr (Channels == 4) {
      addRowsPremultiplied(from.data(), weights, rows.count[k], n, sum.data());
      filterRow<4>(sum.data(), columns, out.row(y));
    } else {
      addRows(from.data(), weights, rows.count[k], n, sum.data());
      spreadToFour(sum.data(), source.width(), four.data());
      filterRow<3>(four.data(), columns, out.row(y));
    }
  }
}

bool fitsIn(const ScaleGeometry& g) {
  return g.width > 0 && g.height > 0 && g.windowWidth > 0 && g.windowHeight > 0 && g.left >= 0 && g.top >= 0 &&
         g.windowWidth <= g.width - g.left && g.windowHeight <= g.height - g.top;
}

std::string sizeError(const ScaleGeometry& g) {
  return Tr("缩放后的尺寸为 ") + std::to_string(g.width) + "×" + std::to_string(g.height) + Tr(",宽和高都必须大于0");
}

}  // namespace

Result<Bitmap> ResampleBitmap(const Bitmap& source, ResizeFilter filter, const ScaleGeometry& g) {
  if (source.empty()) return Result<Bitmap>::failure(Tr("没有可缩放的图片"));
  if (!fitsIn(g)) return Result<Bitmap>::failure(sizeError(g));
  auto made = Bitmap::createForOverwrite(g.windowWidth, g.windowHeight, source.channels());
  if (!made) return made;
  const FilterTaps columns = ComputeFilterTaps(filter, source.width(), g.width, g.left, g.windowWidth);
  const FilterTaps rows = ComputeFilterTaps(filter, source.height(), g.height, g.top, g.windowHeight);
  if (source.channels() == 4) {
    resample<4>(source, columns, rows, made.value());
  } else {
    resample<3>(source, columns, rows, made.value());
  }
  return made;
}

Result<Bitmap> ResizeBitmap(const Bitmap& source, ResizeFilter filter, const ScaleGeometry& g) {
  if (filter != ResizeFilter::Nearest) return ResampleBitmap(source, filter, g);
  if (!fitsIn(g)) return Result<Bitmap>::failure(sizeError(g));
  auto scaled = ScalePicture(source, g.width, g.height);
  if (!scaled || g.wholePicture()) return scaled;
  return CropBitmap(scaled.value(), CropRect{g.left, g.top, g.windowWidth, g.windowHeight});
}

}  // namespace vantrel::imaging
