#include "cli/given_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <sstream>

#include "translation/catalogue.h"

namespace vantrel::cli {

using translation::Tr;

bool Given::present() const { return option && option->count() > 0; }

void AddValues(CLI::App& app, const std::string& names, std::size_t count, Given& given) {
  given.count = count;
  // Exactly `count` values follow the option, even ones that start with "-"
  // (--at -5 0), and no more: the sources that follow stay sources.
  given.option = app.add_option(names, given.values)
                     ->expected(static_cast<int>(count))
                     ->allow_extra_args(false)
                     ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void AddFlag(CLI::App& app, const std::string& names, Given& given) {
  given.count = 0;
  given.option = app.add_flag(names, given.on);
}

namespace {

// The option that a parser's message is about: the first of its words that
// names one of app's options.
std::string optionNamedIn(const CLI::App& app, const std::string& message) {
  std::istringstream words(message);
  for (std::string word; words >> word;) {
    while (!word.empty() && (word.back() == ':' || word.back() == ',')) word.pop_back();
    if (word.size() > 1 && word[0] == '-' && app.get_option_no_throw(word)) return word;
  }
  return "";
}

std::string reasonFor(const CLI::App& app, const CLI::ParseError& error) {
  const std::string option = optionNamedIn(app, error.what());
  if (option.empty()) return Tr("无法读取参数");
  if (dynamic_cast<const CLI::ConversionError*>(&error)) return option + Tr(" 不带参数值");
  return option + Tr(" 缺少参数值");
}

}  // namespace

std::optional<std::string> ParseGiven(CLI::App& app, const std::vector<std::string>& args) {
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // as CLI11 takes them
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    return reasonFor(app, error);
  }
  // Unknown options are left over; "--" itself is left over when it ended the options.
  for (const std::string& extra : app.remaining())
    if (extra != "--") return Tr("未知的选项: ") + extra;
  return std::nullopt;
}

const std::vector<std::string>* OptionValues::texts(const std::string& option, const Given& given) {
  // Given twice with too few values the second time: the counts do not add up.
  if (given.values.size() != given.count || given.option->count() % given.count != 0) {
    fail(option + Tr(" 缺少参数值"));
    return nullptr;
  }
  return &given.values;
}

bool OptionValues::text(const std::string& option, const Given& given, std::string& value) {
  const auto* values = texts(option, given);
  if (values) value = values->front();
  return values != nullptr;
}

bool OptionValues::integer(const std::string& option, const std::string& text, std::int32_t& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) return true;
  return fail(option + Tr(" 需要整数, 而不是 \"") + text + "\"");
}

bool OptionValues::integers(const std::string& option, const Given& given,
                            std::initializer_list<std::int32_t*> values) {
  const auto* givenTexts = texts(option, given);
  if (!givenTexts) return false;
  std::size_t i = 0;
  for (std::int32_t* value : values)
    if (!integer(option, (*givenTexts)[i++], *value)) return false;
  return true;
}

bool OptionValues::fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
  return false;
}

}  // namespace vantrel::cli
