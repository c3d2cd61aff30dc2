#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "imaging/formats/codec_types.h"

namespace vantrel::batch {

// The threads of a run, shared between its pictures and, once there are
// fewer pictures left than threads, the parallel loops of the encoders still
// at work: a worker that finds no picture left serves those loops until the
// run's last picture is done. A run of fewer pictures than it may have
// threads starts the rest only when a loop can use them. Either way the
// pictures, the loops and the threads codecs borrow never hold more threads
// than the run has.
class IdleWorkers {
 public:
  // threads: what the run may use; started: the workers it starts, each
  // working on pictures until it calls serve().
  IdleWorkers(int threads, int started);
  ~IdleWorkers();  // after every worker has returned from serve()
  IdleWorkers(const IdleWorkers&) = delete;
  IdleWorkers& operator=(const IdleWorkers&) = delete;

  const imaging::LentWorkers* lent() const { return &lent_; }

  // Called by a worker that has no picture left: its thread serves the
  // loops of the others until none is at work on a picture.
  void serve();

 private:
  struct Loop {
    void* opaque;
    void (*work)(void*, std::uint32_t, std::size_t);
    std::uint64_t end;
    std::atomic<std::uint64_t> next;
    int seats;       // helpers it may take
    int joined = 0;  // helpers that took a seat
    int inside = 0;  // of them, those still working on it
    bool closed = false;
  };

  int shareLocked() const;
  void startHelpersLocked();
  void serveLocked(std::unique_lock<std::mutex>& lock);
  static void runLoop(Loop& loop, std::size_t thread);
  std::int32_t parallelFor(void* opaque, std::int32_t (*start)(void*, std::size_t),
                           void (*work)(void*, std::uint32_t, std::size_t), std::uint32_t begin, std::uint32_t end);
  int borrow(int wanted);
  void giveBack(int count);

  imaging::LentWorkers lent_;
  std::mutex mutex_;
  std::condition_variable wake_;  // helpers: a loop has seats, or the run is done
  std::condition_variable left_;  // a loop's caller: its helpers have left
  const int threads_;
  int busy_;           // workers on a picture
  int serving_ = 0;    // threads in serve()
  int unstarted_;      // threads the run may still start
  int borrowed_ = 0;   // lent to codecs' own threads
  int reserved_ = 0;   // seats of open loops, taken or not
  std::list<Loop*> loops_;
  std::vector<std::thread> started_;
};

}  // namespace vantrel::batch
