#pragma once
#include <memory>
#include <optional>
#include <string>

#include "batch/operation.h"
#include "imaging/formats/codec_types.h"

namespace vantrel::batch {

// The format of a format item of the format page (".jpg" -> JPEG ...): the
// listed extension with its dot, exactly; nullopt for any other text.
std::optional<imaging::Format> FormatCodeForItem(const std::string& item);

std::unique_ptr<Operation> MakeConvertOperation(const ConvertParams& params, const imaging::EncodeOptions& encode);

}  // namespace vantrel::batch
