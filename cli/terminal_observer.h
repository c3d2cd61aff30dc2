#pragma once
#include <chrono>
#include <cstdio>
#include <mutex>

#include "batch/run.h"

namespace vantrel::cli {

// What a run shows while it goes: a progress bar on one stream and, when
// verbose, a line on the other for each picture as soon as its fate is
// known. When both reach the same terminal, a line takes the bar's place
// and the bar is drawn again below it, so the two never share a line.
class TerminalObserver final : public batch::RunObserver {
 public:
  struct Output {
    std::FILE* lines = stdout;
    std::FILE* bar = stderr;
    bool showBar = false;
    bool verbose = false;
    bool sameTerminal = false;  // lines and bar end up on one screen
  };
  explicit TerminalObserver(Output output) : output_(output) {}

  void pictureFinished(std::size_t done, std::size_t total) override;
  void pictureRecorded(const batch::PictureRecord& record) override;
  // The bar moves with finished pictures only.
  bool followsWork() const override { return false; }
  // Ends the bar's line when the run stopped short of its end, so that what
  // is printed next starts a line of its own.
  void finish();

 private:
  void drawBar();

  Output output_;
  std::mutex mutex_;
  std::size_t done_ = 0, total_ = 0;
  bool barOnScreen_ = false;
  std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace vantrel::cli
