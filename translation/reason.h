#pragma once
#include <string>
#include <string_view>

namespace vantrel::translation {

// A failure reason in our own words, followed by the library's or the
// system's own text in parentheses where there is one: reasons in the run
// report start in the user's language whatever the library says. The
// parentheses are those of that language.
std::string ReasonWith(std::string ours, std::string_view library);

}  // namespace vantrel::translation
