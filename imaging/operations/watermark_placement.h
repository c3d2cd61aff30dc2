#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrel::imaging {

// Where a watermark sits when it is placed by the picture's sides rather than
// at a point.
enum class Anchor { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

// "top-left", "top", ..., "centre" (also "center"), ..., "bottom-right" and back.
std::optional<Anchor> AnchorNamed(std::string_view name);
std::string_view NameOf(Anchor anchor);

// The distance from the sides the anchor names: pixels, or percent of the
// picture's width (left and right) and height (top and bottom).
struct Margin {
  std::int32_t value = 0;
  bool percent = false;
  bool operator==(const Margin&) const = default;
};

struct Placement {
  std::int32_t left = 0;
  std::int32_t top = 0;
  bool operator==(const Placement&) const = default;
};

// The watermark's top-left corner on the picture. Centred sides ignore the
// margin; a watermark larger than the picture may start above or left of it.
Placement PlaceByAnchor(Anchor anchor, const Margin& margin, std::int32_t pictureWidth, std::int32_t pictureHeight,
                        std::int32_t watermarkWidth, std::int32_t watermarkHeight);

// The watermark's width and height when its width is percent of the
// picture's, its shape kept; truncated, at least 1 pixel.
struct WatermarkSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const WatermarkSize&) const = default;
};
WatermarkSize RelativeWatermarkSize(std::int32_t percent, std::int32_t pictureWidth, std::int32_t watermarkWidth,
                                    std::int32_t watermarkHeight);

}  // namespace vantrel::imaging
