#include <gtest/gtest.h>

#include <QStringList>

#include "app/run_summary.h"

namespace vantrel::app {
namespace {

batch::RunReport reportWith(std::size_t failures) {
  batch::RunReport report;
  report.completionText = "转换完毕";
  for (std::size_t i = 1; i <= failures; ++i) report.failures.push_back({"/图/" + std::to_string(i) + ".jpg", "坏"});
  return report;
}

TEST(RunSummary, CompletionTextAloneWhenNothingFailed) { EXPECT_EQ(RunSummaryText(reportWith(0)), "转换完毕"); }

TEST(RunSummary, ListsFailuresWithReasonsAfterTheCompletionText) {
  EXPECT_EQ(RunSummaryText(reportWith(2)), "转换完毕\n\n2 张图片处理失败:\n/图/1.jpg: 坏\n/图/2.jpg: 坏");
}

TEST(RunSummary, ListsTheFirstTwentyThenAnEllipsis) {
  const struct {
    std::size_t failures;
    qsizetype lines;
    bool ellipsis;
  } cases[] = {{20, 3 + 20, false}, {21, 3 + 20 + 1, true}, {500, 3 + 20 + 1, true}};
  for (const auto& c : cases) {
    const QStringList lines = RunSummaryText(reportWith(c.failures)).split('\n');
    EXPECT_EQ(lines.size(), c.lines) << c.failures;
    EXPECT_EQ(lines[2], QString("%1 张图片处理失败:").arg(c.failures));
    EXPECT_EQ(lines.last() == "…", c.ellipsis) << c.failures;
    EXPECT_EQ(lines[3 + 19], "/图/20.jpg: 坏");
  }
}

TEST(RunSummary, NotesOnWrittenPicturesFollowTheFailures) {
  batch::RunReport report = reportWith(1);
  report.notes.push_back({"/图/3.jpg", "EXIF 数据已损坏, 已丢弃"});
  EXPECT_EQ(RunSummaryText(report),
            "转换完毕\n\n1 张图片处理失败:\n/图/1.jpg: 坏\n\n1 张图片已写入, 但有提示:\n/图/3.jpg: EXIF 数据已损坏, 已丢弃");
}

TEST(RunSummary, CancelledRunSaysWhatWasLeftUndoneNotThatItFinished) {
  batch::RunReport report = reportWith(1);
  report.cancelled = true;
  report.written = 3;
  report.notStarted = 7;
  const QString text = RunSummaryText(report);
  EXPECT_TRUE(text.startsWith("已停止:写入 3 张,7 张未处理。\n\n1 张图片处理失败:")) << text.toStdString();
  EXPECT_FALSE(text.contains("转换完毕"));
}

TEST(RunSummary, RefusalIsShownAsItIs) {
  batch::RunReport report;
  report.refusal = "请先选择保存目录!";
  EXPECT_EQ(RunSummaryText(report), "请先选择保存目录!");
}

}  // namespace
}  // namespace vantrel::app
