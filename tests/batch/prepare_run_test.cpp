// PrepareRun: the one decision whether a run may start, and the plan the run
// then follows.
#include <gtest/gtest.h>

#include <filesystem>

#include "batch/prepare_run.h"
#include "batch/run.h"
#include "batch/support/fault_fixtures.h"

namespace vantrel::batch {
namespace {

namespace fs = std::filesystem;
using testing::FileNames;
using testing::IndexedPicture;
using testing::MakeRequest;
using testing::TempDir;

// The destination folder is named but not created, so the check at the end can tell whether a
// refused run left anything behind.
TEST(PrepareRun, RefusesWithTheFirstMessageAndTouchesNothing) {
  TempDir dir;
  const std::string source = dir.write("in/a.png", IndexedPicture(1, imaging::Format::Png));
  const std::string out = dir.file("out");
  const ConvertParams same{.sourceExtension = ".png", .targetExtension = ".png"};
  const ConvertParams toJpeg{.sourceExtension = ".png", .targetExtension = ".jpg"};
  const struct {
    const char* what;
    RunRequest request;
    const char* message;
  } cases[] = {
      // The operation's own check comes before the destination.
      {"same formats, no destination", MakeRequest(SourceMode::Files, {source}, "", same, 1),
       "源格式和目标格式相同,不能转换!"},
      {"no destination", MakeRequest(SourceMode::Files, {source}, "", toJpeg, 1), "请先选择保存目录!"},
      {"no watermark", MakeRequest(SourceMode::Files, {source}, out, WatermarkParams{}, 1), "请先生成水印!"},
  };
  // error() is read only after ASSERT_FALSE has shown that there is one. The whole message is
  // compared, so a case also fails when a different check answers first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prepared = PrepareRun(c.request);
    ASSERT_FALSE(prepared);
    EXPECT_EQ(prepared.error(), c.message);
  }
  // A name pattern with ../ would put results outside the destination folder, so it is refused
  // although the rest of the request is in order.
  RunRequest badPattern = MakeRequest(SourceMode::Files, {source}, out, toJpeg, 1);
  badPattern.shape.namePattern = "../{name}";
  EXPECT_FALSE(PrepareRun(badPattern));
  // The steps of a run are checked as one operation.
  RunRequest steps = MakeRequest(SourceMode::Files, {source}, out, toJpeg, 1);
  // The scale step is fine by itself; the convert step after it makes the whole list refused, and
  // the message points to --to for changing the format.
  steps.steps = RunSteps{{ScaleParams{.percent = 50}, toJpeg}, std::nullopt};
  const auto withConvert = PrepareRun(steps);
  ASSERT_FALSE(withConvert);
  EXPECT_EQ(withConvert.error(), "convert 不能作为 run 的步骤, 请用 --to");
  EXPECT_FALSE(fs::exists(out));
}

// The order is the point here: prepare, add a second picture, then run. A run that listed its
// folder again would find two.
TEST(PrepareRun, TheRunFollowsThePlanMadeWhenItWasPrepared) {
  TempDir dir;
  dir.write("in/a.png", IndexedPicture(1, imaging::Format::Png));
  const std::string out = dir.file("out");
  RunRequest request = MakeRequest(SourceMode::Folders, {dir.file("in")}, out, ScaleParams{.percent = 200}, 1);
  // The steps take the place of the request's own scale. A 12 x 8 picture becomes 24 x 16 and is
  // then cut to 4 x 4, so the size checked at the end shows that both steps ran.
  request.steps = RunSteps{{ScaleParams{.percent = 200}, testing::CropAt(0, 0, 4, 4)}, ".bmp"};
  auto prepared = PrepareRun(request);
  ASSERT_TRUE(prepared) << prepared.error();
  ASSERT_EQ(prepared->plan.pictures.size(), 1u);
  // The output path, with the new extension, is already fixed in the plan.
  EXPECT_EQ(prepared->plan.pictures[0].output, out + "/a.bmp");
  EXPECT_FALSE(fs::exists(out)) << "preparing writes nothing";
  // A picture that arrives after the run was prepared is not part of it.
  dir.write("in/b.png", IndexedPicture(2, imaging::Format::Png));
  // Preparing created no folder, so the test makes it before the run.
  fs::create_directories(out);
  // The prepared run is moved in and holds the plan, so RunBatch has no need of the request again.
  const RunReport report = RunBatch(std::move(prepared).value());
  EXPECT_EQ(report.total, 1u);
  EXPECT_EQ(report.written, 1u);
  EXPECT_EQ(FileNames(out), std::vector<std::string>{"a.bmp"});
  EXPECT_TRUE(testing::IsIndexedPicture(testing::ReadFile(out + "/a.bmp"), 1, 4, 4));
}

}  // namespace
}  // namespace vantrel::batch
