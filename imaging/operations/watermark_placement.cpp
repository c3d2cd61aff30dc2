/*
 * Works out where a watermark goes and how large it should be, using integer arithmetic alone.
 * PlaceByAnchor splits the anchor into a column and a row and treats both axes alike through
 * marginOf and along. The name lookups share one table with it in spirit: the order of the Anchor
 * values carries the meaning.
 */
#include "imaging/operations/watermark_placement.h"

#include <algorithm>

namespace vantrel::imaging {
namespace {

// Entries stand in the order of Anchor, because positions are cast to anchors and back; reordering
// either one alone would mix up the names.
constexpr std::string_view kAnchorNames[] = {"top-left",    "top",    "top-right",    "left",        "centre",
                                             "right",       "bottom-left", "bottom", "bottom-right"};

std::int32_t marginOf(const Margin& margin, std::int32_t length) {
  if (!margin.percent) return margin.value;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(length) * margin.value / 100);
}

// Start of a span of size inside length: at the start, centred or at the end.
std::int32_t along(int where, std::int32_t margin, std::int32_t length, std::int32_t size) {
  if (where == 0) return margin;
  // An oversized watermark starts before the picture: length 100 and size 140 give -20.
  if (where == 1) return static_cast<std::int32_t>((static_cast<std::int64_t>(length) - size) / 2);
  return static_cast<std::int32_t>(static_cast<std::int64_t>(length) - size - margin);
}

}  // namespace

std::optional<Anchor> AnchorNamed(std::string_view name) {
  if (name == "center") return Anchor::Centre;
  for (std::size_t i = 0; i < std::size(kAnchorNames); ++i)
    if (kAnchorNames[i] == name) return static_cast<Anchor>(i);
  return std::nullopt;
}

std::string_view NameOf(Anchor anchor) { return kAnchorNames[static_cast<std::size_t>(anchor)]; }

Placement PlaceByAnchor(Anchor anchor, const Margin& margin, std::int32_t pictureWidth, std::int32_t pictureHeight,
                        std::int32_t watermarkWidth, std::int32_t watermarkHeight) {
  const int index = static_cast<int>(anchor);
  // The anchors form a 3 x 3 grid read row by row: BottomLeft is 6, so column 0 and row 2.
  const int column = index % 3, row = index / 3;
  return {along(column, marginOf(margin, pictureWidth), pictureWidth, watermarkWidth),
          along(row, marginOf(margin, pictureHeight), pictureHeight, watermarkHeight)};
}

WatermarkSize RelativeWatermarkSize(std::int32_t percent, std::int32_t pictureWidth, std::int32_t watermarkWidth,
                                    std::int32_t watermarkHeight) {
  // The width is a divisor below, so an empty watermark gets an empty size.
  if (watermarkWidth <= 0 || watermarkHeight <= 0) return {};
  const std::int64_t width = std::max<std::int64_t>(1, static_cast<std::int64_t>(pictureWidth) * percent / 100);
  // Height follows from the truncated width: 25 percent of 1000 is 250, and a 300 x 100 watermark
  // becomes 250 x 83.
  const std::int64_t height = std::max<std::int64_t>(1, width * watermarkHeight / watermarkWidth);
  return {static_cast<std::int32_t>(std::min<std::int64_t>(width, 16383)),
          static_cast<std::int32_t>(std::min<std::int64_t>(height, 16383))};
}

}  // namespace vantrel::imaging
