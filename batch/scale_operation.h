#pragma once
#include <memory>

#include "batch/operation.h"

namespace vantrel::batch {

// Batch scale: every picture resized by a percentage or to a fixed size and
// written back under its own name, in the format its extension names.
std::unique_ptr<Operation> MakeScaleOperation(const ScaleParams& params, const imaging::EncodeOptions& encode);

}  // namespace vantrel::batch
