/*
 * Checks how PlanScale turns a size request and the size of a source into a scaled size and the
 * window cut from it. Small builders make the requests and expected geometries, and a table pairs
 * them for each mode, with and without the shrink-only limit. Further tests sweep the percent
 * arithmetic and cover requests and sources that have no valid size.
 */
#include "imaging/operations/scale_size.h"

#include <gtest/gtest.h>

namespace vantrel::imaging {
namespace {

// The fields are given by position: mode, percent, width, height, edge, shrink-only. The three
// builders depend on that order.
SizeRequest percent(std::int32_t p, bool shrinkOnly = false) { return {SizeMode::Percent, p, 0, 0, 0, shrinkOnly}; }
SizeRequest box(SizeMode mode, std::int32_t w, std::int32_t h, bool shrinkOnly = false) {
  return {mode, 100, w, h, 0, shrinkOnly};
}
SizeRequest edge(SizeMode mode, std::int32_t n, bool shrinkOnly = false) { return {mode, 100, 0, 0, n, shrinkOnly}; }
// A geometry that cuts nothing: the window starts at 0, 0 and is as large as the scaled picture.
ScaleGeometry whole(std::int32_t w, std::int32_t h) { return {w, h, 0, 0, w, h}; }

struct SizeCase {
  const char* what;
  SizeRequest request;
  std::int32_t sourceWidth, sourceHeight;
  ScaleGeometry expected;
};

TEST(PlanScale, SizesEveryModeAsTheTableSays) {
  // Fill scales until both sides cover the box, then cuts the middle out, truncating at each step.
  // 400 x 300 for 200 x 200 becomes 266 x 200 with left (266 - 200) / 2 = 33; 300 x 400 for 100 x
  // 50 becomes 100 x 133 with top 83 / 2 = 41. With shrink-only, 200 x 500 would need enlarging,
  // so the picture stays 400 x 300 and the window is 200 x 300 from left 100.
  const SizeCase cases[] = {
      {"percent truncates each side", percent(50), 333, 201, whole(166, 100)},
      {"percent enlarges", percent(150), 3, 5, whole(4, 7)},
      {"percent never below 1 pixel", percent(1), 50, 20, whole(1, 1)},
      {"percent shrink-only at 150", percent(150, true), 40, 30, whole(40, 30)},
      {"percent shrink-only at 50", percent(50, true), 40, 30, whole(20, 15)},
      {"exact ignores the ratio", box(SizeMode::Exact, 100, 10), 40, 30, whole(100, 10)},
      {"exact shrink-only limits each side", box(SizeMode::Exact, 100, 10, true), 40, 30, whole(40, 10)},
      {"fit by width", box(SizeMode::Fit, 200, 200), 400, 300, whole(200, 150)},
      {"fit by height", box(SizeMode::Fit, 200, 200), 300, 400, whole(150, 200)},
      {"fit truncates the other side", box(SizeMode::Fit, 100, 100), 300, 200, whole(100, 66)},
      {"fit enlarges", box(SizeMode::Fit, 800, 800), 400, 300, whole(800, 600)},
      {"fit shrink-only keeps a small picture", box(SizeMode::Fit, 800, 800, true), 400, 300, whole(400, 300)},
      {"fit of a thin strip keeps 1 pixel", box(SizeMode::Fit, 10, 10), 1000, 2, whole(10, 1)},
      {"fill by height, centre cut out", box(SizeMode::Fill, 200, 200), 400, 300, {266, 200, 33, 0, 200, 200}},
      {"fill by width, centre cut out", box(SizeMode::Fill, 100, 50), 300, 400, {100, 133, 0, 41, 100, 50}},
      {"fill of the same shape cuts nothing", box(SizeMode::Fill, 200, 150), 400, 300, whole(200, 150)},
      {"fill shrink-only cuts what fits", box(SizeMode::Fill, 200, 500, true), 400, 300, {400, 300, 100, 0, 200, 300}},
      {"long edge of a landscape", edge(SizeMode::LongEdge, 1000), 4000, 3000, whole(1000, 750)},
      {"long edge of a portrait", edge(SizeMode::LongEdge, 1000), 3000, 4000, whole(750, 1000)},
      {"short edge of a landscape", edge(SizeMode::ShortEdge, 1000), 4000, 3000, whole(1333, 1000)},
      {"short edge of a portrait", edge(SizeMode::ShortEdge, 1000), 3000, 4000, whole(1000, 1333)},
      {"long edge of a square", edge(SizeMode::LongEdge, 7), 10, 10, whole(7, 7)},
      {"long edge shrink-only", edge(SizeMode::LongEdge, 5000, true), 4000, 3000, whole(4000, 3000)},
      {"short edge shrink-only still shrinks", edge(SizeMode::ShortEdge, 1000, true), 4000, 3000, whole(1333, 1000)},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ScaleGeometry g = PlanScale(c.request, c.sourceWidth, c.sourceHeight);
    // Compared field by field, so a failure names the value that is off.
    EXPECT_EQ(g.width, c.expected.width);
    EXPECT_EQ(g.height, c.expected.height);
    EXPECT_EQ(g.left, c.expected.left);
    EXPECT_EQ(g.top, c.expected.top);
    EXPECT_EQ(g.windowWidth, c.expected.windowWidth);
    EXPECT_EQ(g.windowHeight, c.expected.windowHeight);
  }
}

TEST(PlanScale, MatchesTheDesignedPercentArithmetic) {
  // w x p / 100 in double, multiplication first: 29 x 57 / 100 = 16.53 -> 16.
  for (std::int32_t p : {1, 33, 57, 99, 100, 101, 250})
    for (std::int32_t w : {1, 29, 333, 4000}) {
      const ScaleGeometry g = PlanScale(percent(p), w, w);
      // Multiplying first keeps the product exact. Dividing first would make 29 % of 100 into
      // 28.999999999999996, which truncates to 28. The lower limit matters for a width of 1 at 33
      // %: 0.33 truncates to 0 and is raised to 1.
      EXPECT_EQ(g.width, std::max(1, static_cast<std::int32_t>(static_cast<double>(w) * p / 100))) << w << " " << p;
    }
}

TEST(PlanScale, RefusesRequestsWithoutPositiveNumbers) {
  EXPECT_FALSE(IsValidSizeRequest(percent(0)));
  EXPECT_FALSE(IsValidSizeRequest(box(SizeMode::Fit, 0, 10)));
  EXPECT_FALSE(IsValidSizeRequest(box(SizeMode::Fill, 10, -1)));
  EXPECT_FALSE(IsValidSizeRequest(edge(SizeMode::LongEdge, 0)));
  // Width and height are 0 here and the request is still valid: only the numbers its own mode uses
  // have to be positive.
  EXPECT_TRUE(IsValidSizeRequest(edge(SizeMode::ShortEdge, 1)));
  // A bad request gives the default geometry, and so does a valid request for a source without
  // width, as the next line checks.
  EXPECT_EQ(PlanScale(percent(0), 10, 10), ScaleGeometry{});
  EXPECT_EQ(PlanScale(percent(50), 0, 10), ScaleGeometry{});
}

}  // namespace
}  // namespace vantrel::imaging
