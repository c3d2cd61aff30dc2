#include "cli/summary.h"
#include "cli/printable.h"
#include "translation/catalogue.h"

#include <cstdio>

namespace vantrel::cli {

using translation::Tr;

void PrintSummary(const batch::RunReport& report, double seconds, bool quiet) {
  if (!quiet) {
    // A cancelled run did not complete: no completion text.
    if (report.cancelled) {
      std::printf(Tr("已取消: 写入 %zu 个, 失败 %zu 个, %zu 个未处理"), report.written, report.failures.size(),
                  report.notStarted);
    } else {
      // One line for every verb; the operations' own completion texts are the window's.
      std::printf(Tr("处理完毕: 写入 %zu 个, 失败 %zu 个"), report.written, report.failures.size());
    }
    if (report.kept > 0) std::printf(Tr(", 跳过 %zu 个已存在的结果"), report.kept);
    if (report.skipped > 0) std::printf(Tr(", 跳过 %zu 个其他文件"), report.skipped);
    std::printf(Tr(", 用时 %.2f 秒\n"), seconds);
  }
  if (report.total == 0) std::fputs(Tr("没有找到图片\n"), stderr);
  for (const auto& failure : report.failures)
    std::fprintf(stderr, Tr("失败: %s: %s\n"), Printable(failure.source).c_str(), Printable(failure.reason).c_str());
  for (const auto& note : report.notes) std::fprintf(stderr, Tr("注意: %s: %s\n"), Printable(note.source).c_str(), Printable(note.text).c_str());
}

}  // namespace vantrel::cli
