#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace vantrel::cli {

// What one option was given on the command line, still as text: the parser
// only splits the arguments, and every value is read by us, so that each
// mistake is told in our words.
struct Given {
  std::vector<std::string> values;  // the last values given
  bool on = false;                  // a flag: set, or unset by its "--no-" name
  std::size_t count = 1;            // how many values the option takes
  const CLI::Option* option = nullptr;

  bool present() const;
};

// An option of `count` values; given again, the last values count.
void AddValues(CLI::App& app, const std::string& names, std::size_t count, Given& given);
// A flag without a value; names may hold a "!--no-..." name that unsets it.
void AddFlag(CLI::App& app, const std::string& names, Given& given);

// Parses args (without the program name) against app; the failure is told in
// our words, the parser's own never reach the user.
std::optional<std::string> ParseGiven(CLI::App& app, const std::vector<std::string>& args);

// Reads the texts that options were given; keeps the first failure.
class OptionValues {
 public:
  // The values of a present option, or nullptr (and the reason) when some are missing.
  const std::vector<std::string>* texts(const std::string& option, const Given& given);
  bool text(const std::string& option, const Given& given, std::string& value);
  bool integer(const std::string& option, const std::string& text, std::int32_t& value);
  // Every value of the option as an integer, in order.
  bool integers(const std::string& option, const Given& given, std::initializer_list<std::int32_t*> values);
  bool integer(const std::string& option, const Given& given, std::int32_t& value) {
    return integers(option, given, {&value});
  }
  bool fail(std::string message);
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }

 private:
  std::string error_;
};

}  // namespace vantrel::cli
