/*
 * Checks, on real files in a temporary folder, how a profile object loads a path, answers reads
 * from memory and passes writes on to the disk. The tests load, change the file or its folder
 * behind the object's back, write, and then compare the file's raw bytes with the value held in
 * memory. The two can differ: a write the disk refuses keeps its new value in memory, while a
 * value the format refuses leaves the old one.
 */
#include "settings/profile_file.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/unwritable.h"
#include "support/temp_dir.h"

namespace vantrel::settings {
namespace {

using vantrel::testing::TempDir;
using vantrel::testing::Unwritable;

std::string fileText(const std::string& path) {
  const Bytes bytes = vantrel::testing::ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(ProfileFile, WritesReachTheFileBeforeReturning) {
  TempDir folder;
  const std::string path = folder.file("set.ini");
  ProfileFile file = ProfileFile::load(path);
  ASSERT_TRUE(file.write("来源", "方式", "文件夹"));
  EXPECT_EQ(fileText(path), "[\xc0\xb4\xd4\xb4]\r\n\xb7\xbd\xca\xbd=\xce\xc4\xbc\xfe\xbc\xd0\r\n");
  // The new value is two bytes shorter than the old one, so this also shows that no tail of the
  // old text stays in the file.
  ASSERT_TRUE(file.write("来源", "方式", "文件"));
  EXPECT_EQ(fileText(path), "[\xc0\xb4\xd4\xb4]\r\n\xb7\xbd\xca\xbd=\xce\xc4\xbc\xfe\r\n");
  EXPECT_EQ(file.read("来源", "方式"), "文件");
  EXPECT_EQ(ProfileFile::load(path).read("来源", "方式"), "文件");
}

TEST(ProfileFile, MissingOrUnreadableFileGivesTheFallbacks) {
  TempDir folder;
  std::filesystem::create_directory(folder.path() + "/folder.ini");
  // An absent file, a folder under the file's name and an empty path: load reports no error for
  // them, and reads give the passed fallback or an empty string.
  for (const std::string& path : {folder.path() + "/none.ini", folder.path() + "/folder.ini", std::string()}) {
    const ProfileFile file = ProfileFile::load(path);
    EXPECT_EQ(file.read("a", "k", "fallback"), "fallback") << path;
    EXPECT_EQ(file.read("a", "k"), "") << path;
  }
}

// Another program, or the user, may change the file while this one runs.
TEST(ProfileFile, AWriteKeepsWhatOthersWroteSinceTheLoad) {
  TempDir folder;
  const std::string path = folder.write("set.ini", std::string("[a]\r\nk=1\r\n"));
  ProfileFile file = ProfileFile::load(path);
  folder.write("set.ini", std::string("[a]\r\nk=1\r\n; note\r\n[b]\r\nx=2\r\n"));
  // Only k is set, yet the note and [b] must survive, so the write has to start from the file as
  // it is now, not from the copy taken at load.
  ASSERT_TRUE(file.write("a", "k", "3"));
  EXPECT_EQ(fileText(path), "[a]\r\nk=3\r\n; note\r\n[b]\r\nx=2\r\n");
  EXPECT_EQ(file.read("b", "x"), "2");
}

TEST(ProfileFile, FailedWriteSaysWhyKeepsTheValueAndIsRetriedByTheNextWrite) {
  TempDir folder;
  const std::string dir = folder.path() + "/later";
  ProfileFile file = ProfileFile::load(dir + "/set.ini");
  const Status failed = file.write("a", "k", "1");
  EXPECT_FALSE(failed.ok());
  EXPECT_NE(failed.error().find(dir), std::string::npos) << failed.error();
  EXPECT_EQ(file.read("a", "k"), "1");

  std::filesystem::create_directory(dir);
  // Only j is passed here; k=1 comes along from the failed write and lands in front of it.
  ASSERT_TRUE(file.write("a", "j", "2"));
  EXPECT_EQ(fileText(dir + "/set.ini"), "[a]\r\nk=1\r\nj=2\r\n");
}

TEST(ProfileFile, ReadOnlyFileIsLeftAsItIs) {
  TempDir folder;
  const std::string path = folder.write("set.ini", std::string("[a]\r\nk=1\r\n"));
  ProfileFile file = ProfileFile::load(path);
  Unwritable readOnly(path);
  // Root passes ordinary permission checks, so the test is skipped when the file could not be made
  // unwritable.
  if (!readOnly.made()) GTEST_SKIP() << "cannot make a file unwritable for root here (no immutable flag)";
  EXPECT_FALSE(file.write("a", "k", "2").ok());
  EXPECT_EQ(fileText(path), "[a]\r\nk=1\r\n");
  EXPECT_EQ(file.read("a", "k"), "2");
}

// What could not be read is not replaced by what little was understood of it.
TEST(ProfileFile, AFileThatCannotBeReadIsNotOverwritten) {
  TempDir folder;
  const std::string path = folder.path() + "/set.ini";
  std::filesystem::create_directory(path);
  ProfileFile file = ProfileFile::load(path);
  EXPECT_FALSE(file.write("a", "k", "1").ok());
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(ProfileFile, ALinkIsWrittenThroughNotReplaced) {
  TempDir folder;
  const std::string real = folder.write("real.ini", std::string("[a]\r\nk=1\r\n"));
  const std::string link = folder.path() + "/set.ini";
  std::filesystem::create_symlink(real, link);
  ProfileFile file = ProfileFile::load(link);
  ASSERT_TRUE(file.write("a", "k", "2"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(fileText(real), "[a]\r\nk=2\r\n");
}

TEST(ProfileFile, RefusedValueLeavesFileAndValueAlone) {
  TempDir folder;
  const std::string path = folder.write("set.ini", std::string("[a]\r\nk=1\r\n"));
  ProfileFile file = ProfileFile::load(path);
  // Stored as it stands, this text would end the line and open a section [b] with y=1.
  EXPECT_FALSE(file.write("a", "k", "x\n[b]\ny=1").ok());
  EXPECT_EQ(fileText(path), "[a]\r\nk=1\r\n");
  EXPECT_EQ(file.read("a", "k"), "1");
}

}  // namespace
}  // namespace vantrel::settings
