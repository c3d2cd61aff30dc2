#pragma once
#include <cstdint>

namespace vantrel::imaging {

// How the size of a scaled picture is chosen.
enum class SizeMode {
  Percent,    // both sides by percent
  Exact,      // width x height, the ratio not kept
  Fit,        // within width x height, the ratio kept
  Fill,       // covers width x height, the ratio kept, the centre cut out
  LongEdge,   // the longer side becomes edge
  ShortEdge,  // the shorter side becomes edge
};

struct SizeRequest {
  SizeMode mode = SizeMode::Percent;
  std::int32_t percent = 100;
  std::int32_t width = 0;   // Exact, Fit, Fill
  std::int32_t height = 0;  // Exact, Fit, Fill
  std::int32_t edge = 0;    // LongEdge, ShortEdge
  bool shrinkOnly = false;  // never larger than the source
};

// The picture is resized to width x height, then the window at (left, top)
// of windowWidth x windowHeight is what is kept (the whole of it except for Fill).
struct ScaleGeometry {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t windowWidth = 0;
  std::int32_t windowHeight = 0;

  bool wholePicture() const { return left == 0 && top == 0 && windowWidth == width && windowHeight == height; }
  // Sides above 0 and a window inside the resized picture: what a resize can make.
  bool fits() const {
    return width > 0 && height > 0 && windowWidth > 0 && windowHeight > 0 && left >= 0 && top >= 0 &&
           windowWidth <= width - left && windowHeight <= height - top;
  }
  bool operator==(const ScaleGeometry&) const = default;
};

// Whether the request can size any picture: its numbers are positive.
bool IsValidSizeRequest(const SizeRequest& request);

// The geometry for a source of sourceWidth x sourceHeight. Sides are
// truncated toward zero (a percentage as side x percent / 100 in floating
// point, the others as exact integer ratios) and never fall below 1 pixel.
// With shrinkOnly, a request that would enlarge keeps the source's size:
// Exact limits each side on its own; Fill then cuts out what fits.
ScaleGeometry PlanScale(const SizeRequest& request, std::int32_t sourceWidth, std::int32_t sourceHeight);

}  // namespace vantrel::imaging
