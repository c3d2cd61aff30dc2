#include "batch/kept_heap.h"

#include <mutex>

#if defined(__GLIBC__)
#include <dlfcn.h>
#include <malloc.h>
#endif

namespace vantrel::batch {
namespace {

std::mutex keptLock;
int keepers = 0;  // KeptHeap objects still keeping

#if defined(__GLIBC__)
// glibc's settings and trimming act on glibc's own allocator only. Where
// another one serves malloc (a sanitizer's, or one preloaded), glibc's arenas
// were never set up and malloc_trim crashes walking them.
bool glibcAllocates() {
  static const bool own = [] {
    void* libc = ::dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!libc) return false;
    const bool same = ::dlsym(libc, "malloc") == ::dlsym(RTLD_DEFAULT, "malloc");
    ::dlclose(libc);
    return same;
  }();
  return own;
}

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
bool glibcAllocates() { return false; }
void keepFreedMemory() {}
void returnFreedMemory() {}
void giveBackFreeMemory() {}
#endif

}  // namespace

KeptHeap::KeptHeap() : keeping_(glibcAllocates()) {
  if (!keeping_.load(std::memory_order_relaxed)) return;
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
