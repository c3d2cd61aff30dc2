/*
 * Turns a size request and a source size into the size to resize to and the window to keep from
 * it. PlanScale first drops unusable input, then decides which side sets the scale; uniform gives
 * that side its target and derives the other with ratioOf. Sides computed from a percentage or
 * ratio pass through side, so they stay from 1 to the 32-bit maximum. No state is kept between
 * calls.
 */
#include "imaging/operations/scale_size.h"

#include <algorithm>

namespace vantrel::imaging {
namespace {

constexpr std::int64_t kLargestSide = 2147483647;

// The lower bound matters for thin pictures: 10000 x 3 scaled to width 100 gives 3 * 100 / 10000 =
// 0, raised here to 1.
std::int32_t side(std::int64_t value) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 1, kLargestSide)); }

// side x percent / 100 in floating point, multiplication first, truncated.
std::int32_t percentOf(std::int32_t length, std::int32_t percent) {
  const double scaled = static_cast<double>(length) * percent / 100;
  return side(static_cast<std::int64_t>(std::min(scaled, static_cast<double>(kLargestSide))));
}

// length x numerator / denominator, truncated, in exact integers.
std::int32_t ratioOf(std::int32_t length, std::int32_t numerator, std::int32_t denominator) {
  // Widened before multiplying, as two 32-bit sides can overflow 32 bits. 4000 x 3000 at width
  // 1000 gives 3000 * 1000 / 4000 = 750.
  return side(static_cast<std::int64_t>(length) * numerator / denominator);
}

ScaleGeometry whole(std::int32_t width, std::int32_t height) { return {width, height, 0, 0, width, height}; }

// The source scaled by numerator / denominator on both sides; the side whose
// ratio it is gets exactly its target.
ScaleGeometry uniform(std::int32_t sw, std::int32_t sh, bool byWidth, std::int32_t target) {
  return byWidth ? whole(side(target), ratioOf(sh, target, sw)) : whole(ratioOf(sw, target, sh), side(target));
}

}  // namespace

bool IsValidSizeRequest(const SizeRequest& r) {
  switch (r.mode) {
    case SizeMode::Percent: return r.percent > 0;
    case SizeMode::Exact:
    case SizeMode::Fit:
    case SizeMode::Fill: return r.width > 0 && r.height > 0;
    case SizeMode::LongEdge:
    case SizeMode::ShortEdge: return r.edge > 0;
  }
  return false;
}

ScaleGeometry PlanScale(const SizeRequest& r, std::int32_t sw, std::int32_t sh) {
  // The empty geometry has zero sides, so its fits() is false; the checks also keep zero divisors
  // out of ratioOf.
  if (sw <= 0 || sh <= 0 || !IsValidSizeRequest(r)) return {};
  // Fit and Fill compare width / sw with height / sh as width x sh against height x sw.
  const std::int64_t widthRatio = static_cast<std::int64_t>(r.width) * sh;
  const std::int64_t heightRatio = static_cast<std::int64_t>(r.height) * sw;
  switch (r.mode) {
    case SizeMode::Percent:
      if (r.shrinkOnly && r.percent >= 100) return whole(sw, sh);
      return whole(percentOf(sw, r.percent), percentOf(sh, r.percent));
    case SizeMode::Exact:
      if (r.shrinkOnly) return whole(std::min(sw, r.width), std::min(sh, r.height));
      return whole(r.width, r.height);
    case SizeMode::Fit: {
      // The smaller ratio sets the scale, so the other side stays within the box. 4000 x 3000 in
      // 1000 x 1000 compares 3,000,000 with 4,000,000, goes by width and gives 1000 x 750.
      const bool byWidth = widthRatio <= heightRatio;
      if (r.shrinkOnly && (byWidth ? r.width >= sw : r.height >= sh)) return whole(sw, sh);
      return uniform(sw, sh, byWidth, byWidth ? r.width : r.height);
    }
    case SizeMode::Fill: {
      // The larger ratio sets the scale here: the same source and box go by height, giving 1333 x
      // 1000 with left = 333 / 2 = 166.
      const bool byWidth = widthRatio >= heightRatio;
      ScaleGeometry g = (r.shrinkOnly && (byWidth ? r.width >= sw : r.height >= sh))
                            ? whole(sw, sh)
                            : uniform(sw, sh, byWidth, byWidth ? r.width : r.height);
      // With shrinkOnly the resized picture can be smaller than the box on one side, so the window
      // is limited to what exists.
      g.windowWidth = std::min(g.width, r.width);
      g.windowHeight = std::min(g.height, r.height);
      g.left = (g.width - g.windowWidth) / 2;
      g.top = (g.height - g.windowHeight) / 2;
      return g;
    }
    case SizeMode::LongEdge:
    case SizeMode::ShortEdge: {
      // True for LongEdge on a landscape source and for ShortEdge on a portrait one. A square
      // counts as landscape.
      const bool byWidth = (r.mode == SizeMode::LongEdge) == (sw >= sh);
      if (r.shrinkOnly && r.edge >= (byWidth ? sw : sh)) return whole(sw, sh);
      return uniform(sw, sh, byWidth, r.edge);
    }
  }
  return {};
}

}  // namespace vantrel::imaging
