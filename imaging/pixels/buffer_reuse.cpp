#include "imaging/pixels/buffer_reuse.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vantrel::imaging {
namespace {

// A picture's work needs a few big buffers at once: the source file, the
// decoded picture, a scaled copy, the encoded result.
constexpr std::size_t kMaxKept = 4;
// Smaller buffers come from the allocator's own free lists anyway.
constexpr std::size_t kSmallest = 256 * 1024;

struct Kept {
  int scopes = 0;
  std::vector<Bytes> buffers;
};

thread_local Kept kept;

// The kept buffer that fits with the least room to spare, preferring those
// that need no filling to reach size; buffers.end() when none has the room.
// A buffer more than twice the size is left for the bigger need it was kept
// for: a source file a little larger than the last one would otherwise take
// the decoded picture's buffer, and the picture 36 MB of fresh memory.
std::vector<Bytes>::iterator bestFit(std::size_t size) {
  auto best = kept.buffers.end();
  auto score = [size](const Bytes& b) { return std::pair(b.size() < size, b.capacity()); };
  for (auto it = kept.buffers.begin(); it != kept.buffers.end(); ++it)
    if (it->capacity() >= size && it->capacity() / 2 <= size &&
        (best == kept.buffers.end() || score(*it) < score(*best)))
      best = it;
  return best;
}

Bytes takeKept(std::size_t size) {
  if (kept.scopes == 0 || size < kSmallest) return {};
  const auto it = bestFit(size);
  if (it == kept.buffers.end()) return {};
  Bytes buffer = std::move(*it);
  kept.buffers.erase(it);
  return buffer;
}

// Keeps a buffer for a later Take on this thread, when it keeps buffers.
void keep(Bytes&& buffer) {
  if (kept.scopes == 0 || buffer.capacity() < kSmallest) return;
  if (kept.buffers.size() == kMaxKept) {
    auto smallest = std::min_element(kept.buffers.begin(), kept.buffers.end(),
                                     [](const Bytes& a, const Bytes& b) { return a.capacity() < b.capacity(); });
    if (smallest->capacity() >= buffer.capacity()) return;
    kept.buffers.erase(smallest);
  }
  kept.buffers.push_back(std::move(buffer));
}

// Fresh memory for a big buffer is asked for in 2 MB pages where the system
// has them: one fault instead of 512 when it is first written, and one page
// instead of 512 to give back.
void preferHugePages(Bytes& buffer) {
  constexpr std::uintptr_t kHuge = 2 * 1024 * 1024;
  if (buffer.capacity() < 2 * kHuge) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
  const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t last = (begin + buffer.capacity()) & ~(kHuge - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

BufferReuse::BufferReuse() {
  ++kept.scopes;
  // So that keeping a buffer, which a destructor does, never allocates.
  kept.buffers.reserve(kMaxKept);
}

BufferReuse::~BufferReuse() {
  if (--kept.scopes == 0) kept.buffers.clear();
}

Bytes TakeBuffer(std::size_t size) {
  Bytes buffer = takeKept(size);
  if (buffer.capacity() < size) {
    buffer.reserve(size);
    preferHugePages(buffer);
  }
  // Shrinking costs nothing; growing fills only the new part, in memory that
  // is already mapped.
  buffer.resize(size);
  return buffer;
}

Bytes TakeRoom(std::size_t capacity) {
  Bytes buffer = takeKept(capacity);
  buffer.clear();
  if (buffer.capacity() < capacity) {
    buffer.reserve(capacity);
    preferHugePages(buffer);
  }
  return buffer;
}

KeptBuffer& KeptBuffer::operator=(KeptBuffer&& other) noexcept {
  if (this != &other) {
    keep(std::exchange(bytes_, {}));
    bytes_ = std::exchange(other.bytes_, {});
  }
  return *this;
}

KeptBuffer::~KeptBuffer() { keep(std::move(bytes_)); }

}  // namespace vantrel::imaging
