#pragma once
#include <memory>

#include "batch/operation.h"

namespace vantrel::batch {

// Batch crop: the same rectangle cut out of every picture, written in the
// format its output extension names.
std::unique_ptr<Operation> MakeCropOperation(const CropParams& params, const imaging::EncodeOptions& encode);

}  // namespace vantrel::batch
