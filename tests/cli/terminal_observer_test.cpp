// The progress bar and the verbose lines on one terminal: a line takes the
// bar's place and the bar comes back below it, so no line starts inside the bar.
#include "cli/terminal_observer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vantrel::cli {
namespace {

// One stream for both, as a terminal shows them.
class Screen {
 public:
  Screen() : file_(open_memstream(&data_, &size_)) {}
  ~Screen() {
    std::fclose(file_);
    std::free(data_);
  }
  std::FILE* file() const { return file_; }
  std::string text() {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

batch::PictureRecord record(const char* source, batch::PictureRecord::Outcome outcome, const char* reason = "") {
  return {source, std::string("/out/") + source, outcome, reason, {}, 0, 0};
}

using Outcome = batch::PictureRecord::Outcome;

TEST(TerminalObserver, LinesTakeTheBarsPlaceAndTheBarComesBackBelowThem) {
  Screen screen;
  TerminalObserver observer({screen.file(), screen.file(), true, true, true});
  observer.pictureFinished(1, 3);
  observer.pictureRecorded(record("a.bmp", Outcome::Written));
  observer.pictureFinished(2, 3);
  observer.pictureRecorded(record("b.bmp", Outcome::Failed, "damaged"));
  observer.pictureRecorded(record("c.bmp", Outcome::NotStarted));
  observer.finish();
  const std::string bar1 = "\r[#############                           ] 1/3";
  EXPECT_EQ(screen.text(), bar1 + "\r\033[Ka.bmp -> /out/a.bmp\n" + bar1 +
                               // the second bar waits for its 100 ms; the line still clears the first
                               "\r\033[Kb.bmp: 失败: damaged\n" + "\r[##########################              ] 2/3" + "\n");
}

TEST(TerminalObserver, WithoutABarOrOnAnotherStreamLinesArePlain) {
  Screen lines, bar;
  TerminalObserver apart({lines.file(), bar.file(), true, true, false});
  apart.pictureFinished(1, 1);
  apart.pictureRecorded(record("a.bmp", Outcome::Kept));
  EXPECT_EQ(lines.text(), "a.bmp -> /out/a.bmp (已存在, 跳过)\n");
  EXPECT_EQ(bar.text(), "\r[########################################] 1/1\n");

  Screen quiet;
  TerminalObserver noBar({quiet.file(), quiet.file(), false, true, true});
  noBar.pictureFinished(1, 2);
  noBar.pictureRecorded(record("a.bmp", Outcome::Written));
  noBar.finish();
  EXPECT_EQ(quiet.text(), "a.bmp -> /out/a.bmp\n");

  Screen notVerbose;
  TerminalObserver barOnly({notVerbose.file(), notVerbose.file(), true, false, true});
  barOnly.pictureRecorded(record("a.bmp", Outcome::Written));
  barOnly.pictureFinished(1, 2);
  barOnly.finish();  // a run cut short still ends its bar's line
  EXPECT_EQ(notVerbose.text(), "\r[####################                    ] 1/2\n");
}

}  // namespace
}  // namespace vantrel::cli
