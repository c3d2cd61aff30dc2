#include "text/gui_application.h"

#include <QGuiApplication>

#include "text/fontconfig_setup.h"

namespace vantrel::text {
namespace {

QtMessageHandler previousHandler = nullptr;

// Offscreen text drawing needs no runtime folder, and running without a
// desktop session (from cron, say) is normal for a batch tool: Qt's notice
// about it would only be noise on every run.
void dropRuntimeFolderNotice(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  previousHandler(type, context, message);
}

}  // namespace

bool EnsureGuiApplication() {
  if (QCoreApplication::instance()) return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  previousHandler = qInstallMessageHandler(dropRuntimeFolderNotice);
  // The platform argument wins over QT_QPA_PLATFORM, so a missing display never matters.
  static int argc = 3;
  static char name[] = "vantrel";
  static char platformOption[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {name, platformOption, platform, nullptr};
  // Never destroyed: Qt must not be torn down by static destructors.
  static QGuiApplication* application = [] {
    auto* made = new QGuiApplication(argc, argv);
    // After the application: fontconfig reads its files in the locale Qt's own first use would.
    SetUpFontconfig();
    return made;
  }();
  return application != nullptr;
}

}  // namespace vantrel::text
