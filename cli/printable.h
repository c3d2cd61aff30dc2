#pragma once
#include <string>
#include <string_view>

namespace vantrel::cli {

// A file name or reason as the terminal may show it: control characters
// (C0, DEL and the C1 range written in UTF-8) become \xHH, so that a name
// cannot move the cursor, recolour the terminal or start a line of its own.
// Everything else, Chinese included, is left as it is.
std::string Printable(std::string_view text);

}  // namespace vantrel::cli
