/*
 * Builds the per-picture result lines by putting printable forms of the paths and reasons into
 * translated patterns.
 */
#include "cli/picture_lines.h"

#include "cli/printable.h"
#include "translation/catalogue.h"

namespace vantrel::cli {

using translation::Tr;

namespace {

// Fills the %s of a catalogue text in order; the texts hold no other directive.
std::string filled(const char* format, std::initializer_list<std::string> parts) {
  std::string out;
  auto part = parts.begin();
  for (const char* c = format; *c; ++c) {
    // Inserted text is not scanned again, so a "%s" inside a file name stays as it is. A
    // placeholder without a part left is copied literally.
    if (c[0] == '%' && c[1] == 's' && part != parts.end()) {
      out += Printable(*part++);
      ++c;
    } else {
      out += *c;
    }
  }
  return out;
}

}  // namespace

std::string WrittenLine(const std::string& source, const std::string& result, const char* remark) {
  return filled("%s -> %s", {source, result}) + remark + "\n";
}

std::string KeptLine(const std::string& source, const std::string& result) {
  return filled(Tr("%s -> %s (已存在, 跳过)\n"), {source, result});
}

std::string FailedLine(const std::string& source, const std::string& reason) {
  return filled(Tr("%s: 失败: %s\n"), {source, reason});
}

}  // namespace vantrel::cli
