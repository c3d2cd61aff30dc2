/*
 * Loads the metadata module and passes the path to its reader; a load failure comes back with the
 * module's error.
 */
#include "imaging/metadata/capture_date.h"

#include "imaging/metadata/metadata_module.h"

namespace vantrel::imaging {

Result<std::optional<std::string>> ReadCaptureDate(const std::string& path) {
  auto module = LoadMetadataModule();
  if (!module) return Result<std::optional<std::string>>::failure(module.error());
  return module.value()->readCaptureDate(path);
}

}  // namespace vantrel::imaging
