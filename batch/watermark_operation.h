#pragma once
#include <memory>

#include "batch/operation.h"

namespace vantrel::batch {

// Batch watermark: the watermark image stamped on every picture that decodes,
// written back under its own name in the format its extension names.
std::unique_ptr<Operation> MakeWatermarkOperation(const WatermarkParams& params, const imaging::EncodeOptions& encode);

}  // namespace vantrel::batch
