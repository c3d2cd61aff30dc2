/*
 * Turns an amount of finished work into a fill width in whole pixels, from 0 up to trackWidth - 2.
 */
#include "app/progress_bar.h"

#include <algorithm>

namespace vantrel::app {

int ProgressFillWidth(double done, std::size_t total, int trackWidth) {
  if (total == 0 || trackWidth <= 2 || done <= 0) return 0;
  const double fraction = std::min(done / static_cast<double>(total), 1.0);
  // 1 of 3 on a track of 102 gives 33.33, cut to 33.
  return static_cast<int>(fraction * static_cast<double>(trackWidth - 2));
}

int ProgressFillWidth(std::size_t done, std::size_t total, int trackWidth) {
  return ProgressFillWidth(static_cast<double>(done), total, trackWidth);
}

}  // namespace vantrel::app
