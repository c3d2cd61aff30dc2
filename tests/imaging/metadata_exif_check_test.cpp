/*
 * Breaks a good EXIF block in one place at a time and checks that both the structure check and the
 * JPEG decoder reject it. Byte helpers walk the fixture's directories to find the field to
 * overwrite. Damages that look up a tag need intact directories, so each damage gets a fresh copy
 * of the block. One test calls the check directly; another sends the broken block through a JPEG
 * and expects the other metadata back.
 */
#include <gtest/gtest.h>

#include <functional>

#include "imaging/formats/codec.h"
#include "imaging/metadata/metadata_exif_check.h"
#include "metadata_test_support.h"

namespace vantrel::imaging {
namespace {

using testing::MetadataFixture;

// The fixture's EXIF is little-endian: IFD0 at 8, the EXIF directory and the
// thumbnail directory (IFD1) behind it.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  // The top byte is cast first: as an int, a value of 0x80 or more would be shifted into the sign
  // bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Where the entry of tag starts in the directory at ifd.
std::size_t Entry(const Bytes& b, std::size_t ifd, std::uint16_t tag) {
  // A directory is a two-byte count followed by 12-byte entries. In the directory at 8, the entry
  // with i = 2 starts at 8 + 2 + 24 = 34.
  const std::size_t count = b[ifd] | b[ifd + 1] << 8;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = ifd + 2 + 12 * i;
    if ((b[at] | b[at + 1] << 8) == tag) return at;
  }
  ADD_FAILURE() << "no tag " << tag;
  return 0;
}
// The next directory's offset stands behind the last entry: with 10 entries at 8 it is read at 8 +
// 2 + 120 = 130.
std::size_t NextIfd(const Bytes& b, std::size_t ifd) { return Get32(b, ifd + 2 + 12 * (b[ifd] | b[ifd + 1] << 8)); }

Bytes CameraExif() { return DecodePicture(MetadataFixture("camera.jpg")).value().metadata().exif; }

struct Damage {
  const char* what;
  std::function<void(Bytes&)> apply;
};

// An entry keeps its value, or the offset of it, 8 bytes in, hence the + 8 after Entry.
const Damage kDamages[] = {
    {"byte order", [](Bytes& b) { b[0] = b[1] = 'X'; }},
    {"TIFF magic", [](Bytes& b) { b[2] = 43; }},
    {"IFD0 past the end", [](Bytes& b) { Put32(b, 4, static_cast<std::uint32_t>(b.size() + 16)); }},
    {"IFD0 entry count past the end", [](Bytes& b) { b[8] = b[9] = 0xFF; }},
    {"value of Make past the end", [](Bytes& b) { Put32(b, Entry(b, 8, 0x010F) + 8, 0xFFFFFF00u); }},
    {"EXIF directory past the end",
     [](Bytes& b) { Put32(b, Entry(b, 8, 0x8769) + 8, static_cast<std::uint32_t>(b.size() - 2)); }},
    {"EXIF directory inside the header", [](Bytes& b) { Put32(b, Entry(b, 8, 0x8769) + 8, 4); }},
    {"GPS directory past the end", [](Bytes& b) { Put32(b, Entry(b, 8, 0x8825) + 8, 0x7FFFFFFFu); }},
    {"thumbnail longer than the block",
     [](Bytes& b) { Put32(b, Entry(b, NextIfd(b, 8), 0x0202) + 8, static_cast<std::uint32_t>(b.size())); }},
    {"block cut short", [](Bytes& b) { b.resize(b.size() / 3); }},
    {"block shorter than a header", [](Bytes& b) { b.resize(6); }},
};

TEST(ExifCheck, CameraBlockIsWellFormed) {
  const Bytes exif = CameraExif();
  ASSERT_FALSE(exif.empty());
  EXPECT_TRUE(IsWellFormedExif(exif));
}

TEST(ExifCheck, EachDamageMakesTheBlockMalformed) {
  for (const Damage& damage : kDamages) {
    Bytes exif = CameraExif();
    damage.apply(exif);
    EXPECT_FALSE(IsWellFormedExif(exif)) << damage.what;
  }
}

TEST(ExifCheck, DecoderDropsAMalformedBlockWithANoteAndKeepsTheRest) {
  const Bitmap camera = DecodePicture(MetadataFixture("camera.jpg")).value();
  for (const Damage& damage : kDamages) {
    Bitmap picture = camera;
    damage.apply(picture.metadata().exif);
    // The encoder has to write the block as it is, or the decoder would have nothing to drop and
    // no note to give.
    auto decoded = DecodePicture(EncodePicture(picture, Format::Jpeg).value());
    ASSERT_TRUE(decoded) << damage.what << ": " << decoded.error();
    EXPECT_TRUE(decoded->metadata().exif.empty()) << damage.what;
    EXPECT_EQ(decoded->metadata().notes, std::vector<std::string>{"EXIF 数据已损坏, 已丢弃"}) << damage.what;
    EXPECT_EQ(decoded->metadata().icc, camera.metadata().icc) << damage.what;
    EXPECT_EQ(decoded->metadata().xmp, camera.metadata().xmp) << damage.what;
  }
}

}  // namespace
}  // namespace vantrel::imaging
