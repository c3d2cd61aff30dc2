/*
 * Checks name matching, folder listing and whole-file reading and writing on temporary folders. A
 * missing folder is no error to ListFileNames, which returns an empty list. ReadWholeFile and
 * WriteFileAtomically instead report failure through a result whose error text says what could not
 * be done.
 */
#include "platform/files/folder_listing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/whole_file.h"
#include "support/temp_dir.h"

namespace vantrel::files {
namespace {

TEST(Wildcard, MatchesLikeTheWindowsShellWithoutRegardToCase) {
  // A pattern has to cover the whole name, so *.jpg rejects a.jpg.txt and *.tif rejects a.tiff.
  // The pattern *.* also takes a name without a dot.
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"holiday.JPG", "*.jpg", true},  {"holiday.jpg", "*.JPG", true}, {"a.tif", "*.tiff", false},
      {"a.tiff", "*.tif", false},      {"noext", "*.*", true},         {"a.b.jpg", "*.jpg", true},
      {"a.jpg.txt", "*.jpg", false},   {"照片.PNG", "*.png", true},    {"x", "?", true},
      {"xy", "?", false},              {"abc", "a*c", true},           {"ab", "a*c", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST(FolderListing, ListsFilesOnlySortedAndNothingForAMissingFolder) {
  testing::TempDir dir;
  // Written in reverse, so the sorted result cannot come from creation order.
  dir.write("b.jpg", "x");
  dir.write("a.jpg", "x");
  std::filesystem::create_directory(dir.path() + "/sub");
  EXPECT_EQ(ListFileNames(dir.path()), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  EXPECT_TRUE(ListFileNames(dir.path() + "/none").empty());
}

TEST(WholeFile, AtomicWriteReplacesAndReadsBack) {
  testing::TempDir dir;
  const std::string path = dir.write("a.bin", "old");
  // The zero byte would cut the data short if it were handled as a C string.
  const Bytes data = {1, 2, 3, 0, 255};
  ASSERT_TRUE(WriteFileAtomically(path, data));
  auto read = ReadWholeFile(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read.value(), data);
  EXPECT_EQ(testing::FileNames(dir.path()), std::vector<std::string>{"a.bin"});
}

TEST(WholeFile, FailuresCarryAReason) {
  testing::TempDir dir;
  const Status written = WriteFileAtomically(dir.path() + "/missing/a.bin", Bytes{1});
  EXPECT_FALSE(written);
  EXPECT_NE(written.error().find("无法写入"), std::string::npos);
  const auto read = ReadWholeFile(dir.path() + "/none");
  EXPECT_FALSE(read);
  EXPECT_NE(read.error().find("无法读取"), std::string::npos);
  EXPECT_FALSE(ReadWholeFile(dir.path()));  // a folder is not a file
}

}  // namespace
}  // namespace vantrel::files
