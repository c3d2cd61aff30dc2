// Runs shaped as people run them: folder trees mirrored under the destination,
// result name patterns, what happens to results that already exist, shares of
// a run for several machines, and the report for machines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <exiv2/exiv2.hpp>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "batch/files_from.h"
#include "batch/json_report.h"
#include "batch/name_pattern.h"
#include "batch/prepare_run.h"
#include "batch/shard.h"
#include "batch/support/fault_fixtures.h"
#include "platform/files/atomic_write.h"

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;
using batch::ExistingResults;
using batch::RunReport;
using batch::RunRequest;
using batch::ScaleParams;
using batch::SourceMode;

// The destination is made, as both programs do before a run.
RunRequest request(std::vector<std::string> entries, const std::string& destination, batch::OperationParams operation) {
  // Leaves a folder that already exists alone, so a test may build several requests for one
  // destination.
  fs::create_directories(destination);
  return MakeRequest(SourceMode::Auto, std::move(entries), destination, std::move(operation), 3);
}

// Keeps each picture's size, so a result can be checked against the dimensions of its source.
const ScaleParams kSame{.keepAspect = true, .percent = 100};

// Every file below folder, by relative path.
std::map<std::string, Bytes> Tree(const std::string& folder) {
  // Holds regular files only, so an empty folder left by a run does not show. The iterator does
  // not descend into linked folders, which keeps the walk finite.
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path().string());
  return files;
}

// Names come out in the map's byte order, so expected lists must be sorted the same way:
// "a/b/two.png" stands before "a/one.png" because b sorts before o.
std::vector<std::string> Names(const std::map<std::string, Bytes>& tree) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : tree) names.push_back(name);
  return names;
}

TEST(RunShapes, RecursiveRunMirrorsTheTreeAndWalksALinkLoopOnce) {
  TempDir dir;
  dir.write("photos/top.png", IndexedPicture(1, imaging::Format::Png));
  dir.write("photos/a/one.png", IndexedPicture(2, imaging::Format::Png));
  dir.write("photos/a/b/two.png", IndexedPicture(3, imaging::Format::Png));
  dir.write("elsewhere/three.png", IndexedPicture(4, imaging::Format::Png));
  const std::string photos = dir.path() + "/photos";
  fs::create_directory_symlink(photos, photos + "/a/b/loop");            // back to the top
  fs::create_directory_symlink(dir.path() + "/elsewhere", photos + "/c");  // a folder outside, once
  fs::create_directory_symlink(dir.path() + "/elsewhere", photos + "/d");  // the same folder again
  // The destination inside the tree: its results are never taken as sources.
  const std::string out = photos + "/out";

  auto shaped = request({photos}, out, kSame);
  shaped.shape.recursive = true;
  // The second round finds the first round's four results inside the source tree. Taking them as
  // sources would raise the total to 8.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first run" : "run again over the tree that now holds the results");
    const RunReport report = batch::RunBatch(shaped);
    // The message is evaluated only when the check fails, and then failures has a first element to
    // read.
    EXPECT_TRUE(report.failures.empty()) << report.failures[0].reason;
    // The four are top, one, two and three. The loop link leads back to a folder already walked,
    // and d to the one already reached through c, so neither adds a picture.
    EXPECT_EQ(report.total, 4u);
    EXPECT_EQ(report.written, 4u);
    EXPECT_EQ(Names(Tree(out)), (std::vector<std::string>{"a/b/two.png", "a/one.png", "c/three.png", "top.png"}));
    EXPECT_TRUE(IsIndexedPicture(ReadFile(out + "/a/b/two.png"), 3, 12, 8));
  }

  // Without -r the same folder gives its own files only.
  TempDir flat;
  // Only top.png lies directly in photos; the others sit in subfolders or behind links.
  const RunReport report = batch::RunBatch(request({photos}, flat.path(), kSame));
  EXPECT_EQ(report.written, 1u);
  EXPECT_EQ(FileNames(flat.path()), std::vector<std::string>{"top.png"});
}

TEST(RunShapes, EachNamePlaceholder) {
  TempDir dir;
  dir.write("in/b.png", IndexedPicture(1, imaging::Format::Png, 40, 20));
  dir.write("in/sub/a.png", IndexedPicture(2, imaging::Format::Png, 10, 30));
  const std::string dated = dir.write("in/sub/c.jpg", IndexedPicture(3, imaging::Format::Jpeg, 16, 16));
  {
    // The block ends the image object's life before any run opens the file.
    auto image = Exiv2::ImageFactory::open(dated);  // c.jpg: a camera's date
    image->readMetadata();
    image->exifData()["Exif.Photo.DateTimeOriginal"] = "2021:03:04 05:06:07";
    image->writeMetadata();
  }
  // The PNGs have no EXIF: their file time stands in.
  std::tm when{};
  // tm_year counts from 1900 and tm_mon from 0, so these fields mean 31 December 2019, 23:59:58.
  when.tm_year = 2019 - 1900, when.tm_mon = 11, when.tm_mday = 31, when.tm_hour = 23, when.tm_min = 59, when.tm_sec = 58;
  // A negative value lets mktime work out whether daylight saving applies, so the hour is not
  // shifted.
  when.tm_isdst = -1;
  // The first entry is the access time and the second the modification time. mktime reads the
  // fields as local time, so the {date} results expected below are local time too.
  const timeval times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
  ASSERT_EQ(::utimes((dir.path() + "/in/b.png").c_str(), times), 0);
  ASSERT_EQ(::utimes((dir.path() + "/in/sub/a.png").c_str(), times), 0);

  // Each results list is in the order Names gives. The extension is not part of any pattern: it is
  // added to the expanded name, .png or .jpg after the source.
  const struct {
    const char* pattern;
    std::vector<std::string> results;
  } cases[] = {
      {"{name}_x", {"b_x.png", "sub/a_x.png", "sub/c_x.jpg"}},
      // {dir} places the result itself; without it the tree is mirrored.
      {"{dir}-{name}", {"-b.png", "sub-a.png", "sub-c.jpg"}},
      {"{dir}/{name}", {"b.png", "sub/a.png", "sub/c.jpg"}},
      // Numbered over the whole run sorted by source path: in/b, in/sub/a, in/sub/c.
      {"{n}", {"1.png", "sub/2.png", "sub/3.jpg"}},
      {"p{n:04}", {"p0001.png", "sub/p0002.png", "sub/p0003.jpg"}},
      {"{w}x{h}", {"40x20.png", "sub/10x30.png", "sub/16x16.jpg"}},
      {"{date}", {"20191231-235958.png", "sub/20191231-235958.png", "sub/20210304-050607.jpg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    // A fresh destination for each pattern, since the check compares everything found in the
    // folder.
    TempDir out;
    auto shaped = request({dir.path() + "/in"}, out.path(), kSame);
    shaped.shape.recursive = true;
    shaped.shape.namePattern = c.pattern;
    const RunReport report = batch::RunBatch(shaped);
    EXPECT_TRUE(report.failures.empty()) << report.failures[0].reason;
    EXPECT_EQ(Names(Tree(out.path())), c.results);
  }
}

TEST(RunShapes, SizePlaceholdersAreTheResultsSize) {
  TempDir dir;
  dir.write("in/p.png", IndexedPicture(1, imaging::Format::Png, 40, 20));
  TempDir out;
  auto shaped = request({dir.path() + "/in"}, out.path(), ScaleParams{.keepAspect = true, .percent = 50});
  // At 50 percent 40 x 20 becomes 20 x 10, so the expected name is p_20x10; taking the source's
  // size would give p_40x20.
  shaped.shape.namePattern = "{name}_{w}x{h}";
  EXPECT_EQ(batch::RunBatch(shaped).written, 1u);
  EXPECT_TRUE(IsIndexedPicture(ReadFile(out.path() + "/p_20x10.png"), 1, 20, 10));
}

TEST(RunShapes, PatternsThatWouldLeaveTheDestinationAreRefused) {
  // The list mixes paths that climb out or start at the root, paths with empty or dot parts, and
  // broken placeholders: an unknown name, an unmatched brace and a malformed width.
  for (const char* pattern : {"../{name}", "/tmp/{name}", "{dir}/../{name}", "{name}/..", "a/./{name}", "a//{name}",
                              "{name}/", "{nope}", "{name", "name}", "{n:0x}"}) {
    SCOPED_TRACE(pattern);
    // The same pattern must be turned down at three levels: by the parser, while preparing a run,
    // and by the run itself, which reports a refusal instead of writing.
    EXPECT_FALSE(batch::NamePattern::parse(pattern));
    TempDir dir;
    dir.write("in/p.png", IndexedPicture(1, imaging::Format::Png));
    // The destination lies two folders down so that "../{name}" would land on out/p.png, still
    // inside the temporary folder, where the last check of the loop looks for it.
    auto shaped = request({dir.path() + "/in"}, dir.path() + "/out/deep", kSame);
    shaped.shape.namePattern = pattern;
    EXPECT_FALSE(batch::PrepareRun(shaped));
    const RunReport report = batch::RunBatch(shaped);
    EXPECT_TRUE(report.refusal);
    EXPECT_TRUE(FileNames(dir.path() + "/out/deep").empty());
    EXPECT_FALSE(fs::exists(dir.path() + "/out/p.png"));
  }
  // A source whose base name is ".." yields nothing outside either.
  const auto pattern = batch::NamePattern::parse("{name}");
  ASSERT_TRUE(pattern);
  // The pattern itself is valid here, so parsing cannot catch this; the expanded text has to be
  // checked as well.
  EXPECT_FALSE(pattern->expand({.name = ".."}));
  EXPECT_EQ(pattern->expand({.name = "x"}).value(), "x");
  // With no dir given, plain substitution would yield "/x", a path from the root. The slash goes
  // along with the empty part.
  EXPECT_EQ(batch::NamePattern::parse("{dir}/{name}")->expand({.name = "x"}).value(), "x");
  // A doubled brace stands for a literal one: "{{" gives {, "{name}" gives x and "}}" gives }.
  EXPECT_EQ(batch::NamePattern::parse("{{{name}}}")->expand({.name = "x"}).value(), "{x}");
}

// A folder of three sources and a destination that can be run into again and again. dir must stay
// the first member, because in and out are initialised from its path.
struct Rerun {
  TempDir dir;
  std::string in = dir.path() + "/in";
  std::string out = dir.path() + "/out";
  Rerun() {
    // Each picture is made from its own number, so a check can tell which source a result came
    // from.
    for (int i = 0; i < 3; ++i) dir.write("in/p" + std::to_string(i) + ".png", IndexedPicture(i, imaging::Format::Png));
  }
  RunReport run(ExistingResults policy) {
    auto shaped = request({in}, out, kSame);
    shaped.shape.existing = policy;
    return batch::RunBatch(shaped);
  }
};

TEST(RunShapes, TheThreePoliciesOnARerun) {
  // Made from 9, which none of the sources 0 to 2 uses, so it cannot be mistaken for a result of
  // the run.
  const Bytes stranger = IndexedPicture(9, imaging::Format::Png);
  {
    SCOPED_TRACE("replace");
    Rerun r;
    ASSERT_EQ(r.run(ExistingResults::Replace).written, 3u);
    // Plants a foreign picture under a result's name; the second run has to put picture 1 back.
    r.dir.write("out/p1.png", stranger);
    const RunReport again = r.run(ExistingResults::Replace);
    EXPECT_EQ(again.written, 3u);
    EXPECT_TRUE(IsIndexedPicture(ReadFile(r.out + "/p1.png"), 1, 12, 8));
  }
  {
    SCOPED_TRACE("skip: an interrupted batch run again does only what is missing");
    Rerun r;
    ASSERT_EQ(r.run(ExistingResults::Skip).written, 3u);
    fs::remove(r.out + "/p2.png");
    // p1 exists with the wrong content and p2 is gone. One written and two kept shows that a
    // result is skipped because its name exists, whatever it holds.
    r.dir.write("out/p1.png", stranger);
    const RunReport again = r.run(ExistingResults::Skip);
    EXPECT_EQ(again.total, 3u);
    EXPECT_EQ(again.written, 1u);
    EXPECT_EQ(again.kept, 2u);
    EXPECT_TRUE(again.failures.empty());
    EXPECT_EQ(ReadFile(r.out + "/p1.png"), stranger);
    EXPECT_TRUE(IsIndexedPicture(ReadFile(r.out + "/p2.png"), 2, 12, 8));
  }
  {
    SCOPED_TRACE("rename");
    Rerun r;
    ASSERT_EQ(r.run(ExistingResults::Rename).written, 3u);
    ASSERT_EQ(r.run(ExistingResults::Rename).written, 3u);
    ASSERT_EQ(r.run(ExistingResults::Rename).written, 3u);
    // The first run takes the plain names, the second adds (2) and the third (3). A space sorts
    // before a dot, so "p0 (2).png" stands ahead of "p0.png".
    EXPECT_EQ(FileNames(r.out), (std::vector<std::string>{"p0 (2).png", "p0 (3).png", "p0.png", "p1 (2).png",
                                                         "p1 (3).png", "p1.png", "p2 (2).png", "p2 (3).png", "p2.png"}));
    EXPECT_TRUE(IsIndexedPicture(ReadFile(r.out + "/p1 (3).png"), 1, 12, 8));
  }
}

TEST(RunShapes, SourcesKeepTheirRulesWhateverThePolicy) {
  for (const auto policy : {ExistingResults::Replace, ExistingResults::Skip, ExistingResults::Rename}) {
    SCOPED_TRACE(static_cast<int>(policy));
    TempDir dir;
    const Bytes original = IndexedPicture(1, imaging::Format::Png);
    dir.write("in/p.png", original);
    // Source folder and destination are the same, so the result's name is the source's own.
    auto shaped = request({dir.path() + "/in"}, dir.path() + "/in", kSame);
    shaped.replaceOwnSources = false;
    shaped.shape.existing = policy;
    const RunReport report = batch::RunBatch(shaped);
    // The source rule comes before the policy: Skip must report a failure rather than a kept
    // result, and Rename must not sidestep it with "p (2).png". Asserted, because the next line
    // reads the first failure.
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_NE(report.failures[0].reason.find("--overwrite-sources"), std::string::npos);
    EXPECT_EQ(FileNames(dir.path() + "/in"), std::vector<std::string>{"p.png"});
    EXPECT_EQ(ReadFile(dir.path() + "/in/p.png"), original);
  }
}

TEST(RunShapes, FreeNamesAreClaimedOnceByWritersAtOnce) {
  TempDir dir;
  constexpr int kWriters = 4, kEach = 25;
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; i < kEach; ++i) {
        // Each writer and round gives a different text, such as "2/17", so a result overwritten by
        // another shows as a missing text.
        const std::string content = std::to_string(w) + "/" + std::to_string(i);
        if (!files::WriteFileUnderFreeName(dir.path() + "/same.txt",
                                           ByteView(reinterpret_cast<const std::uint8_t*>(content.data()), content.size())))
          ++failures;
      }
    });
  // All writers must be done before the folder is read.
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(failures.load(), 0);
  const auto tree = Tree(dir.path());
  EXPECT_EQ(tree.size(), static_cast<std::size_t>(kWriters * kEach));
  std::set<std::string> contents;
  for (const auto& [name, bytes] : tree) contents.insert(std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(contents.size(), tree.size()) << "a name was taken twice, and a result lost";
  // 100 files share one name: the plain one, then (2) to (100). The numbering starts at 2, so (1)
  // must not appear.
  EXPECT_TRUE(tree.count("same.txt") && tree.count("same (100).txt") && !tree.count("same (1).txt"));
}

TEST(RunShapes, ShardsTogetherWriteWhatOneRunWrites) {
  TempDir dir;
  // Clashing names (p.png and p.bmp both give p.png converted) must share a shard.
  for (int i = 0; i < 40; ++i) dir.write("in/sub" + std::to_string(i % 3) + "/p" + std::to_string(i) + ".png",
                                         IndexedPicture(i, imaging::Format::Png));
  // Takes i = 0, 7, 14, 21, 28 and 35, which adds 6 bitmaps to the 40 PNGs and makes 46 sources.
  // Each bitmap has the base name and folder of one PNG.
  for (int i = 0; i < 40; i += 7) dir.write("in/sub" + std::to_string(i % 3) + "/p" + std::to_string(i) + ".bmp",
                                            IndexedPicture(100 + i, imaging::Format::Bmp));
  auto shaped = request({dir.path() + "/in"}, dir.path() + "/whole", batch::ConvertParams{.targetExtension = ".png"});
  shaped.shape.recursive = true;
  // The number is counted over the whole run, so a shard must number its pictures as the full run
  // does; counting only its own would give different file names.
  shaped.shape.namePattern = "{dir}/{n:03}_{name}";
  const RunReport whole = batch::RunBatch(shaped);
  std::size_t written = 0, failed = 0;
  std::map<std::string, Bytes> together;
  fs::create_directories(dir.path() + "/shards");
  for (std::uint32_t k = 0; k < 4; ++k) {
    // The request is reused with only the destination and the shard changed. All four shards write
    // into one folder, as several machines sharing a destination would.
    shaped.destination = dir.path() + "/shards";
    shaped.shape.shard = batch::Shard{k, 4};
    const RunReport part = batch::RunBatch(shaped);
    written += part.written;
    failed += part.failures.size();
    EXPECT_GT(part.total, 0u) << "shard " << k << " got nothing of 46";
  }
  EXPECT_EQ(written, whole.written);
  EXPECT_EQ(failed, whole.failures.size());
  // Compares paths and bytes, so a picture missing, written under another number or encoded
  // differently is caught.
  EXPECT_EQ(Tree(dir.path() + "/shards"), Tree(dir.path() + "/whole"));
  // Placement has to depend on the name and the count alone, or machines that share a run would
  // disagree on who takes a picture.
  EXPECT_EQ(batch::ShardOf("a/b.png", 1000), batch::ShardOf("a/b.png", 1000));
  EXPECT_EQ(batch::ShardOf("sub0/001_p0.png", 4), 1u) << "the hash must not change between versions or hosts";
}

TEST(RunShapes, ShardArgument) {
  // The index counts from 0 and must stay below the count: "2/5" is the third of five shards, and
  // "5/5" is refused below.
  EXPECT_EQ(batch::ParseShard("2/5").value().index, 2u);
  EXPECT_EQ(batch::ParseShard("0/1").value().count, 1u);
  for (const char* bad : {"5/5", "1/0", "-1/3", "1", "a/b", "1/2/3", "/2", "1/"}) EXPECT_FALSE(batch::ParseShard(bad)) << bad;
}

TEST(RunShapes, FileLists) {
  // Line mode drops the blank line, takes the last line without a newline, and keeps a NUL byte as
  // part of the name.
  const std::string text = std::string("a.jpg\nfolder with spaces/b.png\n\nlast") + '\0' + "x";
  // The stream is opened for reading only, so the cast does not lead to a write into the const
  // string. The size is passed because the text holds a NUL.
  std::FILE* lines = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  EXPECT_EQ(batch::ReadFileList(lines, false).value(),
            (std::vector<std::string>{"a.jpg", "folder with spaces/b.png", std::string("last") + '\0' + "x"}));
  std::fclose(lines);
  // With NUL as the separator a newline belongs to the name, and the empty name between two NULs
  // is dropped.
  const std::string nul = std::string("new\nline.jpg") + '\0' + '\0' + "b.png" + '\0';
  std::FILE* names = fmemopen(const_cast<char*>(nul.data()), nul.size(), "r");
  EXPECT_EQ(batch::ReadFileList(names, true).value(), (std::vector<std::string>{"new\nline.jpg", "b.png"}));
  std::fclose(names);
  EXPECT_FALSE(batch::ReadFileList("/nonexistent/list", false));
}

std::vector<nlohmann::json> ReadReport(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  // Each line must be a complete JSON value by itself; parse throws on anything else and the test
  // fails.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(RunShapes, ReportReadBackLineByLine) {
  TempDir dir;
  for (int i = 0; i < 5; ++i) dir.write("in/p" + std::to_string(i) + ".png", IndexedPicture(i, imaging::Format::Png));
  dir.write("in/broken.png", std::string("not a picture"));
  // Not even a picture, yet it must be skipped, since it already holds the result name of p0.
  dir.write("out/p0.png", std::string("already there"));
  auto shaped = request({dir.path() + "/in"}, dir.path() + "/out", kSame);
  shaped.shape.existing = ExistingResults::Skip;
  const std::string reportPath = dir.path() + "/report.jsonl";
  auto report = batch::JsonLinesReport::open(reportPath, nullptr);
  ASSERT_TRUE(report);
  const RunReport result = batch::RunBatch(shaped, report.value().get());
  // Destroys the report before its file is read, so the checks do not depend on lines it might
  // still hold.
  report.value().reset();

  const auto lines = ReadReport(reportPath);
  ASSERT_EQ(lines.size(), 6u);
  // Looked up by file name, so the order in which the lines were written does not matter.
  std::map<std::string, nlohmann::json> bySource;
  for (const auto& line : lines) bySource[fs::path(line["source"].get<std::string>()).filename()] = line;
  EXPECT_EQ(bySource["p0.png"]["status"], "skipped");
  EXPECT_EQ(bySource["broken.png"]["status"], "failed");
  EXPECT_FALSE(bySource["broken.png"]["reason"].get<std::string>().empty());
  EXPECT_EQ(bySource["p3.png"]["status"], "written");
  EXPECT_EQ(bySource["p3.png"]["result"], dir.path() + "/out/p3.png");
  EXPECT_EQ(bySource["p3.png"]["bytes"].get<std::size_t>(), fs::file_size(dir.path() + "/out/p3.png"));
  EXPECT_GE(bySource["p3.png"]["milliseconds"].get<double>(), 0.0);
  EXPECT_TRUE(bySource["p3.png"]["notes"].is_array());
  // Of six sources one is skipped and one fails, which leaves four.
  EXPECT_EQ(result.written, 4u);
}

TEST(RunShapes, ReportOfACancelledRunHasEveryPicture) {
  TempDir dir;
  constexpr int kPictures = 30;
  // Counting from 100 gives names of equal length, p100 to p129, whose text order is their number
  // order.
  for (int i = 0; i < kPictures; ++i)
    dir.write("in/p" + std::to_string(100 + i) + ".png", IndexedPicture(i, imaging::Format::Png, 64, 64));
  std::atomic<bool> cancel{false};
  WatchingObserver watcher;
  // Sets the flag from inside the run, at the fifth finished picture, so pictures are left that
  // never start.
  watcher.onFinished = [&](std::size_t done) {
    if (done == 5) cancel = true;
  };
  const std::string reportPath = dir.path() + "/report.jsonl";
  // The watcher is handed to the report and the report to the run, so the cancellation depends on
  // the report passing its calls on.
  auto report = batch::JsonLinesReport::open(reportPath, &watcher);
  ASSERT_TRUE(report);
  auto shaped = request({dir.path() + "/in"}, dir.path() + "/out", kSame);
  shaped.jobs = 1;
  const RunReport result = batch::RunBatch(shaped, report.value().get(), &cancel);
  report.value().reset();
  EXPECT_TRUE(result.cancelled);

  const auto lines = ReadReport(reportPath);
  // One line for each of the 30 pictures, although the run stopped early.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kPictures));
  std::size_t written = 0, notStarted = 0;
  for (const auto& line : lines) {
    if (line["status"] == "written") {
      ++written;
      EXPECT_TRUE(fs::exists(line["result"].get<std::string>()));
    } else {
      EXPECT_EQ(line["status"], "not-started");
      // A picture that was not started still names the result it would have had, and no file may
      // exist there.
      EXPECT_FALSE(fs::exists(line["result"].get<std::string>()));
      ++notStarted;
    }
  }
  EXPECT_EQ(written, result.written);
  EXPECT_EQ(notStarted, result.notStarted);
}

}  // namespace
}  // namespace vantrel::testing
