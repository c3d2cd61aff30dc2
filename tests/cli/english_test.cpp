// vantrel-batch speaks English under an English (or any non-Chinese) locale
// and the designed Chinese under C/POSIX and Chinese.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/wait.h>

#include "batch/support/fault_fixtures.h"
#include "cli/support/run_program.h"

namespace vantrel::testing {
namespace {

// What one run left behind. The status stays -1 until a run has ended with an exit status of its
// own.
struct Output {
  int status = -1;
  std::string out, errors;
};

// Runs the program through the shell with LANG as the one locale variable that counts: LC_ALL,
// LC_MESSAGES and LANGUAGE are emptied because each would win over LANG. The arguments go in
// unquoted, so a caller quotes what the shell must not split. Every call for the same dir
// overwrites the same two text files, so they are read back before returning.
Output RunUnder(const std::string& locale, const std::string& arguments, const TempDir& dir) {
  const std::string out = dir.file("stdout.txt"), errors = dir.file("stderr.txt");
  const std::string command =
      "env LC_ALL= LC_MESSAGES= LANGUAGE= LANG=" + locale + " " + kProgram + " " + arguments + " >" + out + " 2>" + errors;
  const int status = std::system(command.c_str());
  const Bytes outText = ReadFile(out), errorText = ReadFile(errors);
  // std::system gives a wait status, not the exit status, so it has to be unpacked. A shell that
  // did not exit normally, or could not be started, gives -1, which matches none of the expected
  // values.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(outText.begin(), outText.end()),
          std::string(errorText.begin(), errorText.end())};
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(EnglishCommandLine, HelpSummaryAndErrorsFollowTheLocale) {
  TempDir dir;
  dir.write("in/a.bmp", IndexedPicture(1, imaging::Format::Bmp));
  // No -q here, since the summary line is what the test looks for.
  const std::string convert = "convert --to png -o " + dir.file("out") + " " + dir.file("in");
  struct Case {
    const char* locale;
    const char* usage;
    const char* summary;
    const char* error;
    const char* hint;
  };
  // German stands for the locales that are neither English nor Chinese and must get English, while
  // C must get the same texts as zh_CN.
  const Case cases[] = {
      {"en_US.UTF-8", "Usage:", "Finished: 1 written, 0 failed", "missing -o DIR (the destination folder)",
       "use --help for usage"},
      {"de_DE.UTF-8", "Usage:", "Finished: 1 written, 0 failed", "missing -o DIR (the destination folder)",
       "use --help for usage"},
      {"C", "用法:", "处理完毕: 写入 1 个, 失败 0 个", "缺少 -o DIR (目标文件夹)", "使用 --help 查看用法"},
      {"zh_CN.UTF-8", "用法:", "处理完毕: 写入 1 个, 失败 0 个", "缺少 -o DIR (目标文件夹)", "使用 --help 查看用法"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const Output help = RunUnder(c.locale, "--help", dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with(c.usage)) << help.out;

    // From the second locale on, the destination already holds the result of the run before, and
    // the summary must still say one written.
    const Output run = RunUnder(c.locale, convert, dir);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(contains(run.out, c.summary)) << run.out;

    // The same conversion without -o, which is refused with status 2 rather than counted as a
    // failed picture.
    const Output wrong = RunUnder(c.locale, "convert --to png " + dir.file("in"), dir);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(contains(wrong.errors, c.error)) << wrong.errors;
    // One message and where the usage is, not the whole usage.
    EXPECT_TRUE(contains(wrong.errors, c.hint)) << wrong.errors;
    EXPECT_FALSE(contains(wrong.errors, c.usage)) << wrong.errors;
    // Two line ends are the reason and the hint, one line each, so one more line of output fails
    // here.
    EXPECT_EQ(std::count(wrong.errors.begin(), wrong.errors.end(), '\n'), 2) << wrong.errors;

    const Output verbHelp = RunUnder(c.locale, "scale --help", dir);
    EXPECT_EQ(verbHelp.status, 0);
    EXPECT_TRUE(verbHelp.out.starts_with(c.usage)) << verbHelp.out;
    EXPECT_TRUE(contains(verbHelp.out, "vantrel-batch scale")) << verbHelp.out;
    // Another verb's line in the text would mean that the general help was printed instead of the
    // help for scale.
    EXPECT_FALSE(contains(verbHelp.out, "vantrel-batch crop")) << verbHelp.out;
  }
}

}  // namespace
}  // namespace vantrel::testing
