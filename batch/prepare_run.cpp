/*
 * Makes the operation, checks it and plans the pictures, stopping at the first refusal so that no
 * planning is done for a run that cannot start.
 */
#include "batch/prepare_run.h"

#include "batch/operation.h"
#include "batch/pipeline_operation.h"
#include "translation/catalogue.h"

namespace vantrel::batch {

using translation::Tr;

Result<PreparedRun> PrepareRun(RunRequest request) {
  // Made before the request is moved on below, because it is built from the request's own fields.
  std::shared_ptr<const Operation> operation =
      request.steps ? MakePipelineOperation(request.steps->steps, request.steps->outputExtension, request.encode)
                    : MakeOperation(request.operation, request.encode);
  return PrepareRun(std::move(request), std::move(operation));
}

Result<PreparedRun> PrepareRun(RunRequest request, std::shared_ptr<const Operation> operation) {
  // The operation must not be null, as it is used here without a test.
  if (auto message = operation->check()) return Result<PreparedRun>::failure(std::move(*message));
  if (request.destination.empty()) return Result<PreparedRun>::failure(Tr("请先选择保存目录!"));
  RunPlan plan = PlanRun(request, *operation);
  if (plan.refusal) return Result<PreparedRun>::failure(std::move(*plan.refusal));
  return PreparedRun{std::move(request), std::move(operation), std::move(plan)};
}

}  // namespace vantrel::batch
