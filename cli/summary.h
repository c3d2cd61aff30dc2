#pragma once
#include "batch/run.h"

namespace vantrel::cli {

// The run's summary line on stdout (unless quiet), then every failure and
// note on stderr, in the words the window's failure list shows too.
void PrintSummary(const batch::RunReport& report, double seconds, bool quiet);

}  // namespace vantrel::cli
