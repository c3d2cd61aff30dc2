#pragma once
#include <optional>
#include <string>

#include "imaging/formats/codec_types.h"

namespace vantrel::batch {

// What a source's header says, read before the picture is worked on.
struct ProbedPicture {
  imaging::Format format;
  imaging::PictureSize size;
};

// nullopt when the source is not a regular file (a FIFO or device would block
// or never end) or not a picture whose header we read.
std::optional<ProbedPicture> ProbePicture(const std::string& source);

}  // namespace vantrel::batch
