/*
 * Walks the command line from left to right: the caller checks done(), takes an option and then
 * takes its value, as text or as a whole number. A take that fails returns false, and its message
 * stays in error() through later successes.
 */
#pragma once
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "translation/catalogue.h"

namespace vantrel::cli {

// The arguments after the program name, taken one by one; a failed take
// leaves the reason in error().
class ArgumentReader {
 public:
  ArgumentReader(int argc, const char* const* argv) : args_(argv + 1, argv + argc) {}

  bool done() const { return next_ >= args_.size(); }
  // Requires done() to be false, as the index is not checked.
  std::string take() { return args_[next_++]; }
  bool takeValue(const std::string& option, std::string& value) {
    if (done()) {
      error_ = option + translation::Tr(" 缺少参数值");
      return false;
    }
    value = take();
    return true;
  }
  bool takeInt(const std::string& option, std::int32_t& value) {
    std::string text;
    if (!takeValue(option, text)) return false;
    // from_chars stops at the first character that does not fit, so the end is compared too:
    // "12px" parses as 12 but is refused.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
      error_ = option + translation::Tr(" 需要整数, 而不是 \"") + text + "\"";
      return false;
    }
    return true;
  }
  void fail(std::string message) { error_ = std::move(message); }
  const std::string& error() const { return error_; }

 private:
  std::vector<std::string> args_;
  std::size_t next_ = 0;
  std::string error_;
};

}  // namespace vantrel::cli
