#pragma once
#include "translation/text_language.h"

class QCoreApplication;

namespace vantrel::app {

// Puts every text of the window in the given language: the designed Chinese
// with Qt's own dialogs and buttons in Chinese too, or English, for which the
// window's catalogue is loaded and Qt's own texts stay as they are.
// False when a catalogue could not be loaded.
bool InstallTranslations(QCoreApplication& application, translation::TextLanguage language);

}  // namespace vantrel::app
