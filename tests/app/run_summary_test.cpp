// The box that ends a run: what it says, and that a long list of failures
// scrolls inside a box that fits the screen and can be copied or saved.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "app/run_report_box.h"
#include "app/run_summary.h"
#include "sources/support/fake_dialogs.h"
#include "sources/support/test_application.h"
#include "support/temp_dir.h"

namespace vantrel::app {
namespace {

// Two pictures count as written whatever the number of failures, so the total is failures + 2.
// Failures are numbered from 1; skipped, kept, cancelled and notes stay at their defaults for a
// test to set.
batch::RunReport reportWith(std::size_t failures) {
  batch::RunReport report;
  report.completionText = "转换完毕";
  report.total = failures + 2;
  report.written = 2;
  for (std::size_t i = 1; i <= failures; ++i) report.failures.push_back({"/图/" + std::to_string(i) + ".jpg", "坏"});
  return report;
}

TEST(RunSummary, CompletionTextFirstThenTheCountsThenEveryFailureAndNote) {
  batch::RunReport report = reportWith(2);
  report.notes.push_back({"/图/3.jpg", "EXIF 数据已损坏, 已丢弃"});
  const RunSummary summary = SummariseRun(report);
  // Headline, counts, then one line per entry, with failures before notes. The note adds a line
  // but does not change the counts.
  EXPECT_EQ(summary.text(),
            "转换完毕\n写入 2 张, 失败 2 张\n失败: /图/1.jpg: 坏\n失败: /图/2.jpg: 坏\n注意: /图/3.jpg: EXIF 数据已损坏, 已丢弃");
  // Without entries the text ends after the counts, with no trailing line break.
  EXPECT_EQ(SummariseRun(reportWith(0)).text(), "转换完毕\n写入 2 张, 失败 0 张");
  EXPECT_EQ(SummariseRun(reportWith(500)).entries.size(), 500) << "all of them, not only the first few";
}

TEST(RunSummary, ARunThatFoundNothingSaysSoAndSkippedFilesAreCounted) {
  batch::RunReport report;
  report.completionText = "处理完毕";
  // A total of 0 replaces the written and failed counts by one sentence; skipped files are still
  // added after it.
  EXPECT_EQ(SummariseRun(report).text(), "处理完毕\n没有找到图片");
  report.skipped = 3;
  EXPECT_EQ(SummariseRun(report).counts, "没有找到图片, 跳过 3 个其他文件");
  report = reportWith(1);
  report.skipped = 2;
  EXPECT_EQ(SummariseRun(report).counts, "写入 2 张, 失败 1 张, 跳过 2 个其他文件");
}

// Where the kept results are told depends on how the run ended: after the completion text when it
// finished, among the counts when it was cancelled, because the headline then says how far it got.
// With none kept, neither line mentions them.
TEST(RunSummary, ResultsKeptBySkipAreCountedBesideTheCompletionTextWhichStaysAsDesigned) {
  const struct {
    std::size_t kept;
    bool cancelled;
    const char* headline;
    const char* counts;
  } cases[] = {
      {0, false, "转换完毕", "写入 2 张, 失败 0 张"},
      {3, false, "转换完毕 (跳过 3 个已存在的结果)", "写入 2 张, 失败 0 张"},
      {1, true, "已停止:写入 2 张,4 张未处理。", "写入 2 张, 失败 0 张, 4 张未处理, 跳过 1 个已存在的结果"},
  };
  for (const auto& c : cases) {
    batch::RunReport report = reportWith(0);
    report.kept = c.kept;
    report.cancelled = c.cancelled;
    // Set for the cancelled case only, as only a stopped run leaves pictures undone.
    if (c.cancelled) report.notStarted = 4;
    const RunSummary summary = SummariseRun(report);
    EXPECT_EQ(summary.headline, c.headline) << c.kept;
    EXPECT_EQ(summary.counts, c.counts) << c.kept;
  }
}

TEST(RunSummary, CancelledRunSaysWhatWasLeftUndoneNotThatItFinished) {
  batch::RunReport report = reportWith(1);
  report.cancelled = true;
  report.written = 3;
  // The number left undone appears in both the headline and the counts.
  report.notStarted = 7;
  const RunSummary summary = SummariseRun(report);
  EXPECT_EQ(summary.headline, "已停止:写入 3 张,7 张未处理。");
  EXPECT_EQ(summary.counts, "写入 3 张, 失败 1 张, 7 张未处理");
  // reportWith still sets the completion text, so this shows that a cancelled run leaves it out
  // and not that it was missing.
  EXPECT_FALSE(summary.text().contains("转换完毕"));
}

class RunReportBoxTest : public ::testing::Test {
 protected:
  // Widgets, the screen and the clipboard need a running application, so it has to exist before a
  // test builds a box.
  void SetUp() override { testing::TestApplication(); }
  testing::FakeDialogs dialogs_;
  testing::TempDir dir_;
};

TEST_F(RunReportBoxTest, ManyFailuresScrollInsideABoxThatFitsTheScreen) {
  const int available = QGuiApplication::primaryScreen()->availableGeometry().height();
  // From a short list to one of 2000 lines, far taller than a screen if the box grew with it.
  for (std::size_t failures : {std::size_t{3}, std::size_t{40}, std::size_t{2000}}) {
    SCOPED_TRACE(failures);
    RunReportBox box(SummariseRun(reportWith(failures)), dialogs_);
    box.show();
    // frameGeometry includes the window frame, so title bar and borders have to fit the screen as
    // well.
    EXPECT_LE(box.frameGeometry().height(), available);
    EXPECT_TRUE(box.okButton()->isVisible());
    ASSERT_NE(box.list(), nullptr);
    // One text block per failure: the list holds them all, and only the view is limited.
    EXPECT_EQ(box.list()->document()->blockCount(), static_cast<int>(failures));
    EXPECT_EQ(box.windowTitle(), "Vantrel");
  }
  RunReportBox quiet(SummariseRun(reportWith(0)), dialogs_);
  EXPECT_EQ(quiet.list(), nullptr) << "no empty list when nothing failed";
}

TEST_F(RunReportBoxTest, TheReportCanBeCopiedAndSaved) {
  const RunSummary summary = SummariseRun(reportWith(2));
  RunReportBox box(summary, dialogs_);
  QPushButton* copy = nullptr;
  QPushButton* save = nullptr;
  // The two buttons are found by their captions, so changing a caption stops the test at the
  // assertion below.
  for (QPushButton* button : box.findChildren<QPushButton*>()) {
    if (button->text() == "复制") copy = button;
    if (button->text() == "保存...") save = button;
  }
  ASSERT_TRUE(copy && save);
  copy->click();
  // The copy is the whole summary, headline and counts included, not just the list.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), summary.text());

  dialogs_.saveFileToChoose = QString::fromStdString(dir_.file("报告.txt"));
  save->click();
  const Bytes saved = testing::ReadFile(dir_.file("报告.txt"));
  // The file is UTF-8 and ends with one line break that the copied text does not have.
  EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(saved.data()), static_cast<qsizetype>(saved.size())),
            summary.text() + "\n");

  dialogs_.recordMessages = true;
  // A file where the folder should be.
  dialogs_.saveFileToChoose = QString::fromStdString(dir_.write("不是文件夹", std::string("x")) + "/报告.txt");
  save->click();
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].startsWith("无法保存报告")) << dialogs_.messages[0].toStdString();
}

}  // namespace
}  // namespace vantrel::app
