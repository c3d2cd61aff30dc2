// Memory freed during a run stays with the process and goes back when the
// run ends: a run in the window must not keep gigabytes after it is done.
#include "batch/kept_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace vantrel::batch {
namespace {

constexpr std::size_t kMB = 1 << 20;
constexpr std::size_t kBlock = 48 * kMB;  // a 12-megapixel plane of floats
constexpr int kBlocks = 6;

std::size_t residentBytes() {
  long pages = 0, resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Allocates and touches the blocks of a picture, then frees them.
void workOnPicture() {
  std::vector<void*> blocks;
  for (int i = 0; i < kBlocks; ++i) {
    void* block = std::malloc(kBlock);
    ASSERT_NE(block, nullptr);
    std::memset(block, i + 1, kBlock);
    blocks.push_back(block);
  }
  for (void* block : blocks) std::free(block);
}

// Sanitizers bring allocators of their own.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VANTREL_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTREL_OWN_ALLOCATOR 1
#endif

#if defined(__GLIBC__) && !defined(VANTREL_OWN_ALLOCATOR)
constexpr bool kGlibcAllocator = true;
#else
constexpr bool kGlibcAllocator = false;
#endif

TEST(KeptHeap, KeepsFreedPicturesWhileItKeepsAndGivesThemBackWhenItStops) {
  if (!kGlibcAllocator) GTEST_SKIP() << "nothing is kept without glibc's allocator";
  const std::size_t picture = kBlocks * kBlock;
  const std::size_t before = residentBytes();
  workOnPicture();
  EXPECT_LT(residentBytes(), before + picture / 4) << "without a kept heap, large blocks go back when freed";
  {
    KeptHeap heap;
    EXPECT_TRUE(heap.keeping());
    workOnPicture();
    EXPECT_GT(residentBytes(), before + picture * 3 / 4) << "freed while keeping: still the process's";
    // The next picture reuses what the first left rather than taking more.
    workOnPicture();
    EXPECT_LT(residentBytes(), before + picture * 5 / 4);
    heap.giveBackFree();
    EXPECT_TRUE(heap.keeping());
    EXPECT_LT(residentBytes(), before + picture / 4) << "given back while still keeping";
    workOnPicture();
    EXPECT_GT(residentBytes(), before + picture * 3 / 4) << "and keeping the next picture's";
    heap.stop();
    EXPECT_FALSE(heap.keeping());
    EXPECT_LT(residentBytes(), before + picture / 4) << "stopped: what was free went back";
  }
}

TEST(KeptHeap, TheLastOfTwoRunsToEndGivesTheMemoryBack) {
  if (!kGlibcAllocator) GTEST_SKIP() << "nothing is kept without glibc's allocator";
  const std::size_t picture = kBlocks * kBlock;
  const std::size_t before = residentBytes();
  auto first = std::make_unique<KeptHeap>();
  {
    KeptHeap second;
    workOnPicture();
  }
  // The second run's end gave back what was free; the first still keeps.
  EXPECT_TRUE(first->keeping());
  workOnPicture();
  EXPECT_GT(residentBytes(), before + picture * 3 / 4);
  first.reset();
  EXPECT_LT(residentBytes(), before + picture / 4);
}

// Under a sanitizer's allocator nothing is kept, and giving back and
// stopping touch nothing of glibc's (its malloc_trim crashed there).
TEST(KeptHeap, KeepsOnlyWhereGlibcAllocates) {
  KeptHeap heap;
  EXPECT_EQ(heap.keeping(), kGlibcAllocator);
  workOnPicture();
  heap.giveBackFree();
  heap.stop();
  EXPECT_FALSE(heap.keeping());
}

}  // namespace
}  // namespace vantrel::batch
