/*
 * Parses INI text into lines, looks up keys and edits single lines while the others keep their
 * bytes. A line holds its raw GBK bytes and line end beside the decoded name and value: bytes()
 * joins the raw parts, lookups use the decoded ones. An edit is checked and encoded first, then
 * becomes a line through the same parseLine that reads files, so both views agree. Where names
 * repeat, the first match counts.
 */
#include "settings/profile_text.h"

#include "settings/gbk_text.h"

namespace vantrel::settings {
namespace {

constexpr std::size_t npos = std::string::npos;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// Blanks are below 0x40, so they are never the trail byte of a GBK character.
std::size_t firstNonBlank(std::string_view s, std::size_t from) {
  while (from < s.size() && isBlank(s[from])) ++from;
  return from;
}
// Stops at begin, so a range of blanks alone comes out empty.
std::size_t endWithoutBlanks(std::string_view s, std::size_t begin, std::size_t end) {
  while (end > begin && isBlank(s[end - 1])) --end;
  return end;
}

// Folds A to Z alone, whatever the locale.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// On UTF-8 text: bytes of multi-byte characters are all above 0x7F.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// The last "]" that stands on a character boundary: a GBK trail byte may be 0x5D.
std::size_t closingBracket(std::string_view s) {
  std::size_t found = npos;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == ']') found = i;
    if (c < 0x81 || c == 0xFF || i + 1 == s.size()) {
      ++i;
    } else {
      // GBK trail bytes start at 0x40, so a digit here marks a four-byte GB18030 character. A
      // character cut short can carry i past the end, which the loop test allows for.
      const auto next = static_cast<unsigned char>(s[i + 1]);
      i += next >= 0x30 && next <= 0x39 ? 4 : 2;
    }
  }
  return found;
}

// Text that cannot be decoded gives nothing instead of failing the parse: the line keeps its raw
// bytes, but its name matches no lookup.
std::optional<std::string> decoded(std::string_view gbk) {
  auto text = GbkToUtf8(gbk);
  if (!text) return std::nullopt;
  return std::move(text).value();
}

bool isQuote(char c) { return c == '"' || c == '\''; }

bool enclosedInQuotes(std::string_view v) { return v.size() >= 2 && isQuote(v.front()) && v.back() == v.front(); }

// What the reader would otherwise change: outer blanks and one pair of quotes.
std::string quotedIfNeeded(std::string_view value) {
  const bool blankEdge = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
  // value() takes one pair of quotes off, so a value with its own pair needs a second: "x" is
  // stored as ""x"" and reads back as "x".
  if (blankEdge || enclosedInQuotes(value)) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

// The explicit length 3 makes the NUL part of the set; a plain literal would end before it.
bool holdsLineBreakOrNul(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != npos; }

// Refuses names that would not read back as written: outer blanks are trimmed, a leading ";" makes
// a comment, a leading "[" a section, and a forbidden character ends the name early.
Status checkName(std::string_view name, std::string_view forbidden, const char* what) {
  if (name.empty() || holdsLineBreakOrNul(name) || isBlank(name.front()) || isBlank(name.back()) ||
      name.find_first_of(forbidden) != npos || name.front() == ';' || name.front() == '[')
    return Status::failure(std::string("无法保存的") + what + "名: " + std::string(name));
  return {};
}

}  // namespace

ProfileText ProfileText::parse(std::string_view bytes) {
  ProfileText text;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t lf = bytes.find('\n', start);
    std::string_view line = bytes.substr(start, lf == npos ? npos : lf - start);
    std::string end;
    if (lf != npos) {
      end = "\n";
      // A carriage return belongs to the line end only when a line feed follows; otherwise it
      // stays in the raw text.
      if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
        end = "\r\n";
      }
    }
    text.lines_.push_back(parseLine(std::string(line), std::move(end)));
    // Text that ends in a line feed gives no extra empty line, and a last line without one keeps
    // an empty end.
    start = lf == npos ? bytes.size() : lf + 1;
  }
  return text;
}

ProfileText::Line ProfileText::parseLine(std::string raw, std::string end) {
  Line line;
  line.raw = std::move(raw);
  line.end = std::move(end);
  const std::string_view s = line.raw;
  const std::size_t begin = firstNonBlank(s, 0);
  const std::size_t stop = endWithoutBlanks(s, begin, s.size());
  // Returned without name or value: such a line is written back but found by no lookup.
  if (begin == stop || s[begin] == ';') return line;
  if (s[begin] == '[') {
    const std::size_t close = closingBracket(s.substr(begin, stop - begin));
    // Without a closing bracket the line falls through and may still be a key, as "[a=b" does.
    if (close != npos) {
      line.kind = Kind::Section;
      // close counts from begin: for "[ab]" it is 3, so the name is the 2 bytes after the bracket.
      line.name = decoded(s.substr(begin + 1, close - 1));
      return line;
    }
  }
  // "=" is below 0x40 too, so the first one is never inside a character.
  const std::size_t equals = s.find('=', begin);
  if (equals == npos || equals >= stop) return line;
  line.kind = Kind::Key;
  // Kept so that set() can reuse the key's own spelling from the raw bytes.
  line.nameBegin = begin;
  line.nameEnd = endWithoutBlanks(s, begin, equals);
  line.name = decoded(s.substr(begin, line.nameEnd - begin));
  // In "k = v" the "=" is at 2, the name covers byte 0, and the value runs from 4 to 5.
  const std::size_t valueBegin = firstNonBlank(s, equals + 1);
  // With blanks alone after "=", valueBegin lies beyond stop; the maximum makes the value empty
  // instead of its length wrapping round.
  const std::size_t valueEnd = std::max(valueBegin, stop);
  // A value too long or not decodable stays unset, which unreadable() reports.
  if (valueEnd - valueBegin <= kMaxValueBytes) line.value = decoded(s.substr(valueBegin, valueEnd - valueBegin));
  return line;
}

std::string ProfileText::bytes() const {
  std::string out;
  for (const Line& line : lines_) out += line.raw + line.end;
  return out;
}

std::size_t ProfileText::findSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::Section && lines_[i].name && sameName(*lines_[i].name, section)) return i;
  return npos;
}

// Ends at the next section header, so keys under a second section of the same name are not seen.
std::size_t ProfileText::findKey(std::size_t header, std::string_view key) const {
  for (std::size_t i = header + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i)
    if (lines_[i].kind == Kind::Key && lines_[i].name && sameName(*lines_[i].name, key)) return i;
  return npos;
}

// The place just after the section's last key, or after its header when it has none. Blank lines
// and comments before the next section thus stay below the new key: header 0, key 1, blank 2 gives
// 2.
std::size_t ProfileText::sectionInsertPoint(std::size_t header) const {
  std::size_t after = header + 1;
  for (std::size_t i = header + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i)
    if (lines_[i].kind == Kind::Key) after = i + 1;
  return after;
}

void ProfileText::insert(std::size_t at, std::string raw) {
  // A last line without a line end gets one here, or the new line would run on from it.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = "\r\n";
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), parseLine(std::move(raw), "\r\n"));
}

std::optional<std::string> ProfileText::value(std::string_view section, std::string_view key) const {
  const std::size_t header = findSection(section);
  if (header == npos) return std::nullopt;
  const std::size_t at = findKey(header, key);
  if (at == npos || !lines_[at].value) return std::nullopt;
  const std::string& stored = *lines_[at].value;
  if (enclosedInQuotes(stored)) return stored.substr(1, stored.size() - 2);
  return stored;
}

bool ProfileText::unreadable(std::string_view section, std::string_view key) const {
  const std::size_t header = findSection(section);
  if (header == npos) return false;
  const std::size_t at = findKey(header, key);
  return at != npos && !lines_[at].value;
}

Status ProfileText::set(std::string_view section, std::string_view key, std::string_view value) {
  // All checks and conversions come before the first change, so a failed set leaves the lines as
  // they were.
  if (Status s = checkName(section, "]", "节"); !s) return s;
  if (Status s = checkName(key, "=", "键"); !s) return s;
  if (holdsLineBreakOrNul(value)) return Status::failure("值含有换行符, 无法保存到配置文件");
  auto gbkSection = Utf8ToGbk(section);
  auto gbkKey = Utf8ToGbk(key);
  auto gbkValue = Utf8ToGbk(quotedIfNeeded(value));
  if (!gbkSection || !gbkKey || !gbkValue) return Status::failure("配置项不是有效的 UTF-8 文本");
  // Measured on the encoded bytes with any added quotes, as parseLine measures it when reading.
  if (gbkValue->size() > kMaxValueBytes) return Status::failure("值过长, 无法保存到配置文件");

  const std::size_t header = findSection(section);
  if (header == npos) {
    insert(lines_.size(), "[" + gbkSection.value() + "]");
    insert(lines_.size(), gbkKey.value() + "=" + gbkValue.value());
    return {};
  }
  const std::size_t at = findKey(header, key);
  if (at == npos) {
    insert(sectionInsertPoint(header), gbkKey.value() + "=" + gbkValue.value());
    return {};
  }
  Line& line = lines_[at];
  // The key keeps the spelling it has in the file, even if key differs in case; indentation and
  // blanks around "=" are dropped.
  std::string raw = line.raw.substr(line.nameBegin, line.nameEnd - line.nameBegin) + "=" + gbkValue.value();
  line = parseLine(std::move(raw), std::move(line.end));
  return {};
}

}  // namespace vantrel::settings
