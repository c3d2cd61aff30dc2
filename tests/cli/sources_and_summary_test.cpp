// What vantrel-batch takes from a folder and what its summary and exit status
// say: every name of the five formats, other files counted as skipped, a run
// without pictures is a failure, and originals are replaced only on request.
#include <gtest/gtest.h>

#include "batch/support/fault_fixtures.h"
#include "cli/support/run_program.h"

namespace vantrel::testing {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The folder holds ten files: eight pictures under varied spellings of their extensions and two
// others. Both verbs must write the eight, count the two as skipped and still end with status 0.
TEST(SourcesAndSummary, FoldersGiveEveryNameOfTheFiveFormatsAndCountTheRestAsSkipped) {
  TempDir dir;
  const struct {
    const char* name;
    imaging::Format format;
  } pictures[] = {{"a.jpeg", imaging::Format::Jpeg}, {"b.JPE", imaging::Format::Jpeg}, {"c.jfif", imaging::Format::Jpeg},
                  {"d.jif", imaging::Format::Jpeg},  {"e.tif", imaging::Format::Tiff}, {"f.Png", imaging::Format::Png},
                  {"g.bmp", imaging::Format::Bmp},   {"h.gif", imaging::Format::Gif}};
  // Every stem differs because convert gives all eight the extension png: a.jpeg and b.JPE become
  // a.png and b.png, and no two results meet on one name.
  for (int i = 0; i < 8; ++i) dir.write(std::string("in/") + pictures[i].name, IndexedPicture(i, pictures[i].format));
  // One of the others has a foreign extension, the next has none; together they are the 2 in the
  // expected summary.
  dir.write("in/notes.txt", "not a picture");
  dir.write("in/raw", "no name");
  for (const char* verb : {"convert --to png", "scale --percent 100"}) {
    SCOPED_TRACE(verb);
    // The verb's first letter names the folder, out-c or out-s, so the second run meets none of
    // the first run's results.
    const std::string out = dir.file(std::string("out-") + verb[0]);
    const ProgramRun run = RunProgramKeepingOutput(std::string(verb) + " -o " + out + " " + dir.file("in"), dir);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(contains(run.out, "写入 8 个, 失败 0 个, 跳过 2 个其他文件")) << run.out;
    EXPECT_EQ(FileNames(out).size(), 8u);
  }
}

TEST(SourcesAndSummary, EveryVerbEndsWithTheSameSummaryLine) {
  TempDir dir;
  const std::string source = dir.write("in/a.bmp", IndexedPicture(1, imaging::Format::Bmp));
  const char* const verbs[] = {"convert --to png", "scale --percent 50", "crop --rect 0 0 4 4",
                               "watermark --at 0 0 --text 样张", "run crop --rect 0 0 4 4 --then scale --percent 50"};
  for (std::size_t i = 0; i < std::size(verbs); ++i) {
    const char* verb = verbs[i];
    SCOPED_TRACE(verb);
    const std::string out = dir.file("out" + std::to_string(i));
    const ProgramRun run = RunProgramKeepingOutput(std::string(verb) + " -o " + out + " " + source, dir);
    EXPECT_EQ(run.status, 0) << run.errors;
    // Only the start is compared, since the time taken differs from run to run.
    EXPECT_TRUE(run.out.starts_with("处理完毕: 写入 1 个, 失败 0 个, 用时 ")) << run.out;
    EXPECT_FALSE(contains(run.out, "!")) << run.out;
  }
}

TEST(SourcesAndSummary, ARunThatFindsNoPictureSaysSoAndFails) {
  TempDir dir;
  dir.write("in/notes.txt", "not a picture");
  const ProgramRun run = RunProgramKeepingOutput("convert --to png -o " + dir.file("out") + " " + dir.file("in"), dir);
  // Nothing failed here, yet the status is 1: a count of zero failures is not enough for success.
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.out, "写入 0 个, 失败 0 个, 跳过 1 个其他文件")) << run.out;
  EXPECT_TRUE(contains(run.errors, "没有找到图片")) << run.errors;
}

TEST(SourcesAndSummary, OriginalsAreReplacedInPlaceOnlyWithOverwriteSources) {
  TempDir dir;
  std::vector<Bytes> originals;
  for (int i = 0; i < 3; ++i) {
    originals.push_back(IndexedPicture(i, imaging::Format::Jpeg));
    dir.write("pics/p" + std::to_string(i) + ".jpg", originals.back());
  }
  const std::string pics = dir.file("pics");
  // Converting jpg to jpg into the source folder aims each result at its own source, p0.jpg at
  // p0.jpg. Each one is refused and counted as failed.
  const ProgramRun refused = RunProgramKeepingOutput("convert --to jpg -o " + pics + " " + pics, dir);
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(contains(refused.out, "写入 0 个, 失败 3 个")) << refused.out;
  EXPECT_TRUE(contains(refused.errors, "--overwrite-sources")) << refused.errors;
  // Whole files are compared, not pixels, so even a fresh encoding of the same picture would show.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadFile(pics + "/p" + std::to_string(i) + ".jpg"), originals[i]);

  const ProgramRun allowed =
      RunProgramKeepingOutput("scale --percent 50 --overwrite-sources -o " + pics + " " + pics, dir);
  EXPECT_EQ(allowed.status, 0) << allowed.errors;
  // Half size is 6 by 4 here. The index is checked with it, so a result under another picture's
  // name would not pass.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsIndexedPicture(ReadFile(pics + "/p" + std::to_string(i) + ".jpg"), i, 6, 4));
}

}  // namespace
}  // namespace vantrel::testing
