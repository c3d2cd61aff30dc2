#include "batch/kept_heap.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vantrel::batch {
namespace {

std::mutex keptLock;
int keepers = 0;  // KeptHeap objects still keeping

#if defined(__GLIBC__)
constexpr bool kCanKeep = true;

// Large blocks from the heap rather than mappings of their own, which are
// unmapped when freed, and the heap neither shrunk nor grown by small steps.
void keepFreedMemory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 64 << 20);
}

// glibc's own defaults.
void returnFreedMemory() {
  mallopt(M_TOP_PAD, 128 << 10);
  mallopt(M_TRIM_THRESHOLD, 128 << 10);
  mallopt(M_MMAP_MAX, 65536);
}

void giveBackFreeMemory() { malloc_trim(0); }
#else
constexpr bool kCanKeep = false;
void keepFreedMemory() {}
void returnFreedMemory() {}
void giveBackFreeMemory() {}
#endif

}  // namespace

KeptHeap::KeptHeap() : keeping_(kCanKeep) {
  if (!kCanKeep) return;
  const std::lock_guard lock(keptLock);
  if (keepers++ == 0) keepFreedMemory();
}

void KeptHeap::giveBackFree() const {
  if (keeping()) giveBackFreeMemory();
}

void KeptHeap::stop() {
  const std::lock_guard lock(keptLock);
  if (!keeping_.exchange(false)) return;
  if (--keepers == 0) returnFreedMemory();
  giveBackFreeMemory();
}

}  // namespace vantrel::batch
