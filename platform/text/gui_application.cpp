#include "platform/text/gui_application.h"

#include <QGuiApplication>

namespace vantrel::text {

bool EnsureGuiApplication() {
  if (QCoreApplication::instance()) return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  // The platform argument wins over QT_QPA_PLATFORM, so a missing display never matters.
  static int argc = 3;
  static char name[] = "vantrel";
  static char platformOption[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {name, platformOption, platform, nullptr};
  // Never destroyed: Qt must not be torn down by static destructors.
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  return application != nullptr;
}

}  // namespace vantrel::text
