/*
 * Picks the path of the settings file by trying what the disk allows. SettingsFilePath tests the
 * program folder through canWriteSettingsIn and turns to configHome only when that test fails.
 * Nothing is remembered between calls, so each call probes the folder again.
 */
#include "settings/settings_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace vantrel::settings {
namespace {

constexpr const char* kFileName = "set.ini";

// Tried, not predicted from permission bits: root passes those everywhere, yet
// read-only mounts and immutable folders still refuse it.
bool canCreateFileIn(const std::string& folder) {
  std::string probe = folder + "/.set.ini-probe-XXXXXX";
  // mkstemp overwrites the X's in probe with the name it created, so the unlink below removes that
  // very file.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

bool canWriteSettingsIn(const std::string& folder) {
  if (folder.empty() || !canCreateFileIn(folder)) return false;
  const std::string file = folder + "/" + kFileName;
  // A folder that takes new files can still hold a read-only set.ini, so an existing file is
  // tested itself; a missing one passes because the probe already showed that files can be
  // created.
  return ::access(file.c_str(), F_OK) != 0 || ::access(file.c_str(), W_OK) == 0;
}

// Null (an unset variable), empty and relative values all fail, which sends configHome on to its
// next source.
bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string configHome() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); isAbsolute(xdg)) return xdg;
  if (const char* home = std::getenv("HOME"); isAbsolute(home)) return std::string(home) + "/.config";
  if (const passwd* user = ::getpwuid(::geteuid()); user && isAbsolute(user->pw_dir))
    return std::string(user->pw_dir) + "/.config";
  return {};
}

}  // namespace

Result<std::string> ProgramDirectory() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return Result<std::string>::failure("找不到程序目录: " + error.message());
  return program.parent_path().string();
}

std::string SettingsFilePath(const std::string& programDir) {
  const std::string portable = programDir + "/" + kFileName;
  if (canWriteSettingsIn(programDir)) return portable;
  const std::string home = configHome();
  if (home.empty()) return portable;
  const std::string folder = home + "/vantrel";
  std::error_code error;
  // The error overload does not throw; the path is returned whether or not the folder could be
  // made.
  std::filesystem::create_directories(folder, error);
  return folder + "/" + kFileName;
}

}  // namespace vantrel::settings
