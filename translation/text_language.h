#pragma once
#include <string_view>

namespace vantrel::translation {

// The language of every text a user reads. The designed texts are Chinese and
// stay so under a Chinese locale and under C/POSIX; every other locale gets the
// English translation.
enum class TextLanguage { Designed, English };

// localeName is the locale of messages as POSIX picks it (LC_ALL, else
// LC_MESSAGES, else LANG); languageList is GNU's LANGUAGE, a colon-separated
// preference list that counts only outside C/POSIX, as gettext has it.
TextLanguage LanguageFor(std::string_view localeName, std::string_view languageList);

// The same, from this process's environment.
TextLanguage LanguageFromEnvironment();

}  // namespace vantrel::translation
