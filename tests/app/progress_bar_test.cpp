/*
 * Checks that the bar's fill is the done fraction of the track less 2 pixels, cut down to whole
 * pixels and held between empty and full.
 */
#include "app/progress_bar.h"

#include <gtest/gtest.h>

namespace vantrel::app {
namespace {

TEST(Progress, FillWidthTruncatesTheFractionOfTheInnerTrack) {
  struct Case {
    std::size_t done, total;
    // 2 of 5 is 136.8 of 342, cut to 136; a total of 0 gives 0.
    int width;
  } cases[] = {{1, 3, 114}, {2, 3, 228}, {3, 3, 342}, {1, 5, 68}, {2, 5, 136}, {0, 4, 0}, {0, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(ProgressFillWidth(c.done, c.total, 344), c.width) << c.done << "/" << c.total;
}

TEST(Progress, PartsOfPicturesMoveTheBarBetweenPicturesButNeverPastFull) {
  EXPECT_EQ(ProgressFillWidth(2.5, 5, 344), 171);
  EXPECT_EQ(ProgressFillWidth(0.9, 64, 344), 4);
  EXPECT_EQ(ProgressFillWidth(5.0, 5, 344), ProgressFillWidth(std::size_t{5}, 5, 344));
  EXPECT_EQ(ProgressFillWidth(7.0, 5, 344), 342);
  EXPECT_EQ(ProgressFillWidth(-1.0, 5, 344), 0);
}

}  // namespace
}  // namespace vantrel::app
