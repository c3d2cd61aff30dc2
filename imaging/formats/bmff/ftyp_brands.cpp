/*
 * Searches the leading file type box of an ISO base media file for given four-letter brands, and
 * builds the AVIF and HEIF recognisers on that one search.
 */
#include "imaging/formats/bmff/ftyp_brands.h"

#include <algorithm>
#include <cstring>

namespace vantrel::imaging {

bool HasFileTypeBrand(ByteView bytes, std::initializer_list<std::string_view> brands) {
  if (bytes.size() < 16 || std::memcmp(bytes.data() + 4, "ftyp", 4) != 0) return false;
  const std::size_t boxSize = std::size_t{bytes[0]} << 24 | std::size_t{bytes[1]} << 16 | std::size_t{bytes[2]} << 8 | bytes[3];
  // The box's own length bounds the search, cut to the bytes at hand: a length of 24 gives
  // compatible brands at 16 and 20.
  const std::size_t end = std::min(boxSize, bytes.size());
  const auto named = [&](std::size_t at) {
    const std::string_view brand(reinterpret_cast<const char*>(bytes.data() + at), 4);
    return std::find(brands.begin(), brands.end(), brand) != brands.end();
  };
  // Major brand at 8, minor version at 12, compatible brands from 16 on.
  if (named(8)) return true;
  for (std::size_t at = 16; at + 4 <= end; at += 4)
    if (named(at)) return true;
  return false;
}

bool IsAvifFile(ByteView bytes) { return HasFileTypeBrand(bytes, {"avif", "avis"}); }

bool IsHeifFile(ByteView bytes) {
  // AVIF files commonly list mif1 too, so the second search keeps them out.
  return HasFileTypeBrand(bytes, {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"}) &&
         !HasFileTypeBrand(bytes, {"avif", "avis"});
}

}  // namespace vantrel::imaging
