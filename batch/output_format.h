#pragma once
#include <optional>
#include <string>

#include "imaging/formats/codec_types.h"

namespace vantrel::batch {

// A picture's result as the plan decides it: the format it is written in and
// the file name (no folder) that goes with it.
struct PlannedOutput {
  std::string fileName;
  // nullopt for a name of none of our formats (".bak", none): the result is
  // in the format the source's bytes are in, which the plan looks up.
  std::optional<imaging::Format> format;
};

// extension (with its dot) is the one every result takes when the operation
// chooses the format (a conversion's target, --to). Without it a result keeps
// its source's name and format, except that a format we only read (".heic")
// gives a JPEG under ".jpg". So a result's bytes always match its name.
PlannedOutput OutputFor(const std::string& sourcePath, const std::optional<std::string>& extension);

}  // namespace vantrel::batch
