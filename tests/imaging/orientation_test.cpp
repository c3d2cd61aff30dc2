/*
 * Checks that AutoOrient turns a stored picture upright by its EXIF orientation. The expected
 * pixels come from helpers independent of it: moved copies pixel by pixel, the elementary moves
 * give it their coordinate rules, and storedAs combines them to undo each orientation. One test
 * tags such a stored picture and expects the original pixels back; the other gives missing or
 * unusable tags and expects no change.
 */
#include "imaging/operations/orientation.h"

#include <gtest/gtest.h>

#include <functional>

#include "codec_test_pictures.h"
#include "imaging/metadata/exif_orientation.h"
#include "support/orientation_exif.h"

namespace vantrel::imaging {
namespace {

using testing::OrientationExif;
using testing::PixelAt;

// A picture whose every pixel is different: red = x, green = y.
Bitmap numbered(int width, int height, int channels = 3) {
  Bitmap b = Bitmap::create(width, height, channels).value();
  // The colours stay distinct while the products fit in a byte; the 4 x 7 pictures below reach 30
  // and 60.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) testing::SetPixel(b, x, y, {x * 10, y * 10, 7, 200});
  return b;
}

// The elementary moves, each written on its own.
Bitmap moved(const Bitmap& from, bool swap, const std::function<std::pair<int, int>(int, int, int, int)>& source) {
  Bitmap to =
      Bitmap::create(swap ? from.height() : from.width(), swap ? from.width() : from.height(), from.channels()).value();
  for (int y = 0; y < to.height(); ++y)
    for (int x = 0; x < to.width(); ++x) {
      // source maps a target position back to the one it is read from, given the size of from, so
      // each target pixel is written once and no gaps remain.
      const auto [sx, sy] = source(x, y, from.width(), from.height());
      testing::SetPixel(to, x, y, PixelAt(from, sx, sy));
    }
  return to;
}
Bitmap mirrored(const Bitmap& b) {
  return moved(b, false, [](int x, int y, int w, int) { return std::pair{w - 1 - x, y}; });
}
Bitmap flipped(const Bitmap& b) {
  return moved(b, false, [](int x, int y, int, int h) { return std::pair{x, h - 1 - y}; });
}
Bitmap transposed(const Bitmap& b) {
  return moved(b, true, [](int x, int y, int, int) { return std::pair{y, x}; });
}
// For a 4 x 7 picture, the result at (0, 0) reads (6, 0) of the transposed one, which is (0, 6) of
// b: the bottom left corner moves to the top left.
Bitmap quarterClockwise(const Bitmap& b) { return mirrored(transposed(b)); }

// How a camera stores a picture it shows as `shown` under each orientation:
// the inverse of what the tag asks a viewer to do.
Bitmap storedAs(const Bitmap& shown, int orientation) {
  switch (orientation) {
    case 2:
      return mirrored(shown);
    case 3:
      return mirrored(flipped(shown));
    case 4:
      return flipped(shown);
    case 5:
      return transposed(shown);
    case 6:
      return quarterClockwise(quarterClockwise(quarterClockwise(shown)));  // a quarter anticlockwise
    case 7:
      return quarterClockwise(quarterClockwise(transposed(shown)));
    case 8:
      return quarterClockwise(shown);
    default:
      return shown;
  }
}

TEST(AutoOrient, TurnsByTheTagAndMarksTheResultUpright) {
  const Bitmap shown = numbered(4, 7);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    Bitmap picture = storedAs(shown, orientation);
    // Set after storedAs, because moved builds a new Bitmap and copies pixels to it, not metadata.
    picture.metadata().exif = OrientationExif(static_cast<std::uint16_t>(orientation));
    const std::string xmp =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description xmlns:tiff='http://ns.adobe.com/tiff/1.0/' tiff:Orientation='" +
        std::to_string(orientation) + "'/></rdf:RDF></x:xmpmeta>";
    picture.metadata().xmp.assign(xmp.begin(), xmp.end());
    EXPECT_EQ(ExifOrientation(picture.metadata().exif), orientation);
    ASSERT_TRUE(AutoOrient(picture));
    EXPECT_TRUE(testing::SamePixels(picture, shown));
    EXPECT_EQ(ExifOrientation(picture.metadata().exif), 1);
    // The tag has to be rewritten to 1, not removed by emptying the whole EXIF block.
    EXPECT_FALSE(picture.metadata().exif.empty());
    const std::string after(picture.metadata().xmp.begin(), picture.metadata().xmp.end());
    // XMP may hold the same property as an attribute in either kind of quotes or as an element, so
    // any of the three forms passes.
    EXPECT_TRUE(after.find("Orientation=\"1\"") != std::string::npos ||
                after.find("Orientation='1'") != std::string::npos ||
                after.find("<tiff:Orientation>1</tiff:Orientation>") != std::string::npos)
        << after;
  }
}

TEST(AutoOrient, LeavesPicturesWithoutAUsableTagAlone) {
  const Bitmap shown = numbered(4, 7);
  // No EXIF, values just outside 1 to 8, and a little-endian TIFF header whose directory offset,
  // 99, lies beyond its 8 bytes.
  const Bytes cases[] = {{}, OrientationExif(0), OrientationExif(9), Bytes{'I', 'I', 42, 0, 99, 0, 0, 0}};
  for (const Bytes& exif : cases) {
    Bitmap picture = shown;
    picture.metadata().exif = exif;
    ASSERT_TRUE(AutoOrient(picture));
    EXPECT_TRUE(testing::SamePixels(picture, shown));
  }
}

}  // namespace
}  // namespace vantrel::imaging
