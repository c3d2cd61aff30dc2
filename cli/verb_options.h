#pragma once
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/given_options.h"
#include "cli/picture_options.h"
#include "cli/shape_options.h"

namespace vantrel::cli {

enum class Verb { Convert, Scale, Crop, Watermark };

// Every verb's own options and the common ones, as given.
struct VerbArguments {
  Given help, output, jobs, quiet, verbose, overwriteSources, strip, quality, lossless, effort;
  Given to, from;                                  // convert
  Given percent, size;                             // scale
  Given rect, ext;                                 // crop
  Given at, text, font, fontSize, colour, image;   // watermark
  PictureArguments picture;
  ShapeArguments shape;
  std::vector<std::string> entries;
};

// Adds the options every verb has (output, jobs, quiet, metadata, encoding).
void AddCommonOptions(CLI::App& app, VerbArguments& given);
// Adds the common options, the verb's own, the picture and the shape options, and the sources.
void AddVerbOptions(CLI::App& app, Verb verb, PictureVerb pictureVerb, VerbArguments& given);
// Reads the common options into command; a value that does not parse leaves the reason in values.
void ReadCommonOptions(const VerbArguments& given, OptionValues& values, Command& command);
// Reads the verb's own options into command; the failure names what is missing or wrong.
std::optional<std::string> ReadVerbOptions(Verb verb, const VerbArguments& given, const PictureOptions& picture,
                                           OptionValues& values, Command& command);

}  // namespace vantrel::cli
