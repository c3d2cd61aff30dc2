/*
 * Parses the text by hand in one pass and saturates instead of failing, so any input gives a
 * 32-bit number.
 */
#include "app/whole_number.h"

#include <limits>

namespace vantrel::app {

std::int32_t WholeNumberFromText(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  std::int64_t value = 0;
  // One past the largest int32, so that -2147483648 still fits; clamping at each digit keeps value
  // * 10 far inside 64 bits however long the text is.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = std::min(kLimit, value * 10 + (text[i].unicode() - u'0'));
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(std::min(value, kLimit - 1));
}

}  // namespace vantrel::app
