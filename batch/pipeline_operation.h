#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/operation.h"
#include "batch/run_request.h"

namespace vantrel::batch {

// Several steps (crop, scale, watermark) on one picture: decoded once, passed
// through each step in memory, encoded once. outputExtension (with its dot)
// names the format written; without it each result keeps its source's name.
// A single step is that step's own operation, so its results are the same
// bytes as its single command's.
std::unique_ptr<Operation> MakePipelineOperation(const std::vector<OperationParams>& steps,
                                                 const std::optional<std::string>& outputExtension,
                                                 const imaging::EncodeOptions& encode);

}  // namespace vantrel::batch
