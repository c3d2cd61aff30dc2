/*
 * Lowers only the bytes A to Z, by adding 32 ('J' 74 becomes 'j' 106), so neither the locale nor
 * non-ASCII bytes matter.
 */
#include "batch/lower_extension.h"

#include <algorithm>

#include "batch/source_names.h"

namespace vantrel::batch {

std::string LowerExtensionOf(const std::string& path) {
  std::string extension = ExtensionOf(path);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return extension;
}

}  // namespace vantrel::batch
