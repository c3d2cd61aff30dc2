#include "imaging/pixels/abandon.h"

namespace vantrel::imaging {
namespace {

thread_local const std::atomic<bool>* watchedStop = nullptr;
thread_local bool abandoned = false;

}  // namespace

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
  if (!watchedStop || !watchedStop->load(std::memory_order_relaxed)) return false;
  abandoned = true;
  return true;
}

}  // namespace vantrel::imaging
