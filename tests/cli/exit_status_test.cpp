#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace {

const std::string kProgram = std::string(VANTREL_BINARY_DIR) + "/cli/vantrel-batch";

int exitStatus(const std::string& arguments) {
  const int status = std::system((kProgram + " " + arguments + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ExitStatus, TellsWhetherEveryPictureWasWritten) {
  vantrel::testing::TempDir dir;
  const std::string junk = dir.write("junk.png", "not a picture");
  EXPECT_EQ(exitStatus("--help"), 0);
  EXPECT_EQ(exitStatus("convert --to png"), 2);
  EXPECT_EQ(exitStatus("convert --from png --to png -o " + dir.path() + " " + junk), 2);  // same formats
  EXPECT_EQ(exitStatus("convert --to jpg -o " + dir.path() + "/out " + junk), 1);
  EXPECT_EQ(exitStatus("convert --to jpg -o " + junk + "/out " + junk), 2);  // no folder can be made there
  EXPECT_EQ(exitStatus("convert --to jpg -o " + dir.path() + " " + dir.path() + "/empty-folder-missing"), 1);
}

}  // namespace
