#pragma once
#include <string>

namespace vantrel::cli {

// The usage, in the chosen language. For a verb, the synopsis keeps only that
// verb's lines; empty or "run": the whole usage.
std::string HelpText(const std::string& verb);

}  // namespace vantrel::cli
