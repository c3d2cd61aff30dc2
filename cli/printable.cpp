/*
 * Copies text byte by byte, replacing control characters with visible \xHH codes.
 */
#include "cli/printable.h"

#include <cstdio>

namespace vantrel::cli {

namespace {

void escape(std::string& out, unsigned char byte) {
  // Holds a backslash, x, two hex digits and the terminating NUL.
  char code[5];
  std::snprintf(code, sizeof code, "\\x%02X", byte);
  out += code;
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      escape(out, byte);
    } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      escape(out, byte);
      // Taking the second byte here keeps the loop from visiting it again: C2 85 becomes \xC2\x85.
      escape(out, static_cast<unsigned char>(text[++i]));
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace vantrel::cli
