#pragma once
#include "batch/run_plan.h"

namespace vantrel::cli {

// Prints what a run would do, picture by picture (source -> result, the
// results kept or renamed, the pictures refused and why), and a tally; writes
// nothing. Returns the exit status the run would have: 0, or 1 when a picture
// would fail or none was found.
int PrintPlan(const batch::RunPlan& plan);

}  // namespace vantrel::cli
