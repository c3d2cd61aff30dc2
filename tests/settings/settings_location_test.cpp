/*
 * Checks which path is chosen for set.ini: beside the program when that place can be written,
 * otherwise in a vantrel folder under the user's configuration directory, which is created on the
 * way. Each test builds its own program and configuration folders and points the environment at
 * them, so the real user configuration stays out of play.
 */
#include "settings/settings_location.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "support/unwritable.h"
#include "support/temp_dir.h"

namespace vantrel::settings {
namespace {

using vantrel::testing::FileNames;
using vantrel::testing::TempDir;
using vantrel::testing::Unwritable;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied at once, because the pointer from getenv may no longer hold after setenv.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // A variable that was unset is unset again, not left behind as an empty one.
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class SettingsLocation : public ::testing::Test {
 protected:
  // The order of these members matters: program and config are built from root, and xdg from
  // config.
  TempDir root;
  std::string program = root.path() + "/program";
  std::string config = root.path() + "/config";
  ScopedEnv xdg{"XDG_CONFIG_HOME", config.c_str()};

  void SetUp() override { std::filesystem::create_directory(program); }
};

TEST_F(SettingsLocation, WritableProgramFolderKeepsTheFileBesideTheProgram) {
  EXPECT_EQ(SettingsFilePath(program), program + "/set.ini");
  EXPECT_TRUE(FileNames(program).empty()) << "the writability probe was left behind";
  EXPECT_FALSE(std::filesystem::exists(config));
}

TEST_F(SettingsLocation, ReadOnlyProgramFolderMovesTheFileToTheUserConfiguration) {
  Unwritable readOnly(program);
  if (!readOnly.made()) GTEST_SKIP() << "cannot make a folder unwritable for root here (no immutable flag)";
  EXPECT_EQ(SettingsFilePath(program), config + "/vantrel/set.ini");
  EXPECT_TRUE(std::filesystem::is_directory(config + "/vantrel"));
}

// The folder alone would pass as writable; the existing file has to be tested too.
TEST_F(SettingsLocation, ReadOnlyFileInAWritableFolderIsNotTakenOver) {
  root.write("program/set.ini", std::string("[a]\r\n"));
  Unwritable readOnly(program + "/set.ini");
  if (!readOnly.made()) GTEST_SKIP() << "cannot make a file unwritable for root here (no immutable flag)";
  EXPECT_EQ(SettingsFilePath(program), config + "/vantrel/set.ini");
}

TEST_F(SettingsLocation, WithoutXdgConfigHomeTheHomeConfigFolderIsUsed) {
  const std::string home = root.path() + "/home";
  ScopedEnv homeEnv("HOME", home.c_str());
  // Unset, empty and relative values are treated alike: XDG_CONFIG_HOME is passed over and HOME
  // decides.
  for (const char* xdgValue : {static_cast<const char*>(nullptr), "", "relative/config"}) {
    ScopedEnv noXdg("XDG_CONFIG_HOME", xdgValue);
    // A program folder that does not exist counts as one that cannot be written.
    EXPECT_EQ(SettingsFilePath(root.path() + "/no-such-program-folder"), home + "/.config/vantrel/set.ini")
        << (xdgValue ? xdgValue : "(unset)");
  }
  EXPECT_TRUE(std::filesystem::is_directory(home + "/.config/vantrel"));
}

TEST(ProgramDirectory, IsTheFolderOfThisTestProgram) {
  const Result<std::string> folder = ProgramDirectory();
  ASSERT_TRUE(folder.ok()) << folder.error();
  EXPECT_TRUE(std::filesystem::exists(folder.value() + "/settings_settings_location_test"));
  // A path such as folder + "/set.ini" relies on there being no slash at the end.
  EXPECT_NE(folder.value().back(), '/');
}

}  // namespace
}  // namespace vantrel::settings
