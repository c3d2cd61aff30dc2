#pragma once
#include <QString>
#include <QStringList>

#include "batch/run.h"

namespace vantrel::app {

// What the box that ends a run says.
struct RunSummary {
  // The operation's completion text, with the results kept by "跳过" beside it;
  // after a stop, what the stop left undone.
  QString headline;
  // Written, failed and skipped, or that the run found no picture at all.
  QString counts;
  // "失败: source: reason" for each failure, then "注意: source: text" for
  // each note, in source order: every one of them.
  QStringList entries;

  // The whole report as plain text, one line each, for copying and saving.
  QString text() const;
};

RunSummary SummariseRun(const batch::RunReport& report);

}  // namespace vantrel::app
