/*
 * Lends the idle threads of a run to loops of codecs still at work. A loop arrives through lent_
 * in parallelFor(), which reserves seats, starts missing helpers, publishes the loop in loops_ and
 * works on it too, while threads in serveLocked() take its seats. mutex_ guards the counters and
 * loops_; indices are handed out without it. Helpers leave once busy_ is 0, so every started
 * worker must call serve() before the destructor joins.
 */
#include "batch/idle_workers.h"

#include <algorithm>
#include <new>

namespace vantrel::batch {

IdleWorkers::IdleWorkers(int threads, int started)
    : threads_(std::max(threads, 1)), busy_(std::clamp(started, 1, threads_)), unstarted_(threads_ - busy_) {
  lent_.run = this;
  // Lambdas without captures convert to plain function pointers; the object comes back through
  // run, which is why it must not be copied.
  lent_.parallelFor = [](void* run, void* opaque, std::int32_t (*start)(void*, std::size_t),
                         void (*work)(void*, std::uint32_t, std::size_t), std::uint32_t begin, std::uint32_t end) {
    return static_cast<IdleWorkers*>(run)->parallelFor(opaque, start, work, begin, end);
  };
  lent_.borrow = [](void* run, int wanted) { return static_cast<IdleWorkers*>(run)->borrow(wanted); };
  lent_.giveBack = [](void* run, int count) { static_cast<IdleWorkers*>(run)->giveBack(count); };
}

IdleWorkers::~IdleWorkers() {
  for (auto& thread : started_) thread.join();
}

// An even share of the threads nobody uses among the pictures under way.
int IdleWorkers::shareLocked() const {
  const int spare = serving_ + unstarted_ - borrowed_ - reserved_;
  // Rounded up: with 4 spare threads and 3 busy workers, successive loops get 2, 1 and 1 seats.
  return spare <= 0 ? 0 : (spare + busy_ - 1) / std::max(busy_, 1);
}

// Called from codecs' C code, so nothing may throw: a thread that cannot be
// started leaves its seat to the caller.
void IdleWorkers::startHelpersLocked() {
  while (serving_ < reserved_ && unstarted_ > 0) {
    try {
      started_.reserve(started_.size() + 1);
      started_.emplace_back([this] {
        std::unique_lock lock(mutex_);
        serveLocked(lock);
      });
    } catch (...) {
      return;
    }
    // The new thread waits for mutex_, which the caller holds, so it sees these counts already
    // updated.
    --unstarted_;
    ++serving_;
  }
}

void IdleWorkers::runLoop(Loop& loop, std::size_t thread) {
  // next runs past end by one step per thread, which 64 bits absorb where 32 could wrap to 0.
  for (std::uint64_t i; (i = loop.next.fetch_add(1, std::memory_order_relaxed)) < loop.end;)
    loop.work(loop.opaque, static_cast<std::uint32_t>(i), thread);
}

void IdleWorkers::serve() {
  std::unique_lock lock(mutex_);
  --busy_;
  ++serving_;
  // Helpers waiting for a loop have to wake now to see that the run is over.
  if (busy_ == 0) wake_.notify_all();
  serveLocked(lock);
}

void IdleWorkers::serveLocked(std::unique_lock<std::mutex>& lock) {
  for (;;) {
    const auto open = std::find_if(loops_.begin(), loops_.end(),
                                   [](const Loop* loop) { return !loop->closed && loop->joined < loop->seats; });
    if (open != loops_.end()) {
      Loop& loop = **open;
      // Seats count from 1, as the loop's caller works as thread 0.
      const int seat = ++loop.joined;
      ++loop.inside;
      lock.unlock();
      runLoop(loop, static_cast<std::size_t>(seat));
      lock.lock();
      --reserved_;
      // The loop lives on its caller's stack and must not be touched after this, since the caller
      // may return once the lock is free.
      if (--loop.inside == 0 && loop.closed) left_.notify_all();
      continue;
    }
    if (busy_ == 0) return;
    wake_.wait(lock);
  }
}

std::int32_t IdleWorkers::parallelFor(void* opaque, std::int32_t (*start)(void*, std::size_t),
                                      void (*work)(void*, std::uint32_t, std::size_t), std::uint32_t begin,
                                      std::uint32_t end) {
  if (begin > end) return -1;
  if (begin == end) return 0;
  int seats;
  {
    const std::lock_guard lock(mutex_);
    // One less than the number of items, because the caller takes a share: a single item needs no
    // helper.
    seats = static_cast<int>(std::min<std::uint64_t>(end - begin - 1, static_cast<std::uint64_t>(shareLocked())));
    reserved_ += seats;
    startHelpersLocked();
  }
  // Called ahead of publishing, so no helper can run work before start has succeeded.
  if (const std::int32_t failed = start(opaque, static_cast<std::size_t>(seats) + 1); failed != 0) {
    const std::lock_guard lock(mutex_);
    reserved_ -= seats;
    return failed;
  }
  Loop loop{opaque, work, end, {begin}, seats};
  if (seats > 0) {
    const std::lock_guard lock(mutex_);
    try {
      loops_.push_back(&loop);
      wake_.notify_all();
    } catch (const std::bad_alloc&) {
      reserved_ -= seats;
      seats = 0;
    }
  }
  runLoop(loop, 0);
  if (seats > 0) {
    std::unique_lock lock(mutex_);
    loop.closed = true;
    // Returns only the seats nobody took; helpers return their own on leaving. With 3 seats and 2
    // joined, 1 is returned here.
    reserved_ -= seats - loop.joined;
    loops_.remove(&loop);
    left_.wait(lock, [&] { return loop.inside == 0; });
  }
  return 0;
}

int IdleWorkers::borrow(int wanted) {
  const std::lock_guard lock(mutex_);
  // May be 0; the borrower has to give back the number given, not the number wanted.
  const int given = std::clamp(shareLocked(), 0, std::max(wanted, 0));
  borrowed_ += given;
  return given;
}

void IdleWorkers::giveBack(int count) {
  const std::lock_guard lock(mutex_);
  borrowed_ -= count;
}

}  // namespace vantrel::batch
