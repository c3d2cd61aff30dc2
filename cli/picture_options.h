#pragma once
#include <optional>
#include <string>

#include "batch/run_request.h"
#include "cli/argument_reader.h"

namespace vantrel::cli {

// The options beyond the designed ones: size modes and filters for scale,
// blending for watermark, turning pictures upright for every verb.
struct PictureOptions {
  std::optional<imaging::SizeRequest> size;  // --fit, --fill, --long-edge, --short-edge
  int sizeOptions = 0;                       // how many of those were given
  bool shrinkOnly = false;
  std::optional<imaging::ResizeFilter> filter;
  imaging::BlendOptions blend;
  bool blendGiven = false;
  bool anchorGiven = false;
  bool marginGiven = false;
  std::optional<bool> autoOrient;
};

enum class PictureVerb { Other, Scale, Watermark };

// Takes arg (and its values) when it is one of these options for the verb;
// false when it is not. A value that does not parse leaves the reason in the reader.
bool TakePictureOption(PictureVerb verb, const std::string& arg, ArgumentReader& in, PictureOptions& options,
                       bool& ok);

// Puts the options into the request once every argument is read; the failure
// names a combination that is not allowed. designedScaleGiven: --percent or
// --size was given; atGiven: --at was given.
std::optional<std::string> ApplyPictureOptions(PictureVerb verb, const PictureOptions& options,
                                               bool designedScaleGiven, bool atGiven, batch::RunRequest& request);

// The usage lines of these options.
extern const char* const kPictureUsage;

}  // namespace vantrel::cli
