// Planning a run before anything is decoded: results never replace another
// source, clashing output names leave the later source the winner and name it,
// a picture's own in-place result only where allowed, and a file reached twice
// is processed once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "batch/prepare_run.h"
#include "batch/support/fault_fixtures.h"
#include "imaging/formats/format_table.h"

namespace vantrel::testing {
namespace {

using batch::ConvertParams;
using batch::RunReport;
using batch::ScaleParams;
using batch::SourceMode;

// paths and bytes grow together in add, so the same index gives a file and what was first written
// to it.
struct Sources {
  std::vector<std::string> paths;
  std::vector<Bytes> bytes;
  void add(const TempDir& dir, const std::string& name, int index, imaging::Format format) {
    bytes.push_back(IndexedPicture(index, format));
    paths.push_back(dir.write(name, bytes.back()));
  }
  // Compares whole files, so even writing the same picture again with other bytes counts as a
  // change.
  void expectUntouched() const {
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(ReadFile(paths[i]), bytes[i]) << paths[i];
  }
};

// Goes through RunBatch, so the request is planned before anything is written. Four workers are
// the default, which lets mistakes that depend on timing show.
RunReport run(SourceMode mode, std::vector<std::string> entries, const std::string& destination,
              batch::OperationParams operation, bool replaceOwnSources, int jobs = 4) {
  auto request = MakeRequest(mode, std::move(entries), destination, std::move(operation), jobs);
  request.replaceOwnSources = replaceOwnSources;
  return batch::RunBatch(request);
}

// Looks for a part of the reason only, so the rest of the wording is free to change.
bool mentions(const batch::PictureFailure& failure, const std::string& what) {
  return failure.reason.find(what) != std::string::npos;
}

// Converted to PNG, photo.bmp would land on photo.png, which is itself a source. That is refused
// under either setting; the setting only decides whether photo.png may be written over itself.
TEST(RunPlan, AResultNeverReplacesAnotherSourceOfTheRun) {
  for (const bool replaceOwn : {false, true}) {
    SCOPED_TRACE(replaceOwn ? "own results may replace their sources" : "no source may be replaced");
    TempDir dir;
    Sources sources;
    sources.add(dir, "pics/photo.bmp", 1, imaging::Format::Bmp);
    sources.add(dir, "pics/photo.png", 2, imaging::Format::Png);
    const std::string pics = dir.path() + "/pics";
    const RunReport report =
        run(SourceMode::Auto, {pics}, pics, ConvertParams{.targetExtension = ".png"}, replaceOwn);

    EXPECT_EQ(report.total, 2u);
    // With permission only the BMP fails. Without it the PNG fails as well, and its reason names
    // the option that would allow it.
    ASSERT_EQ(report.failures.size(), replaceOwn ? 1u : 2u);
    EXPECT_EQ(report.failures[0].source, sources.paths[0]);
    EXPECT_TRUE(mentions(report.failures[0], sources.paths[1])) << report.failures[0].reason;
    if (!replaceOwn) EXPECT_TRUE(mentions(report.failures[1], "--overwrite-sources")) << report.failures[1].reason;
    EXPECT_EQ(report.written, replaceOwn ? 1u : 0u);
    // The PNG is either as it was or its own picture again; never the BMP's.
    EXPECT_TRUE(IsIndexedPicture(ReadFile(sources.paths[1]), 2, 12, 8));
    EXPECT_EQ(ReadFile(sources.paths[0]), sources.bytes[0]);
    if (!replaceOwn) sources.expectUntouched();
    // The folder holds just its two sources again, so no temporary file was left in it.
    EXPECT_EQ(FileNames(pics), (std::vector<std::string>{"photo.bmp", "photo.png"}));
  }
}

// Three of the four sources would become x.jpg. The names come from different formats and two
// folders, so the clash shows only after the extension has been changed.
TEST(RunPlan, ClashingNamesLeaveTheLaterSourceAndNameItInTheEarliersFailure) {
  TempDir dir;
  Sources sources;
  sources.add(dir, "a/x.png", 1, imaging::Format::Png);
  sources.add(dir, "a/x.bmp", 2, imaging::Format::Bmp);
  sources.add(dir, "b/x.gif", 3, imaging::Format::Gif);
  sources.add(dir, "b/y.png", 4, imaging::Format::Png);
  const std::string out = Folder(dir, "out");
  // Both rounds write to the same folder, so the second also replaces the results of the first and
  // must report the same.
  for (const int jobs : {1, 8}) {
    const RunReport report = run(SourceMode::Folders, {dir.path() + "/a", dir.path() + "/b"}, out,
                                 ConvertParams{.targetExtension = ".jpg"}, false, jobs);
    EXPECT_EQ(report.total, 4u);
    EXPECT_EQ(report.written, 2u);
    ASSERT_EQ(report.failures.size(), 2u);
    // Listed a/x.bmp, a/x.png, b/x.gif: both of a lose to b/x.gif.
    EXPECT_EQ(report.failures[0].source, sources.paths[1]);
    EXPECT_EQ(report.failures[1].source, sources.paths[0]);
    for (const auto& failure : report.failures) EXPECT_TRUE(mentions(failure, sources.paths[2])) << failure.reason;
    // The number inside the picture tells whose it is: 3 was given to b/x.gif, the last of the
    // three.
    EXPECT_TRUE(IsIndexedPicture(ReadFile(out + "/x.jpg"), 3, 12, 8));
    EXPECT_TRUE(IsIndexedPicture(ReadFile(out + "/y.jpg"), 4, 12, 8));
  }
  sources.expectUntouched();
}

// Scaling keeps the name, so with the sources' own folder as the destination every result would
// replace its source. The answer is the same for all six: all written with permission, all refused
// without.
TEST(RunPlan, AnInPlaceResultNeedsTheRequestToAllowIt) {
  for (const bool replaceOwn : {false, true}) {
    TempDir dir;
    Sources sources;
    // Each picture carries its own number, so a result written over the wrong source would be
    // noticed below.
    for (int i = 0; i < 6; ++i) sources.add(dir, "pics/p" + std::to_string(i) + ".jpg", i, imaging::Format::Jpeg);
    const std::string pics = dir.path() + "/pics";
    const RunReport report = run(SourceMode::Auto, {pics}, pics, ScaleParams{.percent = 50}, replaceOwn);
    EXPECT_EQ(report.written, replaceOwn ? 6u : 0u);
    EXPECT_EQ(report.failures.size(), replaceOwn ? 0u : 6u);
    for (const auto& failure : report.failures) EXPECT_TRUE(mentions(failure, "覆盖源文件本身")) << failure.reason;
    if (replaceOwn) {
      // 12 x 8 at 50 percent is 6 x 4.
      for (int i = 0; i < 6; ++i) EXPECT_TRUE(IsIndexedPicture(ReadFile(sources.paths[i]), i, 6, 4));
    } else {
      sources.expectUntouched();
    }
  }
}

// One note is due for each repeated file, not for each repeated entry: three spellings of a folder
// with two pictures repeat it twice, which makes 2 * 2 = 4 notes.
TEST(RunPlan, AFileReachedTwiceIsProcessedOnceWithANote) {
  // The values index the paths array in the loop below, so both must keep the same order. Inside
  // this test the name Folder hides the helper function of that name.
  enum Entry { Folder, FolderWithSlash, FolderWithDot, FileB, HardLinkOfA };
  const struct {
    const char* what;
    std::vector<Entry> entries;
    std::size_t notes;
  } cases[] = {
      {"a folder given twice", {Folder, Folder}, 2},
      {"a file and the folder that holds it", {FileB, Folder}, 1},
      {"the same folder spelled otherwise", {Folder, FolderWithSlash, FolderWithDot}, 4},
      {"a hard link", {Folder, HardLinkOfA}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Sources sources;
    sources.add(dir, "pics/a.bmp", 1, imaging::Format::Bmp);
    sources.add(dir, "pics/b.bmp", 2, imaging::Format::Bmp);
    const std::string pics = dir.path() + "/pics";
    const std::string link = dir.file("elsewhere/a.bmp");
    // The link has a path of its own but is the same file as pics/a.bmp, so comparing paths alone
    // would not find the repeat. It is made in every case and only the last one lists it.
    ASSERT_EQ(::link(sources.paths[0].c_str(), link.c_str()), 0);
    std::vector<std::string> entries;
    for (const Entry entry : c.entries) {
      const std::string paths[] = {pics, pics + "/", dir.path() + "/./pics", sources.paths[1], link};
      entries.push_back(paths[entry]);
    }
    // Scaled in place: a picture processed twice would be halved twice.
    const RunReport report = run(SourceMode::Auto, entries, pics, ScaleParams{.percent = 50}, true);
    EXPECT_EQ(report.total, 2u);
    // A second pass would take 12 x 8 past 6 x 4 down to 3 x 2, which the size checks below would
    // catch.
    EXPECT_EQ(report.written, 2u);
    EXPECT_TRUE(report.failures.empty());
    ASSERT_EQ(report.notes.size(), c.notes);
    for (const auto& note : report.notes) EXPECT_NE(note.text.find("只处理一次"), std::string::npos) << note.text;
    EXPECT_TRUE(IsIndexedPicture(ReadFile(sources.paths[0]), 1, 6, 4));
    EXPECT_TRUE(IsIndexedPicture(ReadFile(sources.paths[1]), 2, 6, 4));
  }
}

// Covers the ways a format is chosen: by the name, by JPEG standing in for a format that is only
// read, by the bytes when the name says nothing, and by the requested extension, which overrides
// the others.
TEST(RunPlan, EachPictureCarriesTheFormatItsResultIsWrittenIn) {
  using imaging::Format;
  TempDir dir;
  const std::vector<std::string> sources{
      dir.write("in/a.png", IndexedPicture(1, Format::Png)),
      dir.write("in/b.heic", std::string("a format we only read: not looked into while planning")),
      dir.write("in/c.bak", IndexedPicture(3, Format::Png)),
      dir.write("in/d", IndexedPicture(4, Format::Gif)),
      dir.write("in/e.txt", std::string("no picture")),
  };
  // Only named here; the plans are made without the folder, and it is created just before the run.
  const std::string out = dir.file("out");
  using Expected = std::vector<std::pair<std::string, Format>>;
  const struct {
    const char* what;
    batch::RunRequest request;
    Expected expected;
  } cases[] = {
      {"each its own", MakeRequest(SourceMode::Files, sources, out, CropAt(0, 0, 4, 4), 1),
       // A name of no format takes the format of the bytes; bytes of none never decode.
       {{"a.png", Format::Png}, {"b.jpg", Format::Jpeg}, {"c.bak", Format::Png}, {"d", Format::Gif},
        {"e.txt", Format::Bmp}}},
      {"crop to GIF", MakeRequest(SourceMode::Files, sources, out, CropAt(0, 0, 4, 4, ".gif"), 1),
       {{"a.gif", Format::Gif}, {"b.gif", Format::Gif}, {"c.gif", Format::Gif}, {"d.gif", Format::Gif},
        {"e.gif", Format::Gif}}},
      {"convert to TIFF", MakeRequest(SourceMode::Files, sources, out, ConvertParams{.targetExtension = ".tiff"}, 1),
       {{"a.tiff", Format::Tiff}, {"b.tiff", Format::Tiff}, {"c.tiff", Format::Tiff}, {"d.tiff", Format::Tiff},
        {"e.tiff", Format::Tiff}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prepared = batch::PrepareRun(c.request);
    ASSERT_TRUE(prepared) << prepared.error();
    // Filled in the order of the plan with the folder and its slash cut off, so the comparison
    // covers the order of the pictures as well as names and formats.
    Expected planned;
    for (const batch::PlannedPicture& picture : prepared->plan.pictures)
      planned.push_back({picture.output.substr(out.size() + 1), picture.format});
    EXPECT_EQ(planned, c.expected);
  }
  // The bytes written are in the planned format.
  std::filesystem::create_directories(out);
  const RunReport report = batch::RunBatch(cases[0].request);
  // a.png, c.bak and d are written. The text inside b.heic and e.txt does not decode, so those two
  // fail only now, although both had a place in the plan.
  EXPECT_EQ(report.written, 3u);
  // Only the two names that say nothing about a format are looked into, since there the planned
  // format came from the bytes.
  for (const auto& [name, format] : {std::pair{"c.bak", Format::Png}, std::pair{"d", Format::Gif}}) {
    const imaging::FormatRow* written = imaging::SniffFormat(ReadFile(out + "/" + name));
    ASSERT_NE(written, nullptr) << name;
    EXPECT_EQ(written->format, format) << name;
  }
}

}  // namespace
}  // namespace vantrel::testing
