/*
 * Runs vantrel-batch as a child process and checks the status a script would see: 0 when all went
 * well, 1 when a picture failed, 2 when the arguments or the destination were refused. The first
 * test throws all output away and looks at the status alone, and the second reads the error output
 * as well, which must be empty after a quiet run.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "cli/support/run_program.h"
#include "imaging/formats/codec.h"
#include "support/temp_dir.h"

namespace {

using vantrel::testing::kProgram;

// Both streams go to /dev/null, so only the number comes back, or -1 if the shell did not exit
// normally.
int exitStatus(const std::string& arguments) {
  const int status = std::system((kProgram + " " + arguments + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ExitStatus, TellsWhetherEveryPictureWasWritten) {
  vantrel::testing::TempDir dir;
  // The name says PNG but the content cannot be decoded, so a run that gets as far as reading it
  // fails.
  const std::string junk = dir.write("junk.png", "not a picture");
  EXPECT_EQ(exitStatus("--help"), 0);
  EXPECT_EQ(exitStatus("--version"), 0);
  EXPECT_EQ(exitStatus("scale --help"), 0);
  EXPECT_EQ(exitStatus("convert --to png --bogus -o " + dir.path() + " " + junk), 2);
  EXPECT_EQ(exitStatus("convert --to png"), 2);
  EXPECT_EQ(exitStatus("convert --from png --to png -o " + dir.path() + " " + junk), 2);  // same formats
  // The arguments are in order and only the picture is bad, hence 1 and not 2.
  EXPECT_EQ(exitStatus("convert --to jpg -o " + dir.path() + "/out " + junk), 1);
  // The parent of the destination is a regular file.
  EXPECT_EQ(exitStatus("convert --to jpg -o " + junk + "/out " + junk), 2);  // no folder can be made there
  // An input path that does not exist counts as a failed picture, not as a wrong argument.
  EXPECT_EQ(exitStatus("convert --to jpg -o " + dir.path() + " " + dir.path() + "/empty-folder-missing"), 1);
}

// A quiet run that writes every picture says nothing, also for a user without
// a desktop session (a cron job, say), for whom Qt's text drawing warned.
TEST(ExitStatus, AQuietRunThatSucceedsPrintsNothing) {
  vantrel::testing::TempDir dir;
  const auto picture = vantrel::imaging::Bitmap::create(64, 48).value();
  const std::string source =
      dir.write("in/a.jpg", vantrel::imaging::EncodePicture(picture, vantrel::imaging::Format::Jpeg).value());
  // The watermark goes through text drawing, the other two verbs do not.
  for (const char* verb : {"watermark --at 2 3 --text 水印 --font-size 9", "convert --to png", "crop --rect 1 1 8 8"}) {
    const auto [status, errors] = vantrel::testing::RunProgram(
        std::string(verb) + " -q -o " + dir.file("out") + " " + source, dir, "env -u XDG_RUNTIME_DIR");
    EXPECT_EQ(status, 0) << verb;
    EXPECT_EQ(errors, "") << verb;
  }
}

}  // namespace
