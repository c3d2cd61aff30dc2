#pragma once
#include <string>

#include "common/result.h"

namespace vantrel::settings {

// The folder of the running program file, without a trailing separator.
Result<std::string> ProgramDirectory();

// Where set.ini lives: in programDir when set.ini can be written there (a
// portable install); otherwise in the user's configuration folder,
// $XDG_CONFIG_HOME or ~/.config, under vantrel/, which is created when needed.
// Without a home folder it stays in programDir, and writes there say why
// they fail.
std::string SettingsFilePath(const std::string& programDir);

}  // namespace vantrel::settings
