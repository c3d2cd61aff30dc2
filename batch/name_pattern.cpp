/*
 * Parses a result name pattern once into a list of pieces, then joins those pieces for each
 * picture. StaysBelow judges both stages: parse gives it the literal text with a letter for each
 * placeholder, and expand gives it the finished name, because field values are known only then.
 * Flags set while parsing tell the caller whether the size, date or folder is used.
 */
#include "batch/name_pattern.h"

#include <charconv>
#include "translation/catalogue.h"

namespace vantrel::batch {

using translation::Tr;

bool StaysBelow(const std::string& relativePath) {
  if (relativePath.empty() || relativePath.front() == '/') return false;
  std::size_t start = 0;
  // The bound is <= so that a trailing slash is seen: for "a/" start reaches 2, the size, and the
  // empty part found there refuses the path. For "a" start becomes 2, past the size of 1, and the
  // loop ends.
  while (start <= relativePath.size()) {
    std::size_t end = relativePath.find('/', start);
    if (end == std::string::npos) end = relativePath.size();
    const std::string_view part(relativePath.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

Result<NamePattern> NamePattern::parse(const std::string& text) {
  NamePattern pattern;
  std::string literal;  // all literal text, with placeholders as one letter, for the escape check
  // Neighbouring literal characters share one Text piece; a new one starts only at the beginning
  // or after a placeholder.
  auto addText = [&](char c) {
    if (pattern.pieces_.empty() || pattern.pieces_.back().kind != Kind::Text) pattern.pieces_.push_back({Kind::Text, {}, 0});
    pattern.pieces_.back().text += c;
    literal += c;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '}') {
      if (i + 1 < text.size() && text[i + 1] == '}') {
        addText('}');
        ++i;
        continue;
      }
      return Result<NamePattern>::failure(Tr("--name: 多余的 }"));
    }
    if (c != '{') {
      addText(c);
      continue;
    }
    // Doubled braces are tested before a closing brace is looked for, so "{{n}}" gives the literal
    // text "{n}" and not a number.
    if (i + 1 < text.size() && text[i + 1] == '{') {
      addText('{');
      ++i;
      continue;
    }
    const auto close = text.find('}', i);
    if (close == std::string::npos) return Result<NamePattern>::failure(Tr("--name: { 没有对应的 }"));
    const std::string field = text.substr(i + 1, close - i - 1);
    Piece piece{Kind::Text, {}, 0};
    if (field == "name") {
      piece.kind = Kind::Name;
    } else if (field == "dir") {
      piece.kind = Kind::Dir;
      pattern.usesDir_ = true;
    } else if (field == "n") {
      piece.kind = Kind::Number;
    } else if (field.rfind("n:0", 0) == 0 && field.size() > 3) {
      piece.kind = Kind::Number;
      // Reads the width after "n:0" and insists that the digits run to the end of the field:
      // "n:04" gives 4, while "n:04x" stops early and is refused. A bare "n:0" does not get here
      // and counts as an unknown placeholder.
      const auto [end, ec] = std::from_chars(field.data() + 3, field.data() + field.size(), piece.digits);
      if (ec != std::errc() || end != field.data() + field.size() || piece.digits < 1 || piece.digits > 20)
        return Result<NamePattern>::failure(Tr("--name: 位数无效: {") + field + "}");
    } else if (field == "w") {
      piece.kind = Kind::Width;
      pattern.usesSize_ = true;
    } else if (field == "h") {
      piece.kind = Kind::Height;
      pattern.usesSize_ = true;
    } else if (field == "date") {
      piece.kind = Kind::Date;
      pattern.usesDate_ = true;
    } else {
      return Result<NamePattern>::failure(Tr("--name: 未知的占位符 {") + field + "}");
    }
    pattern.pieces_.push_back(piece);
    literal += 'x';
    i = close;
  }
  // A placeholder never yields "/" except {dir}, whose parts are real folder
  // names; so the literal text alone decides whether a pattern can escape.
  if (!StaysBelow(literal)) return Result<NamePattern>::failure(Tr("--name: 结果会落在目标文件夹之外: ") + text);
  return pattern;
}

Result<std::string> NamePattern::expand(const NameFields& fields) const {
  std::string out;
  for (const Piece& piece : pieces_) {
    switch (piece.kind) {
      case Kind::Text: out += piece.text; break;
      case Kind::Name: out += fields.name; break;
      case Kind::Dir: out += fields.dir; break;
      case Kind::Number: {
        const std::string number = std::to_string(fields.n);
        // Pads but never cuts: with 4 digits 7 becomes "0007" and 12345 stays whole. A plain {n}
        // has 0 digits and gets no padding.
        if (number.size() < static_cast<std::size_t>(piece.digits)) out.append(piece.digits - number.size(), '0');
        out += number;
        break;
      }
      case Kind::Width: out += std::to_string(fields.width); break;
      case Kind::Height: out += std::to_string(fields.height); break;
      case Kind::Date: out += fields.date; break;
    }
  }
  // An empty {dir} at the top of the tree leaves "/photo" or "a//b": drop those separators.
  std::string clean;
  for (char c : out) {
    if (c == '/' && (clean.empty() || clean.back() == '/')) continue;
    clean += c;
  }
  // The loop keeps a single slash at the end, so "a/", left by an empty {name}, is refused here,
  // as is a ".." brought in by a field.
  if (!StaysBelow(clean)) return Result<std::string>::failure(Tr("结果名 \"") + out + Tr("\" 会落在目标文件夹之外, 未处理"));
  return clean;
}

}  // namespace vantrel::batch
