// Turning pictures upright and the EXIF orientation tag that says how.
#include <gtest/gtest.h>

#include "codec_test_pictures.h"
#include "imaging/metadata/exif_orientation.h"
#include "imaging/pixels/turn_picture.h"

namespace vantrel::imaging {
namespace {

using testing::PixelAt;

// Where the stored pixel (x, y) of a w x h picture is shown, for each orientation.
std::pair<int, int> ShownAt(int orientation, int x, int y, int w, int h) {
  // Orientations 5 to 8 swap the axes: the shown column comes from y and the shown row from x, so
  // the result is h wide and w tall. For a 7 x 5 picture under orientation 6, stored (0, 0) lands
  // at (4, 0), the top right corner.
  switch (orientation) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {h - 1 - y, x};
    case 7: return {h - 1 - y, w - 1 - x};
    case 8: return {y, w - 1 - x};
    default: return {x, y};
  }
}

// The sides differ, so a turn that forgets to swap width and height cannot pass. The loop walks
// the stored pixels, but ShownAt is one to one and the sizes are checked first, so every shown
// pixel is compared too.
TEST(TurnPicture, EveryOrientationMovesEachPixelWhereAViewerShowsIt) {
  for (int channels : {3, 4}) {
    const Bitmap source = testing::FewColourPicture(7, 5, channels, 35);
    for (int orientation = 1; orientation <= 8; ++orientation) {
      auto turned = TurnPicture(source, orientation);
      ASSERT_TRUE(turned) << turned.error();
      const bool swapped = orientation >= 5;
      ASSERT_EQ(turned->width(), swapped ? 5 : 7);
      ASSERT_EQ(turned->height(), swapped ? 7 : 5);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
          const auto [sx, sy] = ShownAt(orientation, x, y, 7, 5);
          ASSERT_EQ(PixelAt(turned.value(), sx, sy), PixelAt(source, x, y))
              << "orientation " << orientation << " pixel " << x << "," << y;
        }
    }
  }
}

TEST(TurnPicture, RotationAndMirrorBoxesGiveTheirExifOrientation) {
  // Quarter turns anticlockwise, then no mirror, top-bottom or left-right.
  const int expected[4][3] = {{1, 4, 2}, {8, 5, 7}, {3, 2, 4}, {6, 7, 5}};
  // Twelve pairs share eight orientations, so results repeat: a half turn with a top-bottom mirror
  // equals a left-right mirror alone, 2 in both places.
  for (int turns = 0; turns < 4; ++turns)
    for (int mirror = 0; mirror < 3; ++mirror) EXPECT_EQ(OrientationOfTransform(turns, mirror), expected[turns][mirror]);
}

// IFD0 with the orientation entry between two others, in both byte orders.
Bytes ExifWithOrientation(bool little, int orientation, int type = 3) {
  auto put16 = [&](Bytes& b, int v) {
    if (little) b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    else b.insert(b.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
  };
  auto put32 = [&](Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (little ? 8 * i : 24 - 8 * i)));
  };
  Bytes b = little ? Bytes{'I', 'I'} : Bytes{'M', 'M'};
  put16(b, 42);
  // The directory follows the 8-byte header. Its count takes 2 bytes and each entry 12, so the
  // orientation entry begins at offset 22 and its value at offset 30.
  put32(b, 8);
  put16(b, 3);
  put16(b, 0x010F), put16(b, 2), put32(b, 4), put32(b, 0x00414243);  // Make, "ABC" in place
  put16(b, 0x0112), put16(b, type), put32(b, 1);
  // A SHORT fills the first two bytes of the four-byte value field in either byte order, hence the
  // zero after it; a LONG takes all four.
  if (type == 3) put16(b, orientation), put16(b, 0);
  else put32(b, static_cast<std::uint32_t>(orientation));
  put16(b, 0x011A), put16(b, 5), put32(b, 1), put32(b, 0);
  put32(b, 0);
  return b;
}

TEST(ExifOrientation, ReadAndSetUprightInBothByteOrders) {
  for (bool little : {true, false})
    for (int orientation = 1; orientation <= 8; ++orientation) {
      Bytes exif = ExifWithOrientation(little, orientation);
      EXPECT_EQ(ExifOrientation(exif), orientation);
      const Bytes before = exif;
      SetExifOrientationUpright(exif);
      EXPECT_EQ(ExifOrientation(exif), 1);
      EXPECT_EQ(exif, ExifWithOrientation(little, 1)) << "only the value changes";
      EXPECT_EQ(exif.size(), before.size());
    }
}

TEST(ExifOrientation, MalformedBlocksReadAsUprightAndAreLeftAlone) {
  const Bytes good = ExifWithOrientation(true, 6);
  // The cut at 30 bytes falls just before the orientation value, while the directory still
  // announces three entries.
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"header only", testing::Prefix(good, 8)},
      {"directory cut short", testing::Prefix(good, 30)},
      {"value out of range", ExifWithOrientation(true, 9)},
      {"orientation as a LONG", ExifWithOrientation(true, 6, 4)},
      {"not a TIFF structure", Bytes(40, 'x')},
  };
  for (const auto& [name, exif] : cases) {
    EXPECT_EQ(ExifOrientation(exif), 1) << name;
    Bytes copy = exif;
    SetExifOrientationUpright(copy);
    // For the out-of-range value only the reading as 1 is pinned down, not what the setter does to
    // its bytes.
    if (std::string(name) != "value out of range") EXPECT_EQ(copy, exif) << name;
  }
}

}  // namespace
}  // namespace vantrel::imaging
