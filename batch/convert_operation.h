#pragma once
#include <memory>

#include "batch/operation.h"

namespace vantrel::batch {

// The five format items of the format page, in their list order.
inline constexpr const char* kFormatItems[] = {".jpg", ".bmp", ".gif", ".png", ".tiff"};

// Format code of a format item (".jpg" -> JPEG ...), 0 when it is none of the five.
int FormatCodeForItem(const std::string& item);

std::unique_ptr<Operation> MakeConvertOperation(const ConvertParams& params, const imaging::EncodeOptions& encode);

}  // namespace vantrel::batch
