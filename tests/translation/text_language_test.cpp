/*
 * Checks how the text language is chosen, first from a locale and a language list passed in
 * directly, then from the process environment. The second test sets the four variables through a
 * scoped object, one block per case, so each case starts from the values the process had before.
 * Empty and unset variables are told apart when setting and restoring.
 */
#include "translation/text_language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vantrel::translation {
namespace {

TEST(TextLanguage, ChineseAndPlainCKeepTheDesignedTextsEveryOtherLocaleIsEnglish) {
  struct Case {
    const char* locale;
    const char* languageList;
    TextLanguage expected;
  };
  // Where the list counts, its first entry outranks the locale: "fr:zh_CN" under zh_CN expects
  // English, and "zh_CN:en" under en_US expects the designed texts. A list of ":" names no
  // language, so the locale decides.
  const Case cases[] = {
      {"", "", TextLanguage::Designed},
      {"C", "", TextLanguage::Designed},
      {"POSIX", "", TextLanguage::Designed},
      {"C.UTF-8", "", TextLanguage::Designed},
      {"C", "en", TextLanguage::Designed},  // LANGUAGE counts only outside C, as in gettext
      {"zh_CN.UTF-8", "", TextLanguage::Designed},
      {"zh_TW.UTF-8", "", TextLanguage::Designed},
      {"zh_CN.GBK", "", TextLanguage::Designed},
      {"zh", "", TextLanguage::Designed},
      {"en_US.UTF-8", "", TextLanguage::English},
      {"en_GB", "", TextLanguage::English},
      {"de_DE.UTF-8", "", TextLanguage::English},
      {"ja_JP.UTF-8", "", TextLanguage::English},
      {"en_US.UTF-8", "zh_CN:en", TextLanguage::Designed},
      {"zh_CN.UTF-8", "fr:zh_CN", TextLanguage::English},
      {"de_DE.UTF-8", ":", TextLanguage::English},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageFor(c.locale, c.languageList), c.expected) << c.locale << " / " << c.languageList;
  }
}

// Sets the locale variables for one test and puts the old values back.
class ScopedLocale {
 public:
  // A null argument unsets the variable, while "" sets it to an empty value.
  ScopedLocale(const char* all, const char* messages, const char* lang, const char* language) {
    set("LC_ALL", all);
    set("LC_MESSAGES", messages);
    set("LANG", lang);
    set("LANGUAGE", language);
  }
  ~ScopedLocale() {
    for (auto& [name, value] : saved_) value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }

 private:
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old value is copied because setenv may invalidate the pointer getenv gave. The name is
    // kept as a bare pointer, so it must outlive this object, as the literals above do.
    saved_[count_++] = {name, old ? std::optional<std::string>(old) : std::nullopt};
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // One slot for each set call in the constructor; another variable needs a larger array.
  std::pair<const char*, std::optional<std::string>> saved_[4];
  int count_ = 0;
};

TEST(TextLanguage, TheEnvironmentIsReadInPosixOrder) {
  {
    ScopedLocale locale(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(LanguageFromEnvironment(), TextLanguage::Designed);
  }
  {
    ScopedLocale locale(nullptr, nullptr, "en_US.UTF-8", nullptr);
    EXPECT_EQ(LanguageFromEnvironment(), TextLanguage::English);
  }
  {
    // LC_MESSAGES outranks LANG.
    ScopedLocale locale(nullptr, "zh_CN.UTF-8", "en_US.UTF-8", nullptr);
    EXPECT_EQ(LanguageFromEnvironment(), TextLanguage::Designed);
  }
  {
    // LC_ALL outranks both others, and its C also switches off the LANGUAGE list.
    ScopedLocale locale("C", "en_US.UTF-8", "en_US.UTF-8", "en");
    EXPECT_EQ(LanguageFromEnvironment(), TextLanguage::Designed);
  }
  {
    // Empty variables count as unset, so the choice falls through to LANG.
    ScopedLocale locale("", "", "de_DE.UTF-8", "");
    EXPECT_EQ(LanguageFromEnvironment(), TextLanguage::English);
  }
}

}  // namespace
}  // namespace vantrel::translation
