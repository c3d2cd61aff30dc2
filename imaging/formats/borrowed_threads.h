#pragma once
#include <algorithm>
#include <atomic>

#include "imaging/formats/codec_types.h"

namespace vantrel::imaging {

// The threads a codec that starts its own may use for one picture: the
// options' threads, or 1 and the share of the run's idle workers it borrows
// for as long as this object lives.
class BorrowedThreads {
 public:
  BorrowedThreads(const EncodeOptions& options, int wanted)
      : BorrowedThreads(options.threads <= 1 ? options.lentWorkers : nullptr, wanted, options.threads) {}
  BorrowedThreads(const LentWorkers* lent, int wanted, int otherwise = 1)
      : lent_(lent),
        extra_(lent_ ? lent_->borrow(lent_->run, std::max(wanted - 1, 0)) : 0),
        threads_(lent_ ? 1 + extra_ : std::max(otherwise, 1)) {}
  ~BorrowedThreads() {
    if (extra_ > 0) lent_->giveBack(lent_->run, extra_);
  }
  BorrowedThreads(const BorrowedThreads&) = delete;
  BorrowedThreads& operator=(const BorrowedThreads&) = delete;

  int threads() const { return threads_; }

 private:
  const LentWorkers* lent_;
  int extra_;
  int threads_;
};

// Decoders take no options: a codec module is given the program's
// CurrentLentWorkers (CodecTable::lendWorkersThrough) and its decoders ask it.
inline std::atomic<const LentWorkers* (*)()> lentToDecoders{nullptr};

inline void LendDecodersThrough(const LentWorkers* (*current)()) {
  lentToDecoders.store(current, std::memory_order_relaxed);
}

inline const LentWorkers* LentToDecoder() {
  const auto current = lentToDecoders.load(std::memory_order_relaxed);
  return current ? current() : nullptr;
}

}  // namespace vantrel::imaging
