#pragma once

class QCoreApplication;

namespace vantrel::app {

// Loads Qt's own Chinese texts (file dialogs, the colour dialog, standard
// buttons) whatever the locale, so that they match the window's own texts.
// False when the translation is not installed; Qt's English texts stay then.
bool LoadQtChinese(QCoreApplication& application);

}  // namespace vantrel::app
