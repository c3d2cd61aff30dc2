#pragma once
#include <memory>

#include "batch/run_plan.h"
#include "batch/run_request.h"
#include "common/result.h"

namespace vantrel::batch {

class Operation;

// A run that may start: the operation its request asks for, made once and
// checked, and its pictures planned. Nothing has been read or written yet.
struct PreparedRun {
  RunRequest request;
  std::shared_ptr<const Operation> operation;
  RunPlan plan;
};

// The one place that decides whether a run may start. Makes the request's
// operation (its steps, when it has them) and refuses with the message the
// window shows in a message box and the command line prints: the operation's
// own check, then a missing destination folder, then a name pattern that is
// refused; else lists the folders and plans the pictures (PlanRun).
Result<PreparedRun> PrepareRun(RunRequest request);
// The same for an operation made elsewhere (request.operation and
// request.steps are not looked at).
Result<PreparedRun> PrepareRun(RunRequest request, std::shared_ptr<const Operation> operation);

}  // namespace vantrel::batch
