#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "imaging/formats/codec_types.h"

namespace vantrel::batch {

// The memory one picture takes on a worker: its file, the decoded picture and
// the result (at most 4 bytes a pixel each), and the working memory of the
// output format's encoder for the result's pixels.
std::uint64_t PictureMemory(imaging::PictureSize source, imaging::PictureSize result, imaging::Format output,
                            const imaging::EncodeOptions& options);

// What this process may still take before the system (or its control group)
// runs out; nullopt when it cannot be told.
std::optional<std::uint64_t> AvailableMemory();

// The share of the available memory a run lets its pictures take at once,
// leaving room for the rest of the process and for other programs.
std::uint64_t RunMemoryBudget(std::uint64_t available);

// The memory the pictures being worked on may take together. A worker holds
// its picture's share while it works on it; a picture that does not fit waits
// for others to finish, and one alone always goes ahead, however large.
class MemoryBudget {
 public:
  explicit MemoryBudget(std::uint64_t budget) : budget_(budget) {}

  // Takes bytes at once if they fit (or nothing is held); false otherwise.
  bool tryTake(std::uint64_t bytes);
  // Takes bytes, waiting until they fit.
  void take(std::uint64_t bytes);
  void giveBack(std::uint64_t bytes);

 private:
  bool fitsLocked(std::uint64_t bytes) const { return held_ == 0 || bytes <= budget_ - std::min(held_, budget_); }

  std::mutex mutex_;
  std::condition_variable freed_;
  std::uint64_t budget_;
  std::uint64_t held_ = 0;
};

}  // namespace vantrel::batch
