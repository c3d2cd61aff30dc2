/*
 * Turns a run's report into the texts shown when it ends. SummariseRun fills the headline, the
 * counts and the entries from the report, and text() joins them with the headline and counts
 * first.
 */
#include "app/run_summary.h"

#include <QCoreApplication>

namespace vantrel::app {

QString RunSummary::text() const {
  QStringList lines{headline, counts};
  lines += entries;
  return lines.join('\n');
}

RunSummary SummariseRun(const batch::RunReport& report) {
  RunSummary summary;
  // The completion text is used only when the run was not stopped.
  summary.headline = report.cancelled ? QCoreApplication::translate("RunSummary", "已停止:写入 %1 张,%2 张未处理。").arg(report.written).arg(report.notStarted)
                                      : QString::fromStdString(report.completionText);
  // Beside the completion text, which itself stays as it is.
  if (report.kept > 0 && !report.cancelled)
    summary.headline += QCoreApplication::translate("RunSummary", " (跳过 %1 个已存在的结果)").arg(report.kept);
  if (report.total == 0) {
    summary.counts = QCoreApplication::translate("RunSummary", "没有找到图片");
  } else {
    summary.counts = QCoreApplication::translate("RunSummary", "写入 %1 张, 失败 %2 张").arg(report.written).arg(report.failures.size());
    if (report.notStarted > 0) summary.counts += QCoreApplication::translate("RunSummary", ", %1 张未处理").arg(report.notStarted);
    // Kept results are told in one place: after a full run in the headline, after a stop here.
    if (report.kept > 0 && report.cancelled)
      summary.counts += QCoreApplication::translate("RunSummary", ", 跳过 %1 个已存在的结果").arg(report.kept);
  }
  // Stands outside the branch above, so a folder holding just 3 other files reports that no
  // picture was found and that 3 files were passed over.
  if (report.skipped > 0)
    summary.counts += QCoreApplication::translate("RunSummary", ", 跳过 %1 个其他文件").arg(report.skipped);
  for (const batch::PictureFailure& failure : report.failures)
    summary.entries << QCoreApplication::translate("RunSummary", "失败: ") + QString::fromStdString(failure.source) + ": " + QString::fromStdString(failure.reason);
  for (const batch::PictureNote& note : report.notes)
    summary.entries << QCoreApplication::translate("RunSummary", "注意: ") + QString::fromStdString(note.source) + ": " + QString::fromStdString(note.text);
  return summary;
}

}  // namespace vantrel::app
