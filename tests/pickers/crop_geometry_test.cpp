/*
 * Checks the arithmetic behind the crop window with plain numbers and no window: centring a
 * picture, turning two drag points into a rectangle, wording the readout and choosing the
 * direction of a move step.
 */
#include "pickers/crop_geometry.h"

#include <gtest/gtest.h>

namespace vantrel::pickers {
namespace {

// Half of 808 minus the width, by integer division: 811 gives -3 / 2 = -1, where rounding down
// would give -2.
TEST(CentredLeft, CentresInTheInnerFrameTruncatingTowardZero) {
  struct Case {
    int pictureWidth;
    int left;
  };
  for (const Case& c : {Case{1000, -96}, Case{300, 254}, Case{301, 253}, Case{808, 0}, Case{809, 0}, Case{811, -1},
                        Case{0, 404}}) {
    EXPECT_EQ(CentredLeft(808, c.pictureWidth), c.left) << "width " << c.pictureWidth;
  }
}

// The smaller coordinates become left and top, so sizes never turn negative: (0, 0) to (-5, 3)
// starts at -5 and is 5 wide.
TEST(SelectionBetween, IsTheSameFromEitherCorner) {
  struct Case {
    QPoint start, end;
    CropSelection expected;
  };
  const Case cases[] = {
      {{50, 60}, {10, 20}, {10, 20, 40, 40}},
      {{10, 20}, {50, 60}, {10, 20, 40, 40}},
      {{10, 60}, {50, 20}, {10, 20, 40, 40}},
      {{50, 20}, {10, 60}, {10, 20, 40, 40}},
      {{7, 9}, {7, 9}, {7, 9, 0, 0}},
      {{0, 0}, {-5, 3}, {-5, 0, 5, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectionBetween(c.start, c.end), c.expected)
        << c.start.x() << "," << c.start.y() << " -> " << c.end.x() << "," << c.end.y();
  }
}

TEST(ReadoutText, NamesLeftTopWidthHeightInThatOrder) {
  EXPECT_EQ(ReadoutText({12, 30, 200, 150}), QStringLiteral("左边:12 顶边:30 宽度:200 高度:150"));
  EXPECT_EQ(ReadoutText({10, 20, 40, 0}), QStringLiteral("左边:10 顶边:20 宽度:40 高度:0"));
}

TEST(MoveStep, DownOnlyWhenThePointerWentDown) {
  EXPECT_EQ(MoveStep(11, 10), 1);
  EXPECT_EQ(MoveStep(500, 10), 1);
  EXPECT_EQ(MoveStep(10, 10), -1);
  EXPECT_EQ(MoveStep(9, 10), -1);
  EXPECT_EQ(MoveStep(-300, 10), -1);
}

}  // namespace
}  // namespace vantrel::pickers
