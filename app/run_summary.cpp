#include "app/run_summary.h"

namespace vantrel::app {

namespace {
constexpr std::size_t kListedFailures = 20;
}

QString RunSummaryText(const batch::RunReport& report) {
  if (report.refusal) return QString::fromStdString(*report.refusal);
  QString text = report.cancelled ? QString("已停止:写入 %1 张,%2 张未处理。")
                                        .arg(report.written)
                                        .arg(report.notStarted)
                                  : QString::fromStdString(report.completionText);
  if (report.failures.empty()) return text;
  text += QString("\n\n%1 张图片处理失败:").arg(report.failures.size());
  for (std::size_t i = 0; i < report.failures.size() && i < kListedFailures; ++i) {
    const batch::PictureFailure& failure = report.failures[i];
    text += "\n" + QString::fromStdString(failure.source) + ": " + QString::fromStdString(failure.reason);
  }
  if (report.failures.size() > kListedFailures) text += "\n…";
  return text;
}

}  // namespace vantrel::app
