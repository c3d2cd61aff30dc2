/*
 * Keeps what was made from recently used ICC profiles, in a list ordered by last use. A caller
 * gets the slot for its profile and product under the mutex, then fills or awaits it through the
 * slot's own once flag, outside the mutex. A slow make() therefore holds up only callers wanting
 * the same product of the same profile.
 */
#include "imaging/colour/profile_cache.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <list>
#include <mutex>
#include <string_view>

namespace vantrel::imaging {
namespace {

// Held by shared_ptr, so a slot can be filled after its entry was evicted.
struct Slot {
  std::once_flag once;
  ProfileMade value;
};

struct Entry {
  std::size_t hash = 0;
  Bytes icc;
  std::array<std::shared_ptr<Slot>, static_cast<std::size_t>(ProfileProduct::Count)> slots;
};

std::size_t hashOf(ByteView icc) {
  return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(icc.data()), icc.size()));
}

class Cache {
 public:
  std::shared_ptr<Slot> slotFor(ByteView icc, ProfileProduct product) {
    const std::size_t hash = hashOf(icc);
    const std::lock_guard lock(mutex_);
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
      // The hash only rules entries out quickly; equal bytes decide.
      return e.hash == hash && std::equal(e.icc.begin(), e.icc.end(), icc.begin(), icc.end());
    });
    if (found == entries_.end()) {
      entries_.push_front(Entry{hash, Bytes(icc.begin(), icc.end()), {}});
      bytes_ += icc.size();
      // The new entry at the front survives, because MadeFromProfile lets no profile above the
      // byte limit in. With 7 MiB kept, adding 3 MiB evicts the older one.
      while (entries_.size() > kMaxCachedProfiles || bytes_ > kMaxCachedProfileBytes) {
        bytes_ -= entries_.back().icc.size();
        entries_.pop_back();  // slots still held by a caller live on with it
      }
    } else {
      entries_.splice(entries_.begin(), entries_, found);
    }
    auto& slot = entries_.front().slots[static_cast<std::size_t>(product)];
    if (!slot) slot = std::make_shared<Slot>();
    return slot;
  }

  ProfileCacheUse use() {
    const std::lock_guard lock(mutex_);
    return {entries_.size(), bytes_, made_.load()};
  }

  void countMade() { ++made_; }

 private:
  std::mutex mutex_;
  std::list<Entry> entries_;  // most recently used first
  std::size_t bytes_ = 0;
  std::atomic<std::uint64_t> made_{0};
};

Cache& cache() {
  static Cache kept;
  return kept;
}

}  // namespace

ProfileMade MadeFromProfile(ByteView icc, ProfileProduct product, const std::function<ProfileMade()>& make) {
  const auto counted = [&] {
    cache().countMade();
    return make();
  };
  if (icc.empty() || icc.size() > kMaxCachedProfileBytes) return counted();
  const std::shared_ptr<Slot> slot = cache().slotFor(icc, product);
  // If make() throws, the flag stays unset and the next caller tries again. make() must not ask
  // for this same product, or it would wait for itself.
  std::call_once(slot->once, [&] { slot->value = counted(); });
  return slot->value;
}

ProfileCacheUse ProfileCacheInUse() { return cache().use(); }

}  // namespace vantrel::imaging
