#pragma once
#include <optional>
#include <string>

#include "common/result.h"

namespace vantrel::imaging {

// The EXIF capture date (DateTimeOriginal) of a picture file as
// "YYYYMMDD-HHMMSS", read from its metadata without decoding any pixel;
// nullopt when the file has none or it is not a date; a failure when the
// metadata module (metadata_module.h) could not be loaded to read it.
Result<std::optional<std::string>> ReadCaptureDate(const std::string& path);

}  // namespace vantrel::imaging
