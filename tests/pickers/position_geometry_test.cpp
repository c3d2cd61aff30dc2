#include "pickers/position_geometry.h"

#include <gtest/gtest.h>

namespace vantrel::pickers {
namespace {

const QSize kBox(800, 448);

TEST(DisplaySize, KeepsSmallPicturesAndOtherwiseFollowsOrientationOnly) {
  struct Case {
    QSize picture, display;
  };
  const Case cases[] = {
      {{1000, 500}, {800, 400}}, {{400, 300}, {400, 300}},  {{1600, 1200}, {800, 600}},
      {{600, 900}, {298, 448}},  {{799, 447}, {799, 447}},  {{800, 300}, {800, 300}},
      {{300, 448}, {300, 448}},  {{500, 500}, {800, 800}},  {{0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplaySize(c.picture, kBox), c.display) << c.picture.width() << "x" << c.picture.height();
  }
}

TEST(FitPicture, CentresTheDisplayInTheBox) {
  struct Case {
    QSize picture;
    double horizontal, vertical;
    QRect drawn;
  };
  const Case cases[] = {
      {{1000, 500}, 0, 24, {0, 24, 800, 400}},
      {{400, 300}, 200, 74, {200, 74, 400, 300}},
      {{1600, 1200}, 0, -76, {0, -76, 800, 600}},
      {{600, 900}, 251, 0, {251, 0, 298, 448}},
      {{301, 147}, 249.5, 150.5, {249, 150, 301, 147}},
      {{0, 0}, 400, 224, {400, 224, 0, 0}},
  };
  for (const Case& c : cases) {
    const PictureFit fit = FitPicture(c.picture, kBox);
    EXPECT_DOUBLE_EQ(fit.horizontalOffset(), c.horizontal) << c.picture.width();
    EXPECT_DOUBLE_EQ(fit.verticalOffset(), c.vertical) << c.picture.width();
    EXPECT_EQ(fit.displayRect(), c.drawn) << c.picture.width();
  }
}

TEST(PlaceAt, HoldsTheCornerInsideThePictureAndMapsItToPicturePixels) {
  struct Case {
    QSize picture;
    QPointF mouse;
    Placement expected;
  };
  const Case cases[] = {
      // 1000 x 500 shown at 800 x 400, 24 rows down.
      {{1000, 500}, {200, 124}, {{200, 124}, {250, 125}}},
      {{1000, 500}, {-5, 124}, {{0, 124}, {0, 125}}},
      {{1000, 500}, {200, 10}, {{200, 24}, {250, 0}}},
      {{1000, 500}, {900, 124}, {{800, 124}, {1000, 125}}},
      {{1000, 500}, {200, 447}, {{200, 424}, {250, 500}}},
      {{1000, 500}, {800, 424}, {{800, 424}, {1000, 500}}},
      // 400 x 300 at its own size: one to one from the corner at (200, 74).
      {{400, 300}, {350, 200}, {{350, 200}, {150, 126}}},
      {{400, 300}, {10, 10}, {{200, 74}, {0, 0}}},
      // 1600 x 1200 shown at 800 x 600, 76 rows above the box: rows 152 to 1046 reachable.
      {{1600, 1200}, {0, 0}, {{0, 0}, {0, 152}}},
      {{1600, 1200}, {799, 447}, {{799, 447}, {1598, 1046}}},
      // 600 x 900 shown at 298 x 448 from column 251.
      {{600, 900}, {100, 100}, {{251, 100}, {0, 200}}},
      {{600, 900}, {300, 100}, {{300, 100}, {98, 200}}},
      {{600, 900}, {700, 100}, {{549, 100}, {600, 200}}},
      // Half-pixel offsets: the corner's column is truncated, the picture column is 0.
      {{301, 147}, {0, 0}, {{249, 150}, {0, 0}}},
      // No picture: the overlay stays in the middle of the box and maps to 0.
      {{0, 0}, {10, 400}, {{400, 224}, {0, 0}}},
      {{0, 0}, {790, 5}, {{400, 224}, {0, 0}}},
  };
  for (const Case& c : cases) {
    const Placement placed = PlaceAt(c.mouse, FitPicture(c.picture, kBox));
    EXPECT_EQ(placed.overlay, c.expected.overlay) << c.picture.width() << " at " << c.mouse.x() << "," << c.mouse.y();
    EXPECT_EQ(placed.picture, c.expected.picture) << c.picture.width() << " at " << c.mouse.x() << "," << c.mouse.y();
  }
}

TEST(OverlayFontSize, ScalesLikeThePictureAndStaysUnscaledWithoutOne) {
  struct Case {
    QSize picture;
    int size, scaled;
  };
  const Case cases[] = {
      {{1000, 500}, 12, 9}, {{400, 300}, 12, 12}, {{1600, 1200}, 12, 6},
      {{600, 900}, 12, 5},  {{1000, 500}, 1, 0},  {{0, 0}, 12, 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OverlayFontSize(FitPicture(c.picture, kBox), c.size), c.scaled) << c.picture.width();
  }
}

TEST(ShownRect, ScalesAndMovesPictureRectanglesAsThePictureIsDrawn) {
  struct Case {
    QSize picture;
    QRect inPicture, shown;
  };
  const Case cases[] = {
      // 1000 x 500 at 800 x 400, 24 rows down: the whole picture is the display.
      {{1000, 500}, {0, 0, 1000, 500}, {0, 24, 800, 400}},
      // A mark in the bottom-right corner ends where the display ends.
      {{1000, 500}, {800, 400, 200, 100}, {640, 344, 160, 80}},
      // A centred mark wider than the picture starts left of it.
      {{1000, 500}, {-250, 0, 1500, 100}, {-200, 24, 1200, 80}},
      // Shrunk below a pixel, a side keeps one; an empty side stays empty.
      {{1000, 500}, {0, 0, 1, 1}, {0, 24, 1, 1}},
      {{1000, 500}, {3, 3, 1, 1}, {2, 26, 1, 1}},
      {{1000, 500}, {5, 5, 0, 10}, {4, 28, 0, 8}},
      // At its own size, off by half a pixel: as the display rectangle rounds it.
      {{301, 147}, {0, 0, 301, 147}, {249, 150, 301, 147}},
      // Without a picture only moved to the box's centre.
      {{0, 0}, {10, 20, 30, 40}, {410, 244, 30, 40}},
  };
  for (const Case& c : cases) {
    const PictureFit fit = FitPicture(c.picture, kBox);
    EXPECT_EQ(ShownRect(fit, c.inPicture), c.shown) << c.picture.width() << " " << c.inPicture.x();
  }
  const PictureFit fit = FitPicture({1000, 500}, kBox);
  EXPECT_EQ(ShownRect(fit, {0, 0, 1000, 500}), fit.displayRect());
}

TEST(PreviewRect, FitsWithoutEnlargingAndCentres) {
  const QSize box(296, 288);
  EXPECT_EQ(PreviewRect({600, 400}, box), QRect(0, 45, 296, 197));
  EXPECT_EQ(PreviewRect({400, 900}, box), QRect(84, 0, 128, 288));
  EXPECT_EQ(PreviewRect({100, 50}, box), QRect(98, 119, 100, 50));
  EXPECT_TRUE(PreviewRect({0, 0}, box).isEmpty());
}

}  // namespace
}  // namespace vantrel::pickers
