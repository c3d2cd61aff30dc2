#include "app/run_summary.h"

namespace vantrel::app {

namespace {

constexpr std::size_t kListed = 20;

// A heading, then "source: text" for the first entries, then "…".
template <class Entries, class Text>
void appendList(QString& text, const QString& heading, const Entries& entries, Text textOf) {
  if (entries.empty()) return;
  text += "\n\n" + heading;
  for (std::size_t i = 0; i < entries.size() && i < kListed; ++i)
    text += "\n" + QString::fromStdString(entries[i].source) + ": " + QString::fromStdString(textOf(entries[i]));
  if (entries.size() > kListed) text += "\n…";
}

}  // namespace

QString RunSummaryText(const batch::RunReport& report) {
  if (report.refusal) return QString::fromStdString(*report.refusal);
  QString text = report.cancelled ? QString("已停止:写入 %1 张,%2 张未处理。")
                                        .arg(report.written)
                                        .arg(report.notStarted)
                                  : QString::fromStdString(report.completionText);
  appendList(text, QString("%1 张图片处理失败:").arg(report.failures.size()), report.failures,
             [](const batch::PictureFailure& f) { return f.reason; });
  appendList(text, QString("%1 张图片已写入, 但有提示:").arg(report.notes.size()), report.notes,
             [](const batch::PictureNote& n) { return n.text; });
  return text;
}

}  // namespace vantrel::app
