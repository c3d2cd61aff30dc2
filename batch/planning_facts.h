#pragma once
#include <optional>
#include <string>

#include "imaging/formats/codec_types.h"

namespace vantrel::batch {

// The pixel size of a source file from its headers alone: a few kilobytes are
// read, never the pixels.
std::optional<imaging::PictureSize> ProbeSourceSize(const std::string& path);

// The capture date for {date}: the EXIF date, else the file's modification
// time (local time), as YYYYMMDD-HHMMSS.
std::string CaptureDateOf(const std::string& path);

}  // namespace vantrel::batch
