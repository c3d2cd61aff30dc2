#pragma once
#include <string>
#include <string_view>

namespace vantrel {

// A failure reason in our own words, followed by the library's or the
// system's own text in parentheses where there is one: reasons in the run
// report start in one language whatever the library says.
inline std::string ReasonWith(std::string ours, std::string_view library) {
  if (!library.empty()) ours.append("（").append(library).append("）");
  return ours;
}

}  // namespace vantrel
