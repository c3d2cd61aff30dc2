#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/bytes.h"

namespace vantrel::imaging {

// What is made from one ICC profile (its colour space, whether it is sRGB,
// the Little CMS transforms out of it) is kept per profile bytes, so that a
// batch of pictures with the same profile (every photo of one phone) pays for
// it once. Safe to use from any thread; each thing is made once, by the first
// thread that asks, while the others with the same profile wait for it.
enum class ProfileProduct { Space, Srgb, RgbToSrgb, RgbaToSrgb, CmykToSrgb, InvertedCmykToSrgb, Count };

// The bounds: the profiles used least recently go first. A profile larger
// than kMaxCachedProfileBytes, or an empty one, is not kept; its products
// are made each time.
inline constexpr std::size_t kMaxCachedProfiles = 16;
inline constexpr std::size_t kMaxCachedProfileBytes = 8u << 20;

using ProfileMade = std::shared_ptr<const void>;

// The product of icc, made by make() unless it is kept already. The result
// stays valid however long it is held, even once it has left the cache.
ProfileMade MadeFromProfile(ByteView icc, ProfileProduct product, const std::function<ProfileMade()>& make);

struct ProfileCacheUse {
  std::size_t profiles = 0;
  std::size_t bytes = 0;       // of the profiles kept
  std::uint64_t made = 0;      // calls of make() so far
};
ProfileCacheUse ProfileCacheInUse();

}  // namespace vantrel::imaging
