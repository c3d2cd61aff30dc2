#include <QApplication>

#include "app/fonts.h"
#include "app/main_window.h"
#include "app/qt_translation.h"
#include "app/settings_location.h"
#include "platform/ui/dialogs.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  vantrel::app::SetUpFonts();
  vantrel::app::LoadQtChinese(application);
  vantrel::ui::Dialogs dialogs;
  vantrel::app::WindowEnvironment environment;
  environment.programDirectory = QCoreApplication::applicationDirPath();
  environment.settingsPath = vantrel::app::SettingsFilePath(environment.programDirectory);
  environment.dialogs = &dialogs;
  vantrel::app::MainWindow window(environment);
  window.show();
  return application.exec();
}
