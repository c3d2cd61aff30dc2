#pragma once
#include <optional>
#include <string>

#include "common/result.h"
#include "imaging/formats/codec_types.h"

namespace vantrel::batch {

// The pixel size of a source file from its headers alone: a few kilobytes are
// read, never the pixels.
std::optional<imaging::PictureSize> ProbeSourceSize(const std::string& path);

// The format a source's bytes are in, from its first bytes; nullopt when
// they are of none or it is not a file that can be read.
std::optional<imaging::Format> SourceFormatOf(const std::string& path);

// The capture date for {date}: the EXIF date, else the file's modification
// time (local time), as YYYYMMDD-HHMMSS; a failure when the metadata could
// not be read for want of the metadata module.
Result<std::string> CaptureDateOf(const std::string& path);

}  // namespace vantrel::batch
