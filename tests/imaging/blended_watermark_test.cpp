/*
 * Checks how a watermark is prepared and blended into a picture, by comparing single pixels with
 * values worked out by hand. BlendOptions goes with a bitmap or BMP bytes into BlendedWatermark,
 * which yields a prepared mark or an error; stampOnto then changes the picture in place. Without
 * an anchor the left and top arguments place the mark, while with one the place follows from the
 * anchor and margin. Placement, relative size and anchor names are also tested as free functions,
 * so a wrong pixel can be told from a wrong position.
 */
#include "imaging/operations/blended_watermark.h"

#include <gtest/gtest.h>

#include "codec_test_pictures.h"

namespace vantrel::imaging {
namespace {

using testing::PixelAt;
using testing::Rgba;
using testing::SetPixel;

// With three channels there is no place for alpha, so callers pass 255, the value expected back
// from PixelAt for such a picture.
Bitmap filled(int width, int height, int channels, Rgba colour) {
  Bitmap b = Bitmap::create(width, height, channels).value();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetPixel(b, x, y, colour);
  return b;
}

// The anchor stays unset here so that left and top decide the place. ASSERT_TRUE needs a void
// function and leaves only this helper, so after a failure the calling test still runs its own
// pixel checks.
void blendAt(Bitmap& picture, const Bitmap& mark, int opacity, int left, int top) {
  BlendOptions options;
  options.opacity = opacity;
  const auto prepared = BlendedWatermark::fromBitmap(mark, options);
  ASSERT_TRUE(prepared) << prepared.error();
  ASSERT_TRUE(prepared->stampOnto(picture, left, top));
}

TEST(BlendedWatermark, GivesTheExactPixelsAtNoHalfAndFullOpacity) {
  // Picture (100, 150, 200); mark pixels (10, 20, 250) at alpha 255, 128 and 0.
  struct Case {
    int alpha, opacity;
    Rgba expected;
  };
  // Alpha and opacity multiply: 128 at 50 % weighs 64 of 255, about 0.251, so red becomes 100 - 90
  // * 0.251 = 77 and blue 200 + 50 * 0.251 = 213, after rounding.
  const Case cases[] = {
      {255, 0, {100, 150, 200, 255}},  {255, 50, {55, 85, 225, 255}}, {255, 100, {10, 20, 250, 255}},
      {128, 0, {100, 150, 200, 255}},  {128, 50, {77, 117, 213, 255}}, {128, 100, {55, 85, 225, 255}},
      {0, 100, {100, 150, 200, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "alpha " << c.alpha << " at " << c.opacity << " %");
    Bitmap picture = filled(4, 3, 3, {100, 150, 200, 255});
    blendAt(picture, filled(2, 1, 4, {10, 20, 250, c.alpha}), c.opacity, 1, 2);
    EXPECT_EQ(PixelAt(picture, 1, 2), c.expected);
    EXPECT_EQ(PixelAt(picture, 2, 2), c.expected);
    // The mark covers (1, 2) and (2, 2) only; its neighbours to the left and above must keep the
    // picture's colour.
    EXPECT_EQ(PixelAt(picture, 0, 2), (Rgba{100, 150, 200, 255}));
    EXPECT_EQ(PixelAt(picture, 1, 1), (Rgba{100, 150, 200, 255}));
  }
}

// Both alphas count here. The mark weighs 64 and the picture keeps 100 * 191 / 255 = 74.9, giving
// alpha 139; red is (10 * 64 + 100 * 74.9) / 138.9 = 59, divided by the new alpha because colours
// are not premultiplied. Over a fully clear pixel the mark's colour must come through without any
// of the black beneath.
TEST(BlendedWatermark, LaysStraightAlphaOverATranslucentPicture) {
  Bitmap picture = filled(2, 2, 4, {100, 150, 200, 100});
  blendAt(picture, filled(1, 1, 4, {10, 20, 250, 128}), 50, 0, 0);
  EXPECT_EQ(PixelAt(picture, 0, 0), (Rgba{59, 90, 223, 139}));
  Bitmap clear = filled(1, 1, 4, {0, 0, 0, 0});
  blendAt(clear, filled(1, 1, 4, {10, 20, 250, 255}), 100, 0, 0);
  EXPECT_EQ(PixelAt(clear, 0, 0), (Rgba{10, 20, 250, 255}));
}

TEST(BlendedWatermark, CutsOffWhatAnAnchorPutsOutsideThePicture) {
  // A 6 x 4 white mark centred on a 4 x 2 black picture covers it all; one
  // at the bottom right with a margin beyond the picture's size covers nothing.
  BlendOptions centred;
  centred.anchor = Anchor::Centre;
  Bitmap picture = filled(4, 2, 3, {0, 0, 0, 255});
  ASSERT_TRUE(BlendedWatermark::fromBitmap(filled(6, 4, 4, {255, 255, 255, 255}), centred)->stampOnto(picture, 0, 0));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(picture, x, y)[0], 255) << x << "," << y;
  BlendOptions away;
  away.anchor = Anchor::TopLeft;
  // The mark would start at (10, 10), outside the 4 x 2 picture, and stamping must still succeed
  // without drawing.
  away.margin = {10, false};
  Bitmap untouched = filled(4, 2, 3, {0, 0, 0, 255});
  ASSERT_TRUE(BlendedWatermark::fromBitmap(filled(2, 2, 4, {255, 255, 255, 255}), away)->stampOnto(untouched, 0, 0));
  EXPECT_EQ(PixelAt(untouched, 3, 1)[0], 0);
  // Centred, a 4-pixel mark on a 2-pixel picture starts one pixel left of it.
  Bitmap mark = filled(4, 1, 4, {0, 0, 0, 0});
  // Column 2 of the mark lands on picture column 1, since the start is (2 - 4) / 2 = -1. Clipping
  // that dropped the offset into the mark would put the white pixel elsewhere.
  SetPixel(mark, 2, 0, {255, 255, 255, 255});
  BlendOptions left;
  left.anchor = Anchor::Centre;
  Bitmap narrow = filled(2, 1, 3, {0, 0, 0, 255});
  ASSERT_TRUE(BlendedWatermark::fromBitmap(mark, left)->stampOnto(narrow, 0, 0));
  EXPECT_EQ(PixelAt(narrow, 0, 0)[0], 0);
  EXPECT_EQ(PixelAt(narrow, 1, 0)[0], 255);
}

// Margins apply only on the sides an anchor touches, so Centre ignores them. A true flag makes the
// margin a percentage of each dimension: 10 % is 20 across and 10 down, hence 200 - 30 - 20 = 150
// and 100 - 10 - 10 = 80.
TEST(PlaceByAnchor, PutsTheMarkByItsAnchorAndMargin) {
  struct Case {
    Anchor anchor;
    Margin margin;
    Placement expected;
  };
  // A 30 x 10 mark on a 200 x 100 picture.
  const Case cases[] = {
      {Anchor::TopLeft, {5, false}, {5, 5}},        {Anchor::Top, {5, false}, {85, 5}},
      {Anchor::TopRight, {5, false}, {165, 5}},     {Anchor::Left, {5, false}, {5, 45}},
      {Anchor::Centre, {5, false}, {85, 45}},       {Anchor::Right, {0, false}, {170, 45}},
      {Anchor::BottomLeft, {5, false}, {5, 85}},    {Anchor::Bottom, {5, false}, {85, 85}},
      {Anchor::BottomRight, {5, false}, {165, 85}}, {Anchor::BottomRight, {10, true}, {150, 80}},
      {Anchor::TopLeft, {3, true}, {6, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.anchor));
    EXPECT_EQ(PlaceByAnchor(c.anchor, c.margin, 200, 100, 30, 10), c.expected);
  }
  // Larger than the picture: still centred, starting outside it.
  EXPECT_EQ(PlaceByAnchor(Anchor::Centre, {}, 20, 10, 30, 20), (Placement{-5, -5}));
}

// The cast relies on the nine anchors having the values 0 to 8 without gaps.
TEST(AnchorNamed, ReadsEveryNameItWrites) {
  for (int i = 0; i < 9; ++i) EXPECT_EQ(AnchorNamed(NameOf(static_cast<Anchor>(i))), static_cast<Anchor>(i));
  EXPECT_EQ(AnchorNamed("center"), Anchor::Centre);
  EXPECT_FALSE(AnchorNamed("middle"));
}

// Height follows the mark's own proportions: 25 % of 4000 is 1000, and 1000 * 60 / 300 is 200. One
// percent of 10 falls below a pixel, so both sides are raised to 1.
TEST(RelativeWatermarkSize, MakesTheWidthAShareOfThePictures) {
  EXPECT_EQ(RelativeWatermarkSize(25, 4000, 300, 60), (WatermarkSize{1000, 200}));
  EXPECT_EQ(RelativeWatermarkSize(25, 640, 300, 60), (WatermarkSize{160, 32}));
  EXPECT_EQ(RelativeWatermarkSize(1, 10, 300, 60), (WatermarkSize{1, 1}));
}

TEST(BlendedWatermark, KeysOutWhiteInAnOpaqueMarkAndBlendsTheRest) {
  // White with one red pixel, at 50 %, on grey.
  Bitmap mark = filled(3, 1, 3, {255, 255, 255, 255});
  SetPixel(mark, 1, 0, {255, 0, 0, 255});
  BlendOptions options;
  options.opacity = 50;
  const auto prepared = BlendedWatermark::fromBitmap(mark, options);
  ASSERT_TRUE(prepared) << prepared.error();
  Bitmap picture = filled(5, 2, 3, {100, 100, 100, 255});
  ASSERT_TRUE(prepared->stampOnto(picture, 1, 1));
  EXPECT_EQ(PixelAt(picture, 1, 1), (Rgba{100, 100, 100, 255}));
  // Red at half weight over grey 100 gives 177.5, rounded to 178, and 50 in the other channels;
  // the white neighbours leave the grey as it was.
  EXPECT_EQ(PixelAt(picture, 2, 1), (Rgba{178, 50, 50, 255}));
  EXPECT_EQ(PixelAt(picture, 3, 1), (Rgba{100, 100, 100, 255}));
}

TEST(BlendedWatermark, SizesByThePictureAndPlacesByTheAnchor) {
  BlendOptions options;
  options.relativeSize = 50;
  options.anchor = Anchor::BottomRight;
  options.margin = {2, false};
  const auto prepared = BlendedWatermark::fromBitmap(filled(40, 10, 4, {0, 0, 0, 255}), options);
  ASSERT_TRUE(prepared);
  // One prepared mark serves both widths, so its size must be taken from the picture at stamping:
  // 20 x 5 at (18, 43), then 50 x 12 at (48, 36). Samples lie a little inside or outside the
  // edges, which leaves room for rounding when scaling.
  for (int width : {40, 100}) {
    Bitmap picture = filled(width, 50, 3, {255, 255, 255, 255});
    ASSERT_TRUE(prepared->stampOnto(picture, 0, 0));
    // The mark is width / 2 wide and a quarter of that high, 2 pixels from the bottom right.
    const int markWidth = width / 2, markHeight = markWidth / 4;
    const int left = width - 2 - markWidth, top = 50 - 2 - markHeight;
    EXPECT_EQ(PixelAt(picture, left + 1, top + 1)[0], 0) << width;
    EXPECT_EQ(PixelAt(picture, left + markWidth - 2, top + markHeight - 2)[0], 0) << width;
    EXPECT_EQ(PixelAt(picture, left - 2, top + 1)[0], 255) << width;
    EXPECT_EQ(PixelAt(picture, width - 1, 49)[0], 255) << width;
  }
}

TEST(BlendedWatermark, DrawsAContrastingOutlineAndADarkShadow) {
  // A white bar: the outline around it is dark, so it shows on white.
  Bitmap mark = filled(48, 24, 4, {0, 0, 0, 0});
  for (int y = 8; y < 16; ++y)
    for (int x = 8; x < 40; ++x) SetPixel(mark, x, y, {255, 255, 255, 255});
  BlendOptions outline;
  outline.outline = true;
  const auto rimmed = BlendedWatermark::fromBitmap(mark, outline);
  ASSERT_TRUE(rimmed);
  const Bitmap& m = rimmed->mark();
  ASSERT_EQ(m.width(), 48 + 2);  // one pixel of rim on each side
  // The one-pixel rim shifts the bar from (8, 8) to (9, 9), so row 8 is rim and row 4 is still
  // clear.
  EXPECT_EQ(PixelAt(m, 9 + 5, 9 + 4), (Rgba{255, 255, 255, 255}));  // inside the bar
  EXPECT_EQ(PixelAt(m, 9 + 5, 8), (Rgba{0, 0, 0, 255}));            // the rim just above it
  EXPECT_EQ(PixelAt(m, 9 + 5, 4)[3], 0);                            // beyond the rim
  BlendOptions shadow;
  shadow.shadow = true;
  const auto shaded = BlendedWatermark::fromBitmap(mark, shadow);
  ASSERT_TRUE(shaded);
  const Bitmap& s = shaded->mark();
  // The bar is at pad 1, its shadow one pixel further down and right.
  const Rgba below = PixelAt(s, 1 + 39 + 1, 1 + 15 + 1);
  EXPECT_EQ(below[0], 0);
  EXPECT_GT(below[3], 0);
  EXPECT_LT(below[3], 255);
  EXPECT_EQ(PixelAt(s, 1 + 8, 1 + 7)[3], 0);  // nothing above the bar
}

TEST(BlendedWatermark, RefusesOpacityAndSizeOutsideTheirRange) {
  const Bitmap mark = filled(2, 2, 4, {0, 0, 0, 255});
  BlendOptions options;
  options.opacity = 101;
  EXPECT_FALSE(BlendedWatermark::fromBitmap(mark, options));
  // Opacity goes back to a valid value so that the size alone can cause the next refusal.
  options.opacity = 100;
  options.relativeSize = -1;
  EXPECT_FALSE(BlendedWatermark::fromBitmap(mark, options));
  EXPECT_FALSE(BlendedWatermark::fromBitmap(Bitmap{}, BlendOptions{}));
}

// This goes through the bitmap's file bytes. The two pixels differ only in alpha, so losing the
// fourth byte on the way would show.
TEST(BlendedWatermark, ReadsAlphaFromOurOwn32BitLayout) {
  Bitmap mark = filled(2, 1, 4, {10, 20, 30, 0});
  SetPixel(mark, 1, 0, {10, 20, 30, 255});
  const auto prepared = BlendedWatermark::fromBmp(mark.file(), BlendOptions{});
  ASSERT_TRUE(prepared) << prepared.error();
  EXPECT_EQ(PixelAt(prepared->mark(), 0, 0)[3], 0);
  EXPECT_EQ(PixelAt(prepared->mark(), 1, 0)[3], 255);
}

}  // namespace
}  // namespace vantrel::imaging
