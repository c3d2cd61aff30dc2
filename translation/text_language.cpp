/*
 * Decides between the designed Chinese texts and English from the locale variables. The
 * environment is read in one function and judged in another, which works on plain strings alone.
 */
#include "translation/text_language.h"

#include <cstdlib>

namespace vantrel::translation {
namespace {

bool isPlainC(std::string_view locale) {
  return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.") ||
         locale.starts_with("C@");
}

// Unset and empty variables look the same, so either falls through to the next one.
std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

TextLanguage LanguageFor(std::string_view localeName, std::string_view languageList) {
  if (isPlainC(localeName)) return TextLanguage::Designed;
  // Only the first entry counts: "zh_TW:en" under de_DE stays Chinese. Without a colon, find
  // returns npos and the whole list is taken.
  std::string_view preferred = languageList.substr(0, languageList.find(':'));
  if (preferred.empty()) preferred = localeName;
  return preferred.starts_with("zh") ? TextLanguage::Designed : TextLanguage::English;
}

TextLanguage LanguageFromEnvironment() {
  std::string_view locale = environment("LC_ALL");
  if (locale.empty()) locale = environment("LC_MESSAGES");
  if (locale.empty()) locale = environment("LANG");
  return LanguageFor(locale, environment("LANGUAGE"));
}

}  // namespace vantrel::translation
