#include "cli/help_text.h"

#include <sstream>

#include "cli/arguments.h"
#include "cli/picture_options.h"
#include "cli/shape_options.h"
#include "translation/catalogue.h"

namespace vantrel::cli {

using translation::Tr;

std::string HelpText(const std::string& verb) {
  const std::string rest = std::string(Tr(kPictureUsage)) + Tr(kShapeUsage);
  if (verb.empty() || verb == "run") return Tr(kUsage) + rest;
  // The synopsis is the heading and then "  vantrel-batch VERB ..." lines, each
  // perhaps continued by lines that start with spaces; after it, the options.
  std::istringstream usage{std::string(Tr(kUsage))};
  std::string line, kept;
  std::getline(usage, line);
  kept = line + "\n";
  const std::string prefix = "  vantrel-batch ";
  bool inSynopsis = true, keep = true;
  while (std::getline(usage, line)) {
    if (inSynopsis && line.starts_with(prefix)) {
      const std::string words = line.substr(prefix.size());
      keep = words.starts_with(verb + " ");
    } else if (!line.starts_with("  ")) {
      inSynopsis = false;
      keep = true;
    }
    if (keep) kept += line + "\n";
  }
  return kept + rest;
}

}  // namespace vantrel::cli
