#pragma once
#include <optional>
#include <string>

#include "batch/run_request.h"
#include "cli/given_options.h"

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

// These options as given, before they are read.
struct PictureArguments {
  Given autoOrient;
  Given fit, fill, longEdge, shortEdge, shrinkOnly, filter;                    // scale
  Given opacity, relativeSize, margin, outline, shadow, anchor;                // watermark
};

// Adds the options that the verb takes.
void AddPictureOptions(CLI::App& app, PictureVerb verb, PictureArguments& given);
// A value that does not parse leaves the reason in values.
void ReadPictureOptions(const PictureArguments& given, OptionValues& values, PictureOptions& options);

// Puts the options into the request once every argument is read; the failure
// names a combination that is not allowed. designedScaleGiven: --percent or
// --size was given; atGiven: --at was given.
std::optional<std::string> ApplyPictureOptions(PictureVerb verb, const PictureOptions& options,
                                               bool designedScaleGiven, bool atGiven, batch::RunRequest& request);

// The usage lines of these options.
extern const char* const kPictureUsage;

}  // namespace vantrel::cli
