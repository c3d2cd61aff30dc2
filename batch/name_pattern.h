#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"

namespace vantrel::batch {

// What a result's name may be made of.
struct NameFields {
  std::string name;  // the source's base name
  std::string dir;   // the source's folder below the folder walked; empty at the top
  std::size_t n = 0;  // the picture's position in the run's sorted list, from 1
  std::int32_t width = 0;   // the result's size
  std::int32_t height = 0;
  std::string date;  // capture date, YYYYMMDD-HHMMSS
};

// A result name pattern such as "{dir}/{date}_{n:04}": the stem of the result's
// path below the destination. Placeholders: {name} {dir} {n} {n:0W} {w} {h}
// {date}; "{{" and "}}" are a literal brace.
class NamePattern {
 public:
  // Refuses unknown placeholders, unmatched braces, and literal text that
  // would leave the destination (a leading "/", a "." or ".." folder).
  static Result<NamePattern> parse(const std::string& text);

  bool usesSize() const { return usesSize_; }
  bool usesDate() const { return usesDate_; }
  bool usesDir() const { return usesDir_; }

  // The stem for one picture; refused when it is empty or would leave the
  // destination.
  Result<std::string> expand(const NameFields& fields) const;

 private:
  enum class Kind { Text, Name, Dir, Number, Width, Height, Date };
  struct Piece {
    Kind kind;
    std::string text;  // Text only
    int digits = 0;    // Number: zero-padded to this width
  };
  std::vector<Piece> pieces_;
  bool usesSize_ = false;
  bool usesDate_ = false;
  bool usesDir_ = false;
};

// Whether a relative path stays below the folder it is taken from: not empty,
// not absolute, no empty, "." or ".." part.
bool StaysBelow(const std::string& relativePath);

}  // namespace vantrel::batch
