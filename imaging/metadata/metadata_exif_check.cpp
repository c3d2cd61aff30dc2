#include "imaging/metadata/metadata_exif_check.h"

#include <cstdint>

namespace vantrel::imaging {
namespace {

constexpr std::uint16_t kExifIfdTag = 0x8769;
constexpr std::uint16_t kGpsIfdTag = 0x8825;
constexpr std::uint16_t kInteropIfdTag = 0xA005;
constexpr std::uint16_t kThumbnailOffsetTag = 0x0201;
constexpr std::uint16_t kThumbnailLengthTag = 0x0202;
// Deeper than IFD0 -> EXIF -> interoperability is never needed; the bound
// also stops directories that point at each other.
constexpr int kMaxDepth = 2;

// Bytes per value of each TIFF field type; 0 for types this check does not know.
std::uint64_t typeSize(std::uint16_t type) {
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;   // byte, ascii, sbyte, undefined
    case 3: case 8: return 2;                   // short, sshort
    case 4: case 9: case 11: case 13: return 4; // long, slong, float, ifd
    case 5: case 10: case 12: return 8;         // rational, srational, double
    default: return 0;
  }
}

class Checker {
 public:
  explicit Checker(ByteView exif) : data_(exif), little_(exif[0] == 'I') {}

  bool header() const {
    const bool order = (data_[0] == 'I' && data_[1] == 'I') || (data_[0] == 'M' && data_[1] == 'M');
    return order && get16(2) == 42;
  }

  // kind says which pointers the directory may hold: IFD0 points to the EXIF
  // and GPS directories, the EXIF directory to the interoperability one.
  enum class Kind { Ifd0, Exif, Leaf };

  bool directory(std::uint32_t offset, int depth, Kind kind) {
    if (depth > kMaxDepth || offset < 8 || !inside(offset, 2)) return false;
    const std::uint32_t count = get16(offset);
    const std::uint64_t table = offset + 2ull;
    if (!inside(table, count * 12ull + 4)) return false;
    std::uint64_t thumbnailOffset = 0, thumbnailLength = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint64_t entry = table + i * 12ull;
      const std::uint16_t tag = get16(entry);
      const std::uint16_t type = get16(entry + 2);
      const std::uint64_t values = get32(entry + 4);
      const std::uint64_t size = typeSize(type) * values;
      if (size > 4 && !inside(get32(entry + 8), size)) return false;
      const bool pointer = (kind == Kind::Ifd0 && (tag == kExifIfdTag || tag == kGpsIfdTag)) ||
                           (kind == Kind::Exif && tag == kInteropIfdTag);
      const Kind inner = tag == kExifIfdTag ? Kind::Exif : Kind::Leaf;
      if (pointer && values >= 1 && (type == 4 || type == 13) && !directory(get32(entry + 8), depth + 1, inner))
        return false;
      if (tag == kThumbnailOffsetTag) thumbnailOffset = get32(entry + 8);
      if (tag == kThumbnailLengthTag) thumbnailLength = type == 3 ? get16(entry + 8) : get32(entry + 8);
    }
    if (thumbnailLength > 0 && !inside(thumbnailOffset, thumbnailLength)) return false;
    // IFD0's next directory is the thumbnail's; the chain is not followed further.
    const std::uint32_t next = get32(table + count * 12ull);
    return kind != Kind::Ifd0 || next == 0 || directory(next, depth + 1, Kind::Leaf);
  }

  std::uint32_t firstDirectory() const { return get32(4); }

 private:
  bool inside(std::uint64_t offset, std::uint64_t length) const {
    return offset <= data_.size() && length <= data_.size() - offset;
  }
  std::uint16_t get16(std::uint64_t at) const {
    const std::uint8_t* p = data_.data() + at;
    return static_cast<std::uint16_t>(little_ ? p[0] | p[1] << 8 : p[0] << 8 | p[1]);
  }
  std::uint32_t get32(std::uint64_t at) const {
    const std::uint8_t* p = data_.data() + at;
    return little_ ? p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24
                   : static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
  }

  ByteView data_;
  bool little_;
};

}  // namespace

bool IsWellFormedExif(ByteView exif) {
  if (exif.size() < 8) return false;
  Checker checker(exif);
  return checker.header() && checker.directory(checker.firstDirectory(), 0, Checker::Kind::Ifd0);
}

}  // namespace vantrel::imaging
