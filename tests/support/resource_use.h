#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace vantrel::testing {

// What one piece of work cost, measured in a child process so that a crash or
// a runaway allocation cannot take the test down with it.
struct ResourceUse {
  bool finished = false;      // the child ran the work to its end
  std::string outcome;        // what the work returned
  double cpuSeconds = 0;      // user + system time of the work
  std::size_t peakBytes = 0;  // growth of the resident set or of the address space, whichever grew more
};

// Runs work in a forked child and measures it. The address space is watched
// too, so an allocation shows even where its pages are never touched; one the
// system refuses outright does not show.
ResourceUse MeasureInChild(const std::function<std::string()>& work);

}  // namespace vantrel::testing
