#pragma once
#include <QString>
#include <string>

namespace vantrel::app {

// set.ini beside the program when that folder can be written (a portable
// install); otherwise in the user's configuration folder, so an installed
// program keeps its settings.
std::string SettingsFilePath(const QString& programDirectory);

}  // namespace vantrel::app
