// The entry of the module metadata.so: exiv2's part of the metadata work.
#include "imaging/metadata/exiv2/exiv2_metadata.h"
#include "imaging/metadata/metadata_module.h"
#include "platform/modules/module_entry.h"

namespace vantrel::imaging {
namespace {

// Each entry ends every exception of its own; these only keep a bad_alloc
// on the way from leaving the module.
void updateDimensions(PictureMetadata& metadata, std::int32_t width, std::int32_t height,
                      bool keepThumbnail) noexcept {
  try {
    UpdateDimensionsWithExiv2(metadata, width, height, keepThumbnail);
  } catch (...) {
  }
}

void markXmpUpright(PictureMetadata& metadata) noexcept {
  try {
    MarkXmpUprightWithExiv2(metadata);
  } catch (...) {
  }
}

std::optional<std::string> readCaptureDate(const std::string& path) noexcept {
  try {
    return ReadCaptureDateWithExiv2(path);
  } catch (...) {
    return std::nullopt;
  }
}

constexpr MetadataTable kMetadata{updateDimensions, markXmpUpright, readCaptureDate};

}  // namespace
}  // namespace vantrel::imaging

VANTREL_MODULE(vantrel::imaging::kMetadata, vantrel::modules::StartModuleTexts)
