/*
 * Draws a progress bar and prints per-picture lines without letting them mix. The callbacks and
 * finish share the counters and the bar's on-screen state under one mutex.
 */
#include "cli/terminal_observer.h"

#include "cli/picture_lines.h"

namespace vantrel::cli {

// Call with mutex_ held; it takes no lock itself, as the mutex is not recursive.
void TerminalObserver::drawBar() {
  constexpr int kWidth = 40;
  // Multiplies before dividing to keep the fraction: 25 of 100 gives 10 of 40 cells. A total of
  // zero draws a full bar.
  const int filled = total_ ? static_cast<int>(done_ * kWidth / total_) : kWidth;
  std::fprintf(output_.bar, "\r[%.*s%*s] %zu/%zu", filled, "########################################", kWidth - filled,
               "", done_, total_);
  barOnScreen_ = true;
  if (done_ == total_) {
    std::fputc('\n', output_.bar);
    barOnScreen_ = false;
  }
  std::fflush(output_.bar);
}

void TerminalObserver::pictureFinished(std::size_t done, std::size_t total) {
  if (!output_.showBar) return;
  const std::lock_guard lock(mutex_);
  // Stored before the time check, so a redraw after a printed line shows counts that were not
  // drawn yet.
  done_ = done;
  total_ = total;
  const auto now = std::chrono::steady_clock::now();
  // At most one draw per 100 ms, but the last picture gets through, since its draw ends the bar's
  // line.
  if (done != total && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
  lastDrawn_ = now;
  drawBar();
}

void TerminalObserver::pictureRecorded(const batch::PictureRecord& record) {
  // Pictures a cancelled run left out are counted in the summary.
  if (!output_.verbose || record.outcome == batch::PictureRecord::Outcome::NotStarted) return;
  const std::string line = record.outcome == batch::PictureRecord::Outcome::Written ? WrittenLine(record.source, record.result)
                           : record.outcome == batch::PictureRecord::Outcome::Kept   ? KeptLine(record.source, record.result)
                                                                                      : FailedLine(record.source, record.reason);
  const std::lock_guard lock(mutex_);
  const bool clearBar = barOnScreen_ && output_.sameTerminal;
  if (clearBar) {
    std::fputs("\r\033[K", output_.bar);
    // Flushed before the line is written, because the two streams buffer separately.
    std::fflush(output_.bar);
  }
  std::fputs(line.c_str(), output_.lines);
  std::fflush(output_.lines);
  if (clearBar) drawBar();
}

void TerminalObserver::finish() {
  const std::lock_guard lock(mutex_);
  if (!barOnScreen_) return;
  std::fputc('\n', output_.bar);
  std::fflush(output_.bar);
  barOnScreen_ = false;
}

}  // namespace vantrel::cli
