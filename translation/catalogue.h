#pragma once
#include <string>

namespace vantrel::translation {

// The English of the engine's and the command line's texts, through gettext.
// The designed Chinese texts are the message ids: under Chinese and C/POSIX,
// and for a text the catalogue lacks, the designed text is what is read.

// Picks the language from the locale and opens the catalogue; once, at start.
// English comes from the one English catalogue under every non-Chinese
// locale, installed on this machine or not.
void UseLocaleLanguage();

// The text in the chosen language; designed must be a literal, so that
// xgettext finds it (keyword Tr).
__attribute__((format_arg(1))) const char* Tr(const char* designed);

// Marks a literal for the catalogue where it cannot be looked up yet, for
// example in a constant; pass it through Tr where it is used.
constexpr const char* TrLater(const char* designed) { return designed; }

// A separately loaded module holds its own copy of this room: it reads its
// texts through the program's Tr, so both follow the one chosen language.
using Translator = const char* (*)(const char* designed);
void TranslateThrough(Translator programTr);

}  // namespace vantrel::translation
