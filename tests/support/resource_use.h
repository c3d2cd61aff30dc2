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
  std::size_t peakBytes = 0;  // growth of the resident set's high-water mark over the work
};

// Runs work in a forked child and measures it. Without sanitizers the child's
// address space is also capped at what it had plus addressCapBytes, so a huge
// allocation fails there instead of succeeding lazily.
ResourceUse MeasureInChild(const std::function<std::string()>& work, std::size_t addressCapBytes = std::size_t{1} << 30);

}  // namespace vantrel::testing
