#include <gtest/gtest.h>

#include "imaging/pixels/bitmap.h"
#include "pickers/watermark_label.h"

namespace vantrel::pickers {
namespace {

TEST(BlendedPixels, ShowTheTextsAlphaAtTheRunsOpacity) {
  imaging::Bitmap mark = imaging::Bitmap::create(2, 1, 4).value();
  std::uint8_t* p = mark.row(0);
  p[0] = 30, p[1] = 20, p[2] = 10, p[3] = 255;  // opaque
  p[4] = 30, p[5] = 20, p[6] = 10, p[7] = 100;  // an anti-aliased edge
  for (auto [opacity, first, second] : {std::tuple{100, 255, 100}, std::tuple{50, 128, 50}, std::tuple{0, 0, 0}}) {
    const QImage shown = BlendedPixels(mark.file(), opacity);
    ASSERT_EQ(shown.size(), QSize(2, 1));
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), first) << opacity;
    EXPECT_EQ(qAlpha(shown.pixel(1, 0)), second) << opacity;
    EXPECT_EQ(qRed(shown.pixel(0, 0)), 10);
    EXPECT_EQ(qBlue(shown.pixel(0, 0)), 30);
  }
  EXPECT_TRUE(BlendedPixels(Bytes{}, 50).isNull());
}

}  // namespace
}  // namespace vantrel::pickers
