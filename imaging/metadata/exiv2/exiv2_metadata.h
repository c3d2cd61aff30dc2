#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "imaging/pixels/picture_metadata.h"

// The metadata work done with exiv2, inside the module metadata.so
// (metadata_module.h says what each does).
namespace vantrel::imaging {

void UpdateDimensionsWithExiv2(PictureMetadata& metadata, std::int32_t width, std::int32_t height,
                               bool keepThumbnail);
void MarkXmpUprightWithExiv2(PictureMetadata& metadata);
std::optional<std::string> ReadCaptureDateWithExiv2(const std::string& path);

}  // namespace vantrel::imaging
