// -v/--verbose: a line on stdout for each picture written, kept or failed, on
// every verb and on run, in the words of --dry-run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "batch/support/fault_fixtures.h"
#include "cli/support/run_program.h"

namespace vantrel::testing {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(Verbose, EveryVerbTellsEachPictureAsItIsWritten) {
  TempDir dir;
  const std::string in = dir.file("in");
  dir.write("in/a.bmp", IndexedPicture(1, imaging::Format::Bmp));
  dir.write("in/b.png", IndexedPicture(2, imaging::Format::Png));
  // The two run entries carry their own -v, one before the first step and one inside it, since
  // both places must work.
  const struct {
    const char* verb;
    const char* written;  // the result of in/a.bmp, after the destination folder
  } cases[] = {
      {"convert --to png", "/a.png"},
      {"scale --percent 50", "/a.bmp"},
      {"crop --rect 0 0 4 4 --ext jpg", "/a.jpg"},
      {"watermark --at 0 0 --text 样张", "/a.bmp"},
      {"run -v crop --rect 0 0 4 4 --then scale --percent 50 --to gif", "/a.gif"},
      {"run crop --rect 0 0 4 4 -v --then scale --percent 50", "/a.bmp"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].verb);
    const std::string out = dir.file("out" + std::to_string(i));
    // The other verbs get the long form, so both spellings of the option are exercised.
    const std::string verbose = std::string(cases[i].verb).starts_with("run") ? "" : " --verbose";
    const ProgramRun run = RunProgramKeepingOutput(std::string(cases[i].verb) + verbose + " -o " + out + " " + in, dir);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(contains(run.out, in + "/a.bmp -> " + out + cases[i].written + "\n")) << run.out;
    // The extension of b's result depends on the verb, b.jpg or b.gif for instance, so the check
    // stops at the dot.
    EXPECT_TRUE(contains(run.out, in + "/b.png -> " + out + "/b.")) << run.out;
    EXPECT_EQ(lineCount(run.out), 3u) << run.out;  // two pictures and the summary
    // The summary ends with the seconds, so this also shows that it comes after the picture lines.
    EXPECT_TRUE(run.out.ends_with("秒\n") && contains(run.out, "处理完毕")) << run.out;
  }
}

TEST(Verbose, KeptAndFailedPicturesComeWithTheirReasonAndQuietKeepsOnlyTheLines) {
  TempDir dir;
  const std::string in = dir.file("in"), out = dir.file("out");
  dir.write("in/a.bmp", IndexedPicture(1, imaging::Format::Bmp));
  dir.write("in/broken.png", std::string("not a picture"));
  // This older result makes a.bmp a kept picture under --on-exists skip; broken.png fails on its
  // content.
  dir.write("out/a.png", IndexedPicture(3, imaging::Format::Png));
  const ProgramRun run = RunProgramKeepingOutput("convert --to png --on-exists skip -v -q -o " + out + " " + in, dir);
  // The failed picture sets the status; a run with only a kept one ends with 0, as the test of the
  // English lines shows.
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.out, in + "/a.bmp -> " + out + "/a.png (已存在, 跳过)\n")) << run.out;
  EXPECT_TRUE(contains(run.out, in + "/broken.png: 失败: ")) << run.out;
  EXPECT_EQ(lineCount(run.out), 2u) << run.out;  // -q: no summary
  // The failure is told twice, on stdout for -v and on stderr, and -q silences neither.
  EXPECT_TRUE(contains(run.errors, "失败: " + in + "/broken.png: ")) << run.errors;
}

TEST(Verbose, ControlCharactersOfANameAreShownNotObeyed) {
  TempDir dir;
  const std::string in = dir.file("in"), out = dir.file("out");
  // Both names hold real control characters: an escape and a newline here, an escape and a bell in
  // the next. One picture is good and one broken, so the written line, the failure line and stderr
  // are all covered.
  dir.write("in/\x1b[31mred\nline.bmp", IndexedPicture(1, imaging::Format::Bmp));
  dir.write("in/\x1b]0;title\x07.png", std::string("not a picture"));
  const ProgramRun run = RunProgramKeepingOutput("convert --to png -v -o " + out + " " + in, dir);
  EXPECT_EQ(run.status, 1);
  // A control character is shown as a backslash, an x and two capital hex digits.
  EXPECT_TRUE(contains(run.out, in + "/\\x1B[31mred\\x0Aline.bmp -> " + out + "/\\x1B[31mred\\x0Aline.png\n")) << run.out;
  EXPECT_TRUE(contains(run.out, in + "/\\x1B]0;title\\x07.png: 失败: ")) << run.out;
  EXPECT_TRUE(contains(run.errors, "失败: " + in + "/\\x1B]0;title\\x07.png: ")) << run.errors;
  EXPECT_FALSE(contains(run.out + run.errors, "\x1b")) << run.out << run.errors;
  // One line for each picture and one for the summary; a raw newline from the first name would
  // make it four.
  EXPECT_EQ(lineCount(run.out), 3u) << run.out;
}

TEST(Verbose, TheEnglishLinesComeFromTheCatalogue) {
  TempDir dir;
  const std::string in = dir.file("in"), out = dir.file("out");
  dir.write("in/a.bmp", IndexedPicture(1, imaging::Format::Bmp));
  dir.write("out/a.png", IndexedPicture(3, imaging::Format::Png));
  const std::string outFile = dir.file("stdout.txt");
  // Variables set to nothing count as unset, so none of the three overrides LANG. The command is
  // built here because RunProgram throws stdout away and RunProgramKeepingOutput takes no
  // environment.
  const std::string command = "env LC_ALL= LC_MESSAGES= LANGUAGE= LANG=en_US.UTF-8 " + kProgram +
                              " convert --to png --on-exists skip -v -o " + out + " " + in + " >" + outFile + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const Bytes printed = ReadFile(outFile);
  const std::string text(printed.begin(), printed.end());
  EXPECT_TRUE(text.starts_with(in + "/a.bmp -> " + out + "/a.png (exists, skipped)\n")) << text;
  EXPECT_TRUE(contains(text, "Finished: 0 written, 0 failed")) << text;
}

}  // namespace
}  // namespace vantrel::testing
