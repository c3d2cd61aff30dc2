// How many pictures a run works on at once by the memory they need: the
// decoded pictures and the output encoder's working memory.
#include "batch/run_memory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vantrel::batch {
namespace {

using imaging::Format;

// Decimal gigabytes, so the limits in the table are round numbers of bytes.
constexpr std::uint64_t kGB = 1'000'000'000;
constexpr int kCores = 15;

// Pictures of one size taken until the budget is full or every core has one.
int picturesAtOnce(std::uint64_t available, imaging::PictureSize source, imaging::PictureSize result, Format output,
                   const imaging::EncodeOptions& options) {
  // Nothing is given back here, so the count is the number of pictures that can be held at the
  // same time. The core limit is tested first, so no share is taken beyond the last core.
  MemoryBudget budget(RunMemoryBudget(available));
  int taken = 0;
  while (taken < kCores && budget.tryTake(PictureMemory(source, result, output, options))) ++taken;
  return taken;
}

// At 8 GB for 15 encoders a 12 MP JPEG XL takes about 0.53 GB, so the four expected at 4 GB use a
// little over half of it. The counts follow from the memory estimates and shift when those change.
// The last case expects 1 although 12 million pixels cannot fit in 1 MB, because a run must always
// get on.
TEST(RunMemory, WorkersBySizeFormatAndMemoryAvailable) {
  const imaging::PictureSize twelve{4000, 3000}, twentyFour{6000, 4000}, three{2000, 1500}, tiny{64, 64};
  const imaging::EncodeOptions usual, mostEffort{.effort = 9}, lossless{.lossless = true};
  const struct {
    const char* what;
    std::uint64_t available;
    imaging::PictureSize source, result;
    Format output;
    imaging::EncodeOptions options;
    int workers;
  } cases[] = {
      // The run that was killed: 15 JPEG XL encoders of 12 MP need about 8 GB.
      {"12 MP to JPEG XL, 4 GB", 4 * kGB, twelve, twelve, Format::Jxl, usual, 4},
      {"12 MP to JPEG XL, 32 GB", 32 * kGB, twelve, twelve, Format::Jxl, usual, kCores},
      {"12 MP to JPEG XL at effort 9, 4 GB: alone", 4 * kGB, twelve, twelve, Format::Jxl, mostEffort, 1},
      {"12 MP to lossless JPEG XL, 16 GB", 16 * kGB, twelve, twelve, Format::Jxl, lossless, 11},
      {"24 MP to AVIF, 8 GB", 8 * kGB, twentyFour, twentyFour, Format::Avif, usual, 8},
      {"12 MP to JPEG, 4 GB", 4 * kGB, twelve, twelve, Format::Jpeg, usual, kCores},
      {"12 MP to WebP, 2 GB", 2 * kGB, twelve, twelve, Format::Webp, usual, 8},
      {"12 MP scaled to 3 MP JPEG XL, 4 GB", 4 * kGB, twelve, three, Format::Jxl, usual, 11},
      {"64 x 64 to JPEG XL, 1 GB", 1 * kGB, tiny, tiny, Format::Jxl, mostEffort, kCores},
      {"12 MP, almost no memory: one still runs", 1'000'000, twelve, twelve, Format::Png, usual, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(picturesAtOnce(c.available, c.source, c.result, c.output, c.options), c.workers) << c.what;
}

// With 70 of 100 taken only 30 are left, so 40 is refused by tryTake and makes take wait.
TEST(RunMemory, APictureThatDoesNotFitWaitsUntilAnotherGivesItsShareBack) {
  MemoryBudget budget(100);
  budget.take(70);
  EXPECT_FALSE(budget.tryTake(40));
  std::atomic<bool> taken{false};
  std::thread waiting([&] {
    budget.take(40);
    taken = true;
  });
  // Gives the thread time to reach take; a slow start cannot make the next check fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(taken.load());
  budget.giveBack(70);
  // Returns only once the waiting take has been woken and served.
  waiting.join();
  EXPECT_TRUE(taken.load());
  // 40 are in use now, so 60 fits exactly and fills the budget; after that not even 1 is left.
  EXPECT_TRUE(budget.tryTake(60));
  EXPECT_FALSE(budget.tryTake(1));
}

// Needs a system with /proc/meminfo, such as Linux.
TEST(RunMemory, TheSystemSaysHowMuchIsAvailable) {
  const auto available = AvailableMemory();
  ASSERT_TRUE(available.has_value()) << "read from /proc/meminfo";
  EXPECT_GT(*available, 0u);
}

}  // namespace
}  // namespace vantrel::batch
