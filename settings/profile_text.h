#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace vantrel::settings {

// The lines of one profile-string file, read as the Windows profile functions
// read them: names compared without regard to ASCII case, the first section
// and the first key of a name win, blanks around names and values dropped,
// one pair of enclosing quotes dropped from a value, lines without "=" and
// lines starting with ";" ignored. Lines are kept byte for byte, so an edit
// changes only the line it sets.
class ProfileText {
 public:
  // Values longer than this read as missing; writes refuse them.
  static constexpr std::size_t kMaxValueBytes = 4 << 20;

  static ProfileText parse(std::string_view gbkBytes);
  std::string bytes() const;

  // The UTF-8 value, or nothing when the section or key is missing or its
  // value is not readable (not GBK, too long).
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // True when the key is there but its value cannot be read.
  bool unreadable(std::string_view section, std::string_view key) const;

  // Replaces the key's value in place, or adds the key at the end of its
  // section, or adds the section at the end. Refuses what the format cannot
  // hold and then changes nothing.
  Status set(std::string_view section, std::string_view key, std::string_view value);

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    std::string raw;  // without its line end
    std::string end;  // "\r\n", "\n" or nothing on a last line
    Kind kind = Kind::Other;
    std::optional<std::string> name;   // UTF-8; nothing when undecodable
    std::optional<std::string> value;  // UTF-8, as stored (quotes kept)
    std::size_t nameEnd = 0;           // end of the trimmed key name in raw
    std::size_t nameBegin = 0;
  };

  static Line parseLine(std::string raw, std::string end);
  // Index of the first section header named section, or npos.
  std::size_t findSection(std::string_view section) const;
  // Index of the first key line named key in the section at header, or npos.
  std::size_t findKey(std::size_t header, std::string_view key) const;
  // Index one past the last key line of the section at header.
  std::size_t sectionInsertPoint(std::size_t header) const;
  void insert(std::size_t at, std::string raw);

  std::vector<Line> lines_;
};

}  // namespace vantrel::settings
