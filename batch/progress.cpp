/*
 * Scales a done count to the filled cells of a bar, leaving two cells of the track out.
 */
#include "batch/progress.h"

namespace vantrel::batch {

int ProgressFillWidth(std::size_t done, std::size_t total, int trackWidth) {
  if (total == 0 || trackWidth <= 2) return 0;
  const double fraction = static_cast<double>(done) / static_cast<double>(total);
  // The cast truncates: 1 of 3 on a track of 12 gives 3.
  return static_cast<int>(fraction * static_cast<double>(trackWidth - 2));
}

}  // namespace vantrel::batch
