/*
 * Estimates what a picture needs in memory, reads from /proc and /sys what the process may still
 * take, and rations a budget between threads. RunBatch turns AvailableMemory into a budget through
 * RunMemoryBudget, takes each picture's PictureMemory from it before the work and gives it back
 * afterwards. The threads share held_, guarded by mutex_, and freed_ wakes those waiting for room.
 */
#include "batch/run_memory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>
#include <string_view>

#include "imaging/formats/format_table.h"

namespace vantrel::batch {
namespace {

constexpr double kPictureBytesPerPixel = 4;
constexpr double kPicturesPerWorker = 3;  // the file, the decoded picture, the result
// Small system files: a few kilobytes at most.
constexpr std::size_t kMostSystemFile = 64 * 1024;

double pixelsOf(imaging::PictureSize size) {
  // A negative side counts as 0. Multiplying as double keeps 100000 x 100000 from overflowing an
  // int.
  return static_cast<double>(std::max(size.width, 0)) * static_cast<double>(std::max(size.height, 0));
}

// Files of /proc and /sys say their size is 0: read them as a stream.
std::optional<std::string> readSystemFile(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::string text(kMostSystemFile, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A short read sets the stream's fail state but is the normal case here, so gcount alone decides
  // the length.
  text.resize(static_cast<std::size_t>(file.gcount()));
  return text;
}

std::optional<std::uint64_t> numberAt(std::string_view text) {
  const std::size_t start = text.find_first_of("0123456789");
  if (start == std::string_view::npos) return std::nullopt;
  std::uint64_t value = 0;
  // Stops at the first character that is no digit: "   16 kB" gives 16. A number too large for 64
  // bits gives nullopt.
  const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  return value;
}

// MemAvailable of /proc/meminfo, in bytes.
std::optional<std::uint64_t> systemAvailable() {
  const auto meminfo = readSystemFile("/proc/meminfo");
  if (!meminfo) return std::nullopt;
  const std::size_t at = meminfo->find("MemAvailable:");
  if (at == std::string::npos) return std::nullopt;
  // 13 is the length of "MemAvailable:"; the number behind it is in kilobytes.
  const auto kilobytes = numberAt(std::string_view(*meminfo).substr(at + 13));
  if (!kilobytes) return std::nullopt;
  return *kilobytes * 1024;
}

// What the control group (v2) of this process may still take: a run under a
// scheduler (a Slurm job, a container) is killed at its limit, not the machine's.
std::optional<std::uint64_t> groupAvailable() {
  const auto membership = readSystemFile("/proc/self/cgroup");
  // The first line must be the v2 entry: "0::/a/b" gives the group "/a/b". With v1 lines ahead of
  // it the limit counts as unknown.
  if (!membership || !membership->starts_with("0::")) return std::nullopt;
  std::string group = membership->substr(3);
  group = group.substr(0, group.find('\n'));
  const std::string folder = "/sys/fs/cgroup" + (group == "/" ? std::string() : group);
  const auto limitText = readSystemFile(folder + "/memory.max");
  const auto usedText = readSystemFile(folder + "/memory.current");
  if (!limitText || !usedText) return std::nullopt;
  const auto limit = numberAt(*limitText), used = numberAt(*usedText);
  if (!limit || !used || limitText->starts_with("max")) return std::nullopt;
  // Usage can stand above the limit, and the unsigned difference would then wrap to a huge number.
  return *limit > *used ? *limit - *used : 0;
}

}  // namespace

std::uint64_t PictureMemory(imaging::PictureSize source, imaging::PictureSize result, imaging::Format output,
                            const imaging::EncodeOptions& options) {
  const imaging::FormatRow* row = imaging::FindFormat(output);
  const double encoder = row ? row->encoderMemory.bytesPerPixel(options) : 0;
  const double largest = std::max(pixelsOf(source), pixelsOf(result));
  // A 1000 x 1000 source halved to 500 x 500 counts 12 bytes for each of 1,000,000 pixels, plus
  // the encoder's bytes for 250,000.
  return static_cast<std::uint64_t>(kPicturesPerWorker * kPictureBytesPerPixel * largest +
                                    encoder * pixelsOf(result));
}

std::optional<std::uint64_t> AvailableMemory() {
  const auto system = systemAvailable();
  const auto group = groupAvailable();
  if (system && group) return std::min(*system, *group);
  return system ? system : group;
}

// Divides first, so that UINT64_MAX, which RunBatch passes when the amount is unknown, does not
// overflow.
std::uint64_t RunMemoryBudget(std::uint64_t available) { return available / 5 * 4; }

bool MemoryBudget::tryTake(std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  if (!fitsLocked(bytes)) return false;
  held_ += bytes;
  return true;
}

void MemoryBudget::take(std::uint64_t bytes) {
  std::unique_lock lock(mutex_);
  // Also true once nothing is held, so a picture larger than the whole budget waits for the others
  // and then runs.
  freed_.wait(lock, [&] { return fitsLocked(bytes); });
  held_ += bytes;
}

void MemoryBudget::giveBack(std::uint64_t bytes) {
  {
    std::lock_guard lock(mutex_);
    held_ -= std::min(bytes, held_);
  }
  // Wakes all: the waiters want different amounts, and a single one woken might not fit where
  // another would.
  freed_.notify_all();
}

}  // namespace vantrel::batch
