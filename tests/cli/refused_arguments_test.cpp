// Arguments that cannot give a sensible run are refused before it starts, with
// exit status 2, a reason, and no output folder made.
#include <gtest/gtest.h>

#include <filesystem>

#include "batch/support/fault_fixtures.h"
#include "cli/support/run_program.h"

namespace vantrel::testing {
namespace {

// All cases share one destination path, which nothing may create, so a folder made by one case
// would also fail the ones after it.
TEST(RefusedArguments, ExitTwoBeforeAnyFolderIsMade) {
  TempDir dir;
  const std::string source = dir.write("in/a.bmp", IndexedPicture(1, imaging::Format::Bmp));
  // The reason is a fragment of the message, enough to show that the right argument was blamed.
  // The quotes inside the arguments are for the shell: '' reaches the program as an empty text,
  // and the font name as one argument.
  const struct {
    const char* arguments;
    const char* reason;
  } cases[] = {
      {"crop --rect -1 0 5 5", "--rect"},
      {"crop --rect 0 0 0 5", "--rect"},
      {"scale --percent 0", "缩放百分比"},
      {"scale --percent 50 --size 10 10", "--percent 和 --size"},
      {"watermark --at 0 0 --text ''", "--text"},
      {"watermark --at 0 0 --text 样张 --font 'Noto Serif CJK XX'", "Noto Serif CJK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string out = dir.file("out");
    const auto [status, errors] = RunProgram(std::string(c.arguments) + " -o " + out + " " + source, dir);
    // The picture itself is good, so a status of 1 would mean that the run had started.
    EXPECT_EQ(status, 2);
    EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

TEST(RefusedArguments, InstalledFamiliesAndTheMappedChineseNamesAreTaken) {
  TempDir dir;
  const std::string source = dir.write("in/a.bmp", IndexedPicture(1, imaging::Format::Bmp));
  // The lower-case family must be found too, and its inner quotes keep the three spaces from
  // splitting it. The test needs fonts on the machine that these names lead to.
  for (const char* font : {"宋体", "黑体", "'noto sans cjk sc'"}) {
    SCOPED_TRACE(font);
    const auto [status, errors] =
        RunProgram(std::string("watermark --at 0 0 --text 样张 --font ") + font + " -q -o " + dir.file("out") + " " + source, dir);
    EXPECT_EQ(status, 0) << errors;
  }
}

}  // namespace
}  // namespace vantrel::testing
