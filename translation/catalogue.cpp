#include "translation/catalogue.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "translation/text_language.h"

namespace vantrel::translation {
namespace {

constexpr const char* kDomain = "vantrel";
bool english = false;
Translator forwarded = nullptr;

// Installed: share/locale beside the program's bin/. In the build tree: the
// catalogues the build made.
std::string catalogueFolder() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const auto installed = program.parent_path().parent_path() / "share/locale";
    if (std::filesystem::exists(installed / "en/LC_MESSAGES/vantrel.mo", error)) return installed.string();
  }
  return VANTREL_BUILD_LOCALE_DIR;
}

}  // namespace

void UseLocaleLanguage() {
  english = LanguageFromEnvironment() == TextLanguage::English;
  if (!english) return;
  // Only the messages follow the locale: numbers and the rest stay as C has
  // them. C.UTF-8 is always there, and with LANGUAGE it reads the English
  // catalogue whatever language the locale names.
  std::setlocale(LC_MESSAGES, "C.UTF-8");
  ::setenv("LANGUAGE", "en", 1);
  ::bindtextdomain(kDomain, catalogueFolder().c_str());
  ::bind_textdomain_codeset(kDomain, "UTF-8");
}

const char* Tr(const char* designed) {
  if (forwarded) return forwarded(designed);
  return english ? ::dgettext(kDomain, designed) : designed;
}

void TranslateThrough(Translator programTr) { forwarded = programTr; }

}  // namespace vantrel::translation
