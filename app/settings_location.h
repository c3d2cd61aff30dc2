#pragma once
#include <QString>
#include <string>

namespace vantrel::app {

// Where set.ini lives. A set.ini beside the program is used whenever it is
// there, writable or not. A new one is made beside the program only when its
// folder can be written and is not a system folder (/usr, /opt and what lies
// under them); otherwise the file lives in $XDG_CONFIG_HOME/vantrel/, which is
// created when needed. An installed program thus never writes into /usr/bin.
std::string SettingsFilePath(const QString& programDirectory);

}  // namespace vantrel::app
