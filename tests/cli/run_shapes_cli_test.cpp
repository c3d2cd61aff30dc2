// The run shapes through vantrel-batch: shards run by GNU parallel against one
// whole run, lists of files, the preview, existing results, several steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "cli/support/run_program.h"
#include "imaging/formats/codec.h"
#include "imaging/pixels/bitmap.h"
#include "support/temp_dir.h"

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;

// Makes a picture that can be told from the others by its bytes. The width runs from 24 to 28, and
// the first channel is index * 7 cut to a byte: 7 is odd, so indices below 256 all give different
// values. For example, index 154 gives 1078, which is stored as 54.
Bytes Picture(int index, imaging::Format format) {
  auto bitmap = imaging::Bitmap::create(24 + index % 5, 16).value();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < bitmap.width(); ++x) {
      std::uint8_t* pixel = bitmap.row(y) + 3 * x;
      pixel[0] = static_cast<std::uint8_t>(index * 7), pixel[1] = static_cast<std::uint8_t>(x * 9), pixel[2] = 40;
    }
  return imaging::EncodePicture(bitmap, format).value();
}

// Maps each file's path below the folder to its bytes, so comparing two maps compares names and
// contents at once. With the error code given, a folder that does not exist yields an empty map
// instead of an exception.
std::map<std::string, Bytes> Tree(const std::string& folder) {
  std::map<std::string, Bytes> files;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path().string());
  return files;
}

// A tree of 60 pictures with clashing names (a.png and a.bmp give one a.png).
void WriteTree(const TempDir& dir) {
  // Every ninth picture is a BMP: 0, 9, 18 and so on to 54, seven in all among the 60.
  for (int i = 0; i < 60; ++i)
    dir.write("in/d" + std::to_string(i % 4) + "/p" + std::to_string(i) + (i % 9 == 0 ? ".bmp" : ".png"),
              Picture(i, i % 9 == 0 ? imaging::Format::Bmp : imaging::Format::Png));
  // A PNG beside each of the seven BMPs, with the same folder and stem, which makes 67 files. The
  // index is raised by 100 so that the two contents differ and it shows which of them won.
  for (int i = 0; i < 60; i += 9) dir.write("in/d" + std::to_string(i % 4) + "/p" + std::to_string(i) + ".png",
                                            Picture(100 + i, imaging::Format::Png));
}

TEST(RunShapesCli, FourShardsThroughGnuParallelWriteWhatOneRunWrites) {
  if (std::system("command -v parallel >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU parallel is not installed";
  // Numbered: every shard numbers the whole list alike. Plain names: the
  // pictures that clash land in one shard, where the later one wins.
  for (const auto& [name, written] : {std::pair{"{dir}/{n:03}-{name}", 67u}, std::pair{"{dir}/{name}", 60u}}) {
    SCOPED_TRACE(name);
    TempDir dir;
    WriteTree(dir);
    const std::string common = std::string(" convert --to png -r --name '") + name + "' -q ";
    const auto whole = RunProgram(common + "-o " + dir.file("whole") + " " + dir.file("in"), dir);
    // The seven clashes make the whole run with plain names end in 1, though it still writes 60
    // files. Numbered names do not clash, so all 67 are written and the status is 0.
    EXPECT_EQ(whole.first, written == 60u ? 1 : 0) << whole.second;

    // GNU parallel puts 0, 1, 2 and 3 in place of the braces after --shard, and -j 4 lets all four
    // write into one folder at the same time.
    const std::string sharded = "parallel --will-cite -j 4 " + kProgram + common + "--shard {}/4 -o " +
                                dir.file("shards") + " " + dir.file("in") + " ::: 0 1 2 3 2>/dev/null";
    // The status is not looked at, since shards with clashing names may fail like the whole run.
    // The files they leave decide.
    std::system(sharded.c_str());
    const auto together = Tree(dir.path() + "/shards");
    EXPECT_EQ(together.size(), written);
    // Equal maps mean that the numbers in the names and the winner of each clash do not depend on
    // the sharding.
    EXPECT_EQ(together, Tree(dir.path() + "/whole"));
  }
}

TEST(RunShapesCli, FilesFromAListOrStandardInput) {
  TempDir dir;
  dir.write("in/a b.png", Picture(1, imaging::Format::Png));
  dir.write("in/c.png", Picture(2, imaging::Format::Png));
  dir.write("in/d.png", Picture(3, imaging::Format::Png));
  {
    // The inner block closes the stream, so the list is fully written out before the program reads
    // it.
    std::ofstream list(dir.file("list.txt"));
    // The name with a space stands unquoted: a line of the list is one path and is not split
    // further.
    list << dir.path() << "/in/a b.png\n" << dir.path() << "/in/c.png\n";
  }
  EXPECT_EQ(RunProgram("convert --to jpg -q --files-from " + dir.file("list.txt") + " -o " + dir.file("one"), dir).first, 0);
  EXPECT_EQ(fs::directory_iterator(dir.file("one")) != fs::directory_iterator(), true);
  // Two and not three, because d.png is in the folder but not in the list.
  EXPECT_EQ(Tree(dir.file("one")).size(), 2u);
  // The dash reads the list from standard input and -0 makes a zero byte the separator. The
  // doubled backslash leaves the escape for printf, which then writes the zero byte itself.
  const std::string nul = "printf '%s\\0' " + dir.path() + "/in/d.png | " + kProgram +
                          " convert --to jpg -q --files-from - -0 -o " + dir.file("two");
  EXPECT_EQ(std::system(nul.c_str()), 0);
  EXPECT_EQ(Tree(dir.file("two")).size(), 1u);
  EXPECT_TRUE(fs::exists(dir.file("two/d.jpg")));
}

TEST(RunShapesCli, DryRunPrintsThePlanAndWritesNothing) {
  TempDir dir;
  dir.write("in/a.png", Picture(1, imaging::Format::Png));
  dir.write("in/a.bmp", Picture(2, imaging::Format::Bmp));
  dir.write("in/b.png", Picture(3, imaging::Format::Png));
  // Not a picture, only something in the way of the result of b.png.
  dir.write("out/b.png", std::string("there"));
  const auto run = RunProgramKeepingOutput(
      "convert --to png --on-exists skip --dry-run -o " + dir.file("out") + "/new " + dir.file("in"), dir);
  // a.png and a.bmp both lead to a.png in the destination. The plan finds this without writing,
  // and the status is the one for a failed picture.
  EXPECT_EQ(run.status, 1) << "a.bmp would fail";
  EXPECT_NE(run.out.find(dir.path() + "/in/a.png -> " + dir.path() + "/out/new/a.png"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("a.bmp: "), std::string::npos) << run.out;
  // The destination is a folder that does not exist yet, and a dry run must not make even that.
  EXPECT_FALSE(fs::exists(dir.file("out") + "/new"));
  const auto skips = RunProgramKeepingOutput("convert --to png --on-exists skip --dry-run -o " + dir.file("out") + " " +
                                                 dir.file("in") + "/b.png",
                                             dir);
  // A result that is already there and would be skipped is no failure, and its line is still part
  // of the plan.
  EXPECT_EQ(skips.status, 0);
  EXPECT_NE(skips.out.find("b.png -> " + dir.path() + "/out/b.png"), std::string::npos) << skips.out;
  EXPECT_EQ(Tree(dir.file("out")).size(), 1u);
}

TEST(RunShapesCli, RerunWithSkipDoesOnlyWhatIsMissingAndRenameNeverReplaces) {
  TempDir dir;
  for (int i = 0; i < 4; ++i) dir.write("in/p" + std::to_string(i) + ".png", Picture(i, imaging::Format::Png));
  const std::string args = " convert --to jpg -q -o " + dir.file("out") + " " + dir.file("in");
  ASSERT_EQ(RunProgram(args, dir).first, 0);
  // One of the four results goes, so the next run has one to write and three to skip.
  fs::remove(dir.file("out/p2.jpg"));
  // Written out again rather than using args, because -q would hide the summary that is read
  // below.
  const auto again = RunProgramKeepingOutput("convert --to jpg --on-exists skip -o " + dir.file("out") + " " + dir.file("in"), dir);
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.out.find("写入 1 个"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("3 个已存在"), std::string::npos) << again.out;
  ASSERT_EQ(RunProgram(args + " --on-exists rename", dir).first, 0);
  // The four from before plus four under new names. The first result of p0 keeps its name and the
  // new one gets (2).
  EXPECT_EQ(Tree(dir.file("out")).size(), 8u);
  EXPECT_TRUE(fs::exists(dir.file("out/p0 (2).jpg")));
  // Three values that are refused as arguments: an unknown policy, a name that would leave the
  // destination, and a shard past the end, as four shards are numbered 0 to 3.
  EXPECT_EQ(RunProgram(args + " --on-exists sometimes", dir).first, 2);
  EXPECT_EQ(RunProgram(args + " --name ../{name}", dir).first, 2);
  EXPECT_EQ(RunProgram(args + " --shard 4/4", dir).first, 2);
}

TEST(RunShapesCli, RunStepsAgainstTheVerbs) {
  TempDir dir;
  dir.write("in/p.png", Picture(3, imaging::Format::Png));
  // One step: the same bytes as its verb.
  ASSERT_EQ(RunProgram("crop --rect 2 2 10 8 --strip -q -o " + dir.file("verb") + " " + dir.file("in"), dir).first, 0);
  // For run, --strip and -q stand before the first step and apply to the run, while --rect belongs
  // to the step.
  ASSERT_EQ(RunProgram("run --strip -q crop --rect 2 2 10 8 -o " + dir.file("run") + " " + dir.file("in"), dir).first, 0);
  EXPECT_EQ(ReadFile(dir.file("run/p.png")), ReadFile(dir.file("verb/p.png")));
  // Two steps one by one and in one run.
  ASSERT_EQ(RunProgram("crop --rect 2 2 20 12 --strip -q -o " + dir.file("a") + " " + dir.file("in"), dir).first, 0);
  // Takes the cropped result as its input, a picture of 20 by 12 that becomes 10 by 6.
  ASSERT_EQ(RunProgram("scale --percent 50 --strip -q -o " + dir.file("b") + " " + dir.file("a"), dir).first, 0);
  ASSERT_EQ(RunProgram("run --strip -q crop --rect 2 2 20 12 --then scale --percent 50 -o " + dir.file("both") + " " +
                           dir.file("in"),
                       dir)
                .first,
            0);
  // The detour through a file may not change a byte. PNG is lossless, so the second verb starts
  // from the very pixels that the single run hands from step to step.
  EXPECT_EQ(ReadFile(dir.file("both/p.png")), ReadFile(dir.file("b/p.png")));
  // --to after the last step sets the format of the result, with no convert step needed.
  ASSERT_EQ(RunProgram("run -q crop --rect 2 2 20 12 --then scale --percent 50 --to jpg -o " + dir.file("jpeg") + " " +
                           dir.file("in"),
                       dir)
                .first,
            0);
  EXPECT_TRUE(fs::exists(dir.file("jpeg/p.jpg")));
  // Refused step lists: --then with no step after it, no step at all, and a scale without a size
  // followed by convert.
  EXPECT_EQ(RunProgram("run -q crop --rect 2 2 20 12 --then -o " + dir.file("x") + " " + dir.file("in"), dir).first, 2);
  EXPECT_EQ(RunProgram("run -q -o " + dir.file("x") + " " + dir.file("in"), dir).first, 2);
  EXPECT_EQ(RunProgram("run -q scale --then convert --to png -o " + dir.file("x") + " " + dir.file("in"), dir).first, 2);
}

}  // namespace
}  // namespace vantrel::testing
