#pragma once
#include <string>

#include "common/bytes.h"
#include "imaging/formats/codec_types.h"

namespace vantrel::batch {

// The format a result is written in: the one its file name names, or, for a
// name of none of the five formats (".webp", ".bak", none), the format the
// source was decoded from. So a result's bytes always match its name.
imaging::Format OutputFormatFor(const std::string& outputName, ByteView source);

// The name a result keeps when it is named after its source: the source's own,
// unless that names a format we only read (".heic"), whose result is a JPEG
// under ".jpg".
std::string WritableFileName(const std::string& fileName);

}  // namespace vantrel::batch
