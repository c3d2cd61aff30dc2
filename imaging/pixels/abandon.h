#pragma once
#include <atomic>

#include "translation/catalogue.h"

namespace vantrel::imaging {

// A picture under way can be given up part way through when its run is
// stopped: the worker watches the run's stop flag for as long as this object
// lives on its thread, and the long stages (row loops, the colour quantiser)
// ask ShouldAbandon() as they go and then fail at once with kAbandoned.
class AbandonWatch {
 public:
  explicit AbandonWatch(const std::atomic<bool>* stop);
  ~AbandonWatch();
  AbandonWatch(const AbandonWatch&) = delete;
  AbandonWatch& operator=(const AbandonWatch&) = delete;

  // Whether a stage gave up since the last call; clears the mark.
  bool takeAbandoned();

 private:
  const std::atomic<bool>* previousStop_;
  bool previousAbandoned_;
};

// True when the picture this thread works on is to be given up.
bool ShouldAbandon();

// A separately loaded codec module holds its own copy of this room: its
// stages ask the program's ShouldAbandon, which knows the worker's run.
void AbandonThrough(bool (*programShouldAbandon)());

inline constexpr const char* kAbandoned = translation::TrLater("已停止");

}  // namespace vantrel::imaging
