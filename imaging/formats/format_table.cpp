/*
 * Answers lookups over kFormats by scanning its rows in order, by format code, by content or by
 * extension. The first row that matches wins, so row order matters wherever two rows could accept
 * the same input. The questions about a format go through FindFormat and give false or an empty
 * name for an unknown code.
 */
#include "imaging/formats/format_table.h"

#include <algorithm>
#include <cstring>

#include "common/ascii_case.h"

namespace vantrel::imaging {
namespace {

bool matches(ByteView bytes, const Magic& magic) {
  // Unused magic slots are empty and must not match, or the first row with a spare slot would
  // claim every file. The size check covers the offset: "WEBP" at 8 needs 12 bytes.
  return !magic.bytes.empty() && bytes.size() >= magic.offset + magic.bytes.size() &&
         std::memcmp(bytes.data() + magic.offset, magic.bytes.data(), magic.bytes.size()) == 0;
}

bool sameExtension(std::string_view listed, std::string_view extension, bool ignoreCase) {
  return ignoreCase ? EqualsIgnoringAsciiCase(listed, extension) : listed == extension;
}

}  // namespace

const FormatRow* FindFormat(Format format) {
  for (const FormatRow& row : kFormats) {
    if (row.format == format) return &row;
  }
  return nullptr;
}

const FormatRow* SniffFormat(ByteView bytes) {
  for (const FormatRow& row : kFormats) {
    if (std::any_of(row.magic.begin(), row.magic.end(), [&](const Magic& m) { return matches(bytes, m); }) ||
        (row.recognise && row.recognise(bytes)))
      return &row;
  }
  return nullptr;
}

std::optional<Format> FormatForExtension(std::string_view extension, ExtensionRules rules) {
  for (const FormatRow& row : kFormats) {
    if (sameExtension(row.extension.substr(1), extension, rules.ignoreCase)) return row.format;
    if (!rules.aliases) continue;
    for (std::string_view alias : row.aliases) {
      // Spare alias slots are empty too; skipping them keeps an empty extension from naming a
      // format.
      if (!alias.empty() && sameExtension(alias, extension, rules.ignoreCase)) return row.format;
    }
  }
  return std::nullopt;
}

std::string_view ExtensionForFormat(Format format) {
  const FormatRow* row = FindFormat(format);
  return row ? row->extension : std::string_view{};
}

Format FormatCodeForExtension(std::string_view extension) {
  return FormatForExtension(extension).value_or(Format::Bmp);
}

bool FormatCarriesMetadata(Format format) {
  const FormatRow* row = FindFormat(format);
  return row && row->metadata.any();
}

bool FormatHoldsAlpha(Format format) {
  const FormatRow* row = FindFormat(format);
  return row && row->holdsAlpha;
}

}  // namespace vantrel::imaging
