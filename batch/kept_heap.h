#pragma once
#include <atomic>

namespace vantrel::batch {

// While one of these keeps, memory the process frees stays with it for the
// next allocation instead of going back to the system; each one that stops
// gives back what is free, and the last one keeps nothing more. A run's pictures each allocate and free
// hundreds of megabytes (JPEG XL's planes): handed back and asked for again,
// every page is faulted and zeroed anew, and the calls that unmap it hold the
// process's address-space lock, which stops every other worker's page faults.
// Nothing is kept where the C library is not glibc.
class KeptHeap {
 public:
  KeptHeap();
  ~KeptHeap() { stop(); }
  KeptHeap(const KeptHeap&) = delete;
  KeptHeap& operator=(const KeptHeap&) = delete;

  bool keeping() const { return keeping_.load(std::memory_order_relaxed); }
  // Gives what is free back now and keeps nothing from then on.
  void stop();
  // Gives what is free back now and goes on keeping: for a worker with no
  // picture left while others still work, rather than on one thread at the
  // end (15 workers' memory took a second to give back).
  void giveBackFree() const;

 private:
  std::atomic<bool> keeping_;
};

}  // namespace vantrel::batch
