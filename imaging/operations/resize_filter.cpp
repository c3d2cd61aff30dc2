/*
 * Converts filters to and from their names, and turns a filter and a pair of sizes into a table of
 * weights for one side of a picture. ComputeFilterTaps asks FilterSupport how far the kernel
 * reaches, samples FilterKernel at the source pixel centres within that reach, and divides by
 * their sum. A new filter needs a case in each switch and an entry in the list ResizeFilterNamed
 * tries.
 */
#include "imaging/operations/resize_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::imaging {
namespace {

double sinc(double x) {
  // The limit at 0, where the division below would give NaN and spoil the whole sum of weights.
  if (x == 0.0) return 1.0;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

}  // namespace

std::optional<ResizeFilter> ResizeFilterNamed(std::string_view name) {
  for (ResizeFilter f : {ResizeFilter::Nearest, ResizeFilter::Bilinear, ResizeFilter::Bicubic, ResizeFilter::Lanczos3})
    if (NameOf(f) == name) return f;
  return std::nullopt;
}

std::string_view NameOf(ResizeFilter filter) {
  switch (filter) {
    case ResizeFilter::Nearest: return "nearest";
    case ResizeFilter::Bilinear: return "bilinear";
    case ResizeFilter::Bicubic: return "bicubic";
    case ResizeFilter::Lanczos3: return "lanczos3";
  }
  return "nearest";
}

double FilterSupport(ResizeFilter filter) {
  switch (filter) {
    case ResizeFilter::Nearest: return 0.5;
    case ResizeFilter::Bilinear: return 1.0;
    case ResizeFilter::Bicubic: return 2.0;
    case ResizeFilter::Lanczos3: return 3.0;
  }
  return 1.0;
}

double FilterKernel(ResizeFilter filter, double x) {
  x = std::fabs(x);
  switch (filter) {
    case ResizeFilter::Nearest: return x <= 0.5 ? 1.0 : 0.0;
    case ResizeFilter::Bilinear: return x < 1.0 ? 1.0 - x : 0.0;
    case ResizeFilter::Bicubic: {
      // Catmull-Rom (a = -0.5): sharp without visible ringing.
      constexpr double a = -0.5;
      // Both pieces reach 0 at x = 1, so the curve has no step there. Beyond it the weights are
      // negative: x = 1.5 gives -0.0625.
      if (x < 1.0) return ((a + 2) * x - (a + 3)) * x * x + 1;
      if (x < 2.0) return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
      return 0.0;
    }
    case ResizeFilter::Lanczos3: return x < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
  }
  return 0.0;
}

FilterTaps ComputeFilterTaps(ResizeFilter filter, std::int32_t sourceSize, std::int32_t fullSize,
                             std::int32_t windowStart, std::int32_t windowSize) {
  FilterTaps taps;
  if (sourceSize <= 0 || fullSize <= 0 || windowSize <= 0) return taps;
  const double scale = static_cast<double>(fullSize) / sourceSize;
  // Shrinking widens the kernel so that it averages over every source pixel.
  const double stretch = scale < 1.0 ? 1.0 / scale : 1.0;
  const double support = FilterSupport(filter) * stretch;
  // Room for the widest span: halving with Bilinear gives stretch 2, support 2 and stride 5.
  taps.stride = static_cast<std::int32_t>(std::ceil(support)) * 2 + 1;
  taps.first.resize(static_cast<std::size_t>(windowSize));
  taps.count.resize(static_cast<std::size_t>(windowSize));
  taps.weights.assign(static_cast<std::size_t>(windowSize) * static_cast<std::size_t>(taps.stride), 0.0f);
  std::vector<double> raw(static_cast<std::size_t>(taps.stride));
  for (std::int32_t k = 0; k < windowSize; ++k) {
    // Counting from windowStart gives a cut window the weights its outputs have in the full
    // picture. Halving with Bilinear, output 0 has centre 1.0, so pixels 0 to 2 weigh 0.75, 0.75
    // and 0.25, which become 3/7, 3/7 and 1/7.
    const double centre = (windowStart + k + 0.5) / scale;
    std::int32_t begin = static_cast<std::int32_t>(std::floor(centre - support));
    std::int32_t end = static_cast<std::int32_t>(std::ceil(centre + support));
    begin = std::max(begin, 0);
    end = std::min({end, sourceSize, begin + taps.stride});
    double sum = 0.0;
    for (std::int32_t j = begin; j < end; ++j) {
      const double w = FilterKernel(filter, (j + 0.5 - centre) / stretch);
      raw[static_cast<std::size_t>(j - begin)] = w;
      sum += w;
    }
    // Drop the zero weights at both ends, so the inner loops read no more than they need.
    while (begin < end && raw[0] == 0.0) {
      // begin moves with the rotation, so raw[0] stays the weight of source pixel begin.
      std::rotate(raw.begin(), raw.begin() + 1, raw.end());
      ++begin;
    }
    while (end > begin && raw[static_cast<std::size_t>(end - begin - 1)] == 0.0) --end;
    if (end <= begin || sum == 0.0) {
      // Cannot happen for these kernels; the nearest pixel keeps the result defined.
      begin = std::clamp(static_cast<std::int32_t>(centre), 0, sourceSize - 1);
      end = begin + 1;
      raw[0] = sum = 1.0;
    }
    taps.first[static_cast<std::size_t>(k)] = begin;
    taps.count[static_cast<std::size_t>(k)] = end - begin;
    float* w = &taps.weights[static_cast<std::size_t>(k) * static_cast<std::size_t>(taps.stride)];
    // Dividing by the sum of the taps kept makes up for those cut off at the edges, so a flat area
    // keeps its brightness there.
    for (std::int32_t j = 0; j < end - begin; ++j) w[j] = static_cast<float>(raw[static_cast<std::size_t>(j)] / sum);
  }
  return taps;
}

}  // namespace vantrel::imaging
