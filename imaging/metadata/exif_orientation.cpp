/*
 * One search finds and checks the orientation entry in an EXIF block's first directory; reading
 * and in-place rewriting both work from the position and byte order it returns.
 */
#include "imaging/metadata/exif_orientation.h"

#include <optional>

namespace vantrel::imaging {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;

bool inside(ByteView exif, std::uint64_t offset, std::uint64_t length) {
  // Subtracting only after the first test keeps the unsigned arithmetic from wrapping, which
  // offset + length could do.
  return offset <= exif.size() && length <= exif.size() - offset;
}

// Does no bounds check; callers test the range first. Bytes 01 12 read as big-endian give 0x0112,
// and 12 01 as little-endian the same.
std::uint32_t get(ByteView exif, bool little, std::uint64_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    const std::uint32_t byte = exif[at + (little ? i : bytes - 1 - i)];
    value |= byte << (8 * i);
  }
  return value;
}

// Where the value of IFD0's orientation entry lies, when it is one SHORT.
std::optional<std::size_t> orientationValueAt(ByteView exif, bool& little) {
  if (exif.size() < 8) return std::nullopt;
  little = exif[0] == 'I' && exif[1] == 'I';
  const bool big = exif[0] == 'M' && exif[1] == 'M';
  if ((!little && !big) || get(exif, little, 2, 2) != 42) return std::nullopt;
  const std::uint64_t directory = get(exif, little, 4, 4);
  if (!inside(exif, directory, 2)) return std::nullopt;
  const std::uint64_t count = get(exif, little, directory, 2);
  // Covers the whole table at once, so no entry needs a check of its own.
  if (!inside(exif, directory + 2, count * 12)) return std::nullopt;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t entry = directory + 2 + i * 12;
    if (get(exif, little, entry, 2) != kOrientationTag) continue;
    if (get(exif, little, entry + 2, 2) != kShortType || get(exif, little, entry + 4, 4) != 1) return std::nullopt;
    // A single SHORT fits in the entry's four-byte value field and sits in its first two bytes in
    // either byte order.
    return static_cast<std::size_t>(entry + 8);
  }
  return std::nullopt;
}

}  // namespace

int ExifOrientation(ByteView exif) {
  bool little = true;
  const auto at = orientationValueAt(exif, little);
  if (!at) return 1;
  const std::uint32_t value = get(exif, little, *at, 2);
  return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
}

void SetExifOrientationUpright(Bytes& exif) {
  bool little = true;
  const auto at = orientationValueAt(exif, little);
  if (!at) return;
  exif[*at] = little ? 1 : 0;
  exif[*at + 1] = little ? 0 : 1;
}

}  // namespace vantrel::imaging
