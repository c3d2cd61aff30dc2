#include <gtest/gtest.h>

#include <QDir>

#include "app/settings_location.h"
#include "support/temp_dir.h"

namespace vantrel::testing {
namespace {

TEST(SettingsLocation, BesideTheProgramWhenItsFolderCanBeWritten) {
  TempDir dir;
  EXPECT_EQ(app::SettingsFilePath(QString::fromStdString(dir.path())), dir.path() + "/set.ini");
}

TEST(SettingsLocation, UserConfigurationFolderOtherwise) {
  TempDir config;
  ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  // /proc cannot be written, not even by root.
  EXPECT_EQ(app::SettingsFilePath("/proc"), config.path() + "/vantrel/set.ini");
  EXPECT_TRUE(QDir(QString::fromStdString(config.path() + "/vantrel")).exists());
  ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace vantrel::testing
