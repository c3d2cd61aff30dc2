// Where set.ini lives: beside the program for a portable copy, in the user's
// configuration folder for an installed one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/settings_location.h"
#include "support/temp_dir.h"
#include "support/unwritable.h"

namespace vantrel::testing {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // Copies the old value into a string, because the pointer from getenv may no longer be valid
  // once the environment changes. A null value removes the variable while "" sets it to empty, and
  // the home folder test needs both.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // An empty optional means the variable was unset before, so it is unset again rather than left
  // behind as an empty text.
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

class SettingsLocation : public ::testing::Test {
 protected:
  // The order of these members matters: the paths are built from root, and xdg comes last because
  // it takes its value from config. Destruction runs backwards, so the variable is put back first.
  TempDir root;
  std::string program = root.path() + "/program";
  std::string config = root.path() + "/config";
  std::string configured = config + "/vantrel/set.ini";
  ScopedEnv xdg{"XDG_CONFIG_HOME", config.c_str()};

  // Creates the program folder only. The config folder stays absent, so a test can tell whether
  // the lookup made it.
  void SetUp() override { std::filesystem::create_directories(program); }
  static std::string locate(const std::string& folder) { return app::SettingsFilePath(QString::fromStdString(folder)); }
};

TEST_F(SettingsLocation, PortableCopyKeepsTheFileBesideTheProgram) {
  EXPECT_EQ(locate(program), program + "/set.ini");
  EXPECT_TRUE(FileNames(program).empty()) << "the probe was left behind";
  EXPECT_FALSE(std::filesystem::exists(config));

  // Only the real system folders count, not folders that share their names.
  const std::string lookalike = root.path() + "/usr/bin";
  std::filesystem::create_directories(lookalike);
  EXPECT_EQ(locate(lookalike), lookalike + "/set.ini");
}

TEST_F(SettingsLocation, ExistingFileBesideTheProgramIsKeptEvenWhenItCannotBeWritten) {
  root.write("program/set.ini", std::string("[保存目录]\r\n"));
  EXPECT_EQ(locate(program), program + "/set.ini");
  {
    // Both the file and its folder are locked, so neither a failed write to the file nor a failed
    // probe in the folder may move the location.
    Unwritable readOnlyFile(program + "/set.ini");
    Unwritable readOnlyFolder(program);
    if (!readOnlyFile.made() || !readOnlyFolder.made()) GTEST_SKIP() << "cannot make files unwritable here";
    EXPECT_EQ(locate(program), program + "/set.ini");
  }
  EXPECT_FALSE(std::filesystem::exists(config));
}

TEST_F(SettingsLocation, SystemFoldersNeverGetANewFile) {
  const std::string link = root.path() + "/link-to-usr-bin";
  // The link's own path lies in the temporary folder, so comparing that text with the system
  // folders would not match; the folder it leads to has to count.
  std::filesystem::create_directory_symlink("/usr/bin", link);
  for (const std::string& folder : std::vector<std::string>{"/usr/bin", "/usr/local/bin", "/usr/lib", "/usr", "/opt", link}) {
    if (std::filesystem::exists(folder + "/set.ini")) continue;  // a copy someone already configured
    EXPECT_EQ(locate(folder), configured) << folder;
    EXPECT_FALSE(std::filesystem::exists(folder + "/set.ini")) << folder;
  }
  // The lookup also creates the folder it names, so the file can be written there afterwards.
  EXPECT_TRUE(std::filesystem::is_directory(config + "/vantrel"));
}

TEST_F(SettingsLocation, UnwritableFolderSendsTheFileToTheUserConfiguration) {
  // /proc refuses new files even to root.
  EXPECT_EQ(locate("/proc"), configured);
  Unwritable readOnly(program);
  if (!readOnly.made()) GTEST_SKIP() << "cannot make a folder unwritable here";
  // Unlike the test with an existing file, this folder holds no set.ini, so there is nothing to
  // keep and the lookup moves on.
  EXPECT_EQ(locate(program), configured);
}

TEST_F(SettingsLocation, WithoutXdgConfigHomeTheHomeConfigFolderIsUsed) {
  const std::string home = root.path() + "/home";
  ScopedEnv homeEnv("HOME", home.c_str());
  // The cast gives both list entries the type const char*; a bare nullptr beside a literal would
  // not compile.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    // Covers the fixture's own value for one pass and restores it before the next.
    ScopedEnv noXdg("XDG_CONFIG_HOME", value);
    EXPECT_EQ(locate("/usr/bin"), home + "/.config/vantrel/set.ini") << (value ? "empty" : "unset");
  }
  EXPECT_TRUE(std::filesystem::is_directory(home + "/.config/vantrel"));
}

}  // namespace
}  // namespace vantrel::testing
