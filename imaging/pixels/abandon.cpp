/*
 * Keeps one watched stop flag and one abandoned mark per thread, while the forwarding function is
 * shared by all threads.
 */
#include "imaging/pixels/abandon.h"

namespace vantrel::imaging {
namespace {

thread_local const std::atomic<bool>* watchedStop = nullptr;
thread_local bool abandoned = false;
bool (*forwarded)() = nullptr;

}  // namespace

// The outer watch's state is saved and put back by the destructor, so nested watches must end in
// reverse order.
AbandonWatch::AbandonWatch(const std::atomic<bool>* stop) : previousStop_(watchedStop), previousAbandoned_(abandoned) {
  watchedStop = stop;
  abandoned = false;
}

AbandonWatch::~AbandonWatch() {
  watchedStop = previousStop_;
  abandoned = previousAbandoned_;
}

bool AbandonWatch::takeAbandoned() {
  const bool was = abandoned;
  abandoned = false;
  return was;
}

bool ShouldAbandon() {
  // Once forwarding is set, this copy's flag and mark are not used.
  if (forwarded) return forwarded();
  if (!watchedStop || !watchedStop->load(std::memory_order_relaxed)) return false;
  abandoned = true;
  return true;
}

void AbandonThrough(bool (*programShouldAbandon)()) { forwarded = programShouldAbandon; }

}  // namespace vantrel::imaging
