#pragma once
#include <string>

namespace vantrel::batch {

// ExtensionOf(path) with ASCII letters in lower case: "JPG" -> "jpg".
std::string LowerExtensionOf(const std::string& path);

}  // namespace vantrel::batch
