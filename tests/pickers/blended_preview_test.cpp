// The position window's blended mark against what a run stamps.
#include "pickers/blended_preview.h"

#include <gtest/gtest.h>

#include "pickers/support/picker_test_support.h"

namespace vantrel::pickers {
namespace {

using imaging::Anchor;
using imaging::BlendOptions;
using imaging::Bitmap;

class BlendedPreviewTest : public testing::ApplicationTest {
 protected:
  const text::WatermarkText watermark{"Vantrel 水印", "宋体", 28, 0x0000C0FF};
  const QSize picture{400, 300};

  // What a run leaves on a clear picture: over nothing, the mark's own pixels.
  Bitmap stamped(const BlendOptions& options, int left, int top) const {
    // Four channels, so that the alpha the mark leaves behind can be read back and compared with
    // the preview.
    Bitmap clear = Bitmap::create(picture.width(), picture.height(), 4).value();
    const auto prepared = imaging::BlendedWatermark::fromBmp(text::RenderWatermarkWithAlpha(watermark), options);
    // A fatal assertion cannot be used in a function that returns a value. On failure the picture
    // goes back still clear, and the caller's count of inked pixels fails as well.
    EXPECT_TRUE(prepared) << prepared.error();
    if (prepared) {
      EXPECT_TRUE(prepared->stampOnto(clear, left, top));
    }
    return clear;
  }
};

BlendOptions With(int opacity, std::optional<Anchor> anchor, imaging::Margin margin, int relativeSize, bool outline,
                  bool shadow) {
  BlendOptions o;
  o.opacity = opacity;
  o.anchor = anchor;
  o.margin = margin;
  o.relativeSize = relativeSize;
  o.outline = outline;
  o.shadow = shadow;
  return o;
}

// Both sides start from the same text and options: one is the preview image placed at its corner,
// the other a real stamping. They are compared over the whole picture, so a wrong position shows
// up as well as a wrong colour.
TEST_F(BlendedPreviewTest, ShowsThePixelsARunStampsWhereItStampsThem) {
  struct Case {
    const char* name;
    BlendOptions options;
    QPoint at;  // the window's point without an anchor
  };
  const Case cases[] = {
      {"as drawn", With(100, std::nullopt, {}, 0, false, false), {12, 30}},
      {"half opacity, outline", With(50, std::nullopt, {}, 0, true, false), {0, 0}},
      {"relative size, shadow, anchored", With(70, Anchor::BottomRight, {5, true}, 40, false, true), {}},
      {"wider than the picture, centred", With(100, Anchor::Centre, {}, 150, true, true), {}},
      {"top edge, margin in pixels", With(30, Anchor::Top, {9, false}, 0, false, false), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BlendedPreview preview = PreviewBlendedText(watermark, c.options, picture);
    ASSERT_FALSE(preview.pixels.isNull());
    EXPECT_EQ(preview.anchored.has_value(), c.options.anchor.has_value());
    // With an anchor the preview supplies its own corner; without one the mark belongs at the
    // case's point.
    const QPoint corner = preview.anchored.value_or(c.at);
    const Bitmap run = stamped(c.options, c.at.x(), c.at.y());
    int different = 0, inked = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const std::uint8_t* p = run.row(y) + 4 * x;
        // Picture coordinates become preview coordinates: with the corner at (12, 30), picture
        // pixel (12, 30) is preview pixel (0, 0). Points outside the preview count as clear.
        const QPoint in = QPoint(x, y) - corner;
        const QRgb shown = preview.pixels.rect().contains(in) ? preview.pixels.pixel(in) : 0;
        if (p[3] > 0) ++inked;
        // Alpha must match exactly. Colour matters only where alpha is above zero, since a clear
        // pixel shows none. The run's bytes lie in the order blue, green, red, alpha.
        const bool same = qAlpha(shown) == p[3] &&
                          (p[3] == 0 || (qRed(shown) == p[2] && qGreen(shown) == p[1] && qBlue(shown) == p[0]));
        if (!same) ++different;
      }
    // Without this, two empty results would agree and pass.
    EXPECT_GT(inked, 200);
    EXPECT_EQ(different, 0);
  }
}

// A relative size of 25 means a quarter of the picture's width: 100 of 400, 300 of 1200, with the
// height unchanged.
TEST_F(BlendedPreviewTest, RelativeSizeFollowsThePictureAndNothingIsShownWithoutOne) {
  const BlendOptions quarter = With(100, Anchor::BottomLeft, {}, 25, false, false);
  EXPECT_EQ(PreviewBlendedText(watermark, quarter, {400, 300}).pixels.width(), 100);
  EXPECT_EQ(PreviewBlendedText(watermark, quarter, {1200, 300}).pixels.width(), 300);
  EXPECT_TRUE(PreviewBlendedText(watermark, quarter, {}).pixels.isNull());
  EXPECT_TRUE(PreviewBlendedText({"", "宋体", 28, 0}, quarter, {400, 300}).pixels.isNull());
}

}  // namespace
}  // namespace vantrel::pickers
