#pragma once
#include <cstddef>

namespace vantrel::app {

// Width of the progress fill: truncate(done / total * (trackWidth - 2)), the
// fraction first, in double precision.
int ProgressFillWidth(std::size_t done, std::size_t total, int trackWidth);
// The same for work counted in parts of pictures (a run's estimate between pictures).
int ProgressFillWidth(double done, std::size_t total, int trackWidth);

}  // namespace vantrel::app
