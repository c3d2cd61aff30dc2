#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vantrel::imaging {

// The filter a scaled picture is resampled with. Nearest is the program's own
// nearest-neighbour rule (scale_picture.h); the others weigh neighbours by a
// kernel that is widened by the reduction factor when the picture shrinks, so
// every source pixel counts.
enum class ResizeFilter { Nearest, Bilinear, Bicubic, Lanczos3 };

// "nearest", "bilinear", "bicubic", "lanczos3" and back.
std::optional<ResizeFilter> ResizeFilterNamed(std::string_view name);
std::string_view NameOf(ResizeFilter filter);

// The kernel's value at distance x (in source pixels at scale 1) and its
// half-width: triangle 1, Catmull-Rom cubic 2, Lanczos-3 3.
double FilterKernel(ResizeFilter filter, double x);
double FilterSupport(ResizeFilter filter);

// For each kept output index along one side: the first source index it reads,
// how many it reads and their weights, which add up to 1. Output index i of a
// side scaled from sourceSize to fullSize sits at source position
// (i + 0.5) x sourceSize / fullSize; taps beyond the edges are left out and
// the rest weighed up to 1. Only outputs windowStart .. windowStart + windowSize - 1
// are described, for a picture that is cut after scaling.
struct FilterTaps {
  std::int32_t stride = 0;  // weights per output, the most any output reads
  std::vector<std::int32_t> first;
  std::vector<std::int32_t> count;
  std::vector<float> weights;  // output k's weights start at k x stride
};

FilterTaps ComputeFilterTaps(ResizeFilter filter, std::int32_t sourceSize, std::int32_t fullSize,
                             std::int32_t windowStart, std::int32_t windowSize);

}  // namespace vantrel::imaging
