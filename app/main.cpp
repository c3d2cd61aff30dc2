/*
 * Starts the program: fonts and translations first, then the main window with its environment,
 * then any paths from the command line, and last the event loop.
 */
#include <QApplication>

#include "app/fonts.h"
#include "app/main_window.h"
#include "app/opened_sources.h"
#include "app/settings_location.h"
#include "app/translations.h"
#include "platform/ui/dialogs.h"
#include "translation/catalogue.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  vantrel::app::SetUpFonts();
  vantrel::translation::UseLocaleLanguage();
  vantrel::app::InstallTranslations(application, vantrel::translation::LanguageFromEnvironment());
  // Declared before the window, so it is destroyed after it; the window holds a reference to it.
  vantrel::ui::Dialogs dialogs;
  vantrel::app::WindowEnvironment environment;
  environment.programDirectory = QCoreApplication::applicationDirPath();
  environment.settingsPath = vantrel::app::SettingsFilePath(environment.programDirectory);
  environment.dialogs = &dialogs;
  // The constructor loads the settings and dereferences dialogs, so the environment must be
  // complete by now.
  vantrel::app::MainWindow window(environment);
  window.show();
  // Pictures or folders given to the program (a file manager's "open with").
  if (const QStringList paths = application.arguments().mid(1); !paths.isEmpty()) {
    vantrel::app::OpenSources(window.sourceList(), paths);
  }
  return application.exec();
}
