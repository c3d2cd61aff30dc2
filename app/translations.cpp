#include "app/translations.h"

#include <QCoreApplication>
#include <QTranslator>

#include "app/qt_translation.h"

namespace vantrel::app {

bool InstallTranslations(QCoreApplication& application, translation::TextLanguage language) {
  if (language == translation::TextLanguage::Designed) return LoadQtChinese(application);
  // Owned by the application, which keeps it for as long as it runs.
  auto* english = new QTranslator(&application);
  if (!english->load(QStringLiteral(":/translations/vantrel_en.qm")) || !QCoreApplication::installTranslator(english)) {
    delete english;
    return false;
  }
  return true;
}

}  // namespace vantrel::app
