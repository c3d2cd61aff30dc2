/*
 * Checks the GIF encoder and decoder against each other and against small handmade files. Pictures
 * of few colours must survive a round trip exactly, apart from what GIF does to alpha, while
 * photographs are held to a noise limit. The fixtures cover what the encoder's own output may not
 * show: interlacing, a frame smaller than its screen, several frames and transparency. Some tests
 * patch header bytes at fixed offsets, so they depend on the layout of signature, screen
 * descriptor and first frame.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "codec_test_pictures.h"
#include "gif_test_fixtures.h"
#include "imaging/formats/gif/gif_codec.h"

namespace vantrel::imaging {
namespace {

using testing::GifFixtureNamed;
using testing::PixelAt;
using testing::Prefix;
using testing::Rgba;
using testing::SamePixels;

Bytes EncodeOrFail(const Bitmap& picture) { return testing::ValueOrFail(EncodeGif(picture)); }

Bitmap DecodeOrFail(const Bytes& gif) { return testing::ValueOrFail(DecodeGif(gif)); }

// What a GIF round trip keeps: clear pixels (alpha below 128) become 0,0,0,0,
// the others opaque; without clear pixels no alpha channel is left.
Bitmap AsGifKeepsIt(const Bitmap& source) {
  // The channel count must be known before the bitmap is made, hence a first pass over the pixels
  // just for alpha.
  bool anyClear = false;
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) anyClear |= PixelAt(source, x, y)[3] < 128;
  Bitmap kept = testing::MakeBitmap(source.width(), source.height(), anyClear ? 4 : 3);
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) {
      // Alpha 127 gives 0,0,0,0 and loses its colour; alpha 128 keeps its colour and becomes 255.
      Rgba p = PixelAt(source, x, y);
      testing::SetPixel(kept, x, y, p[3] < 128 ? Rgba{0, 0, 0, 0} : Rgba{p[0], p[1], p[2], 255});
    }
  return kept;
}

TEST(GifCodec, PicturesOfAtMost256ColoursRoundTripExactly) {
  // 37x23 is 851 pixels, room enough for 256 different colours; 1x1 is the smallest picture there
  // is.
  const struct {
    int width, height, channels, colours;
  } cases[] = {
      {1, 1, 3, 1}, {1, 1, 4, 1}, {37, 23, 3, 256}, {37, 23, 4, 200}, {300, 200, 3, 256}, {300, 200, 4, 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.channels) +
                 ", " + std::to_string(c.colours) + " colours");
    const Bitmap source = testing::FewColourPicture(c.width, c.height, c.channels, c.colours);
    const Bytes gif = EncodeOrFail(source);
    // This must stop the test on failure, since the next line reads six bytes.
    ASSERT_GE(gif.size(), 6u);
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
    auto size = ProbeGif(gif);
    ASSERT_TRUE(size.ok()) << size.error();
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
    EXPECT_TRUE(SamePixels(AsGifKeepsIt(source), DecodeOrFail(gif)));
  }
}

TEST(GifCodec, PhotographsAreDitheredTo256ColoursWithOneTransparentIndex) {
  // Alpha falls from 255 on the left to 0 on the right: the left half stays
  // opaque, the right half becomes clear, and nothing in between.
  const Bitmap source = testing::NaturalPicture(320, 240, 4);
  const Bitmap decoded = DecodeOrFail(EncodeOrFail(source));
  ASSERT_EQ(decoded.channels(), 4);
  ASSERT_EQ(decoded.width(), 320);
  ASSERT_EQ(decoded.height(), 240);
  // Mismatches are summed, one for each wrong pixel, so a failure prints a single number instead
  // of up to 76800 messages.
  int wrongAlpha = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) wrongAlpha += PixelAt(decoded, x, y)[3] != (PixelAt(source, x, y)[3] < 128 ? 0 : 255);
  EXPECT_EQ(wrongAlpha, 0);

  const Bitmap opaque = testing::NaturalPicture(320, 240, 3);
  const Bitmap opaqueDecoded = DecodeOrFail(EncodeOrFail(opaque));
  ASSERT_EQ(opaqueDecoded.channels(), 3);
  // Dithering changes single pixels, so the overall noise is measured instead of equality.
  EXPECT_GE(testing::Psnr(opaque, opaqueDecoded), 30.0);
}

TEST(GifCodec, QuantisingStaysOnTheCallingThread) {
  // The OpenMP runtime libimagequant loaded; without one there is nothing to limit.
  void* runtime = dlopen("libgomp.so.1", RTLD_LAZY | RTLD_NOLOAD);
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so null means that
  // OpenMP was not brought in.
  if (!runtime) GTEST_SKIP() << "libimagequant runs without OpenMP here";
  auto maxThreads = reinterpret_cast<int (*)()>(dlsym(runtime, "omp_get_max_threads"));
  ASSERT_NE(maxThreads, nullptr);
  int before = 0, after = 0;
  // OpenMP keeps this limit per thread. A fresh thread has not been touched by encodes in earlier
  // tests, so the value afterwards comes from this one.
  std::thread worker([&] {
    before = maxThreads();
    EncodeOrFail(testing::NaturalPicture(64, 64, 3));  // more than 256 colours: quantised
    after = maxThreads();
  });
  worker.join();
  // On a machine with one core the limit may be 1 beforehand too, so the earlier value is only
  // required to be sensible.
  EXPECT_EQ(after, 1);
  EXPECT_GE(before, 1);
}

TEST(GifCodec, FirstFrameIsCompositedOnTheLogicalScreen) {
  const Bitmap interlaced = DecodeOrFail(GifFixtureNamed("interlaced").bytes);
  EXPECT_TRUE(SamePixels(interlaced, DecodeOrFail(GifFixtureNamed("plain").bytes)));
  // Four rows to a band, so row 5 is bands[1], green. An interlaced GIF of 16 rows stores row 8
  // second; written out in stored order, that blue row would land in the red band.
  const Rgba bands[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  for (int y = 0; y < 16; ++y) EXPECT_EQ(PixelAt(interlaced, 5, y), bands[y / 4]) << "row " << y;

  const Bitmap offset = DecodeOrFail(GifFixtureNamed("offset").bytes);
  ASSERT_EQ(offset.width(), 10);
  ASSERT_EQ(offset.height(), 8);
  ASSERT_EQ(offset.channels(), 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      // The frame is 4x4 at (3, 2): columns 3 to 6 and rows 2 to 5 are red, and the rest of the
      // screen stays clear.
      const bool inFrame = x >= 3 && x < 7 && y >= 2 && y < 6;
      const Rgba expected = inFrame ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 0, 0};
      EXPECT_EQ(PixelAt(offset, x, y), expected) << x << "," << y;
    }
  auto size = ProbeGif(GifFixtureNamed("offset").bytes);
  ASSERT_TRUE(size.ok()) << size.error();
  EXPECT_EQ(size->width, 10);

  const Bitmap animated = DecodeOrFail(GifFixtureNamed("animated").bytes);
  EXPECT_EQ(PixelAt(animated, 2, 2), (Rgba{0, 0, 255, 255}));

  const Bitmap transparent = DecodeOrFail(GifFixtureNamed("transparent").bytes);
  ASSERT_EQ(transparent.channels(), 4);
  EXPECT_EQ(PixelAt(transparent, 1, 3), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(PixelAt(transparent, 4, 3)[3], 0);
}

TEST(GifCodec, DamagedFilesAreRefusedWithAReason) {
  const Bytes good = EncodeOrFail(testing::NaturalPicture(120, 90, 3));
  Bytes garbled = good;
  // Only the stretch from a third to half of the file is overwritten; its start and end stay as
  // encoded.
  for (std::size_t i = good.size() / 3; i < good.size() / 2; ++i) garbled[i] = static_cast<std::uint8_t>(i * 151 + 7);
  // Header, screen and a two-entry palette, then straight to the trailer.
  Bytes noImage = Prefix(good, 13);
  // Byte 10 is the screen descriptor's packed field. The top bit announces the palette and the low
  // three bits, here 0, give its size as 2^(0+1) = 2 entries, so the next six bytes are colours
  // and 0x3B is the trailer.
  noImage[10] = 0x80;  // global palette of 2 entries
  noImage.insert(noImage.end(), {0, 0, 0, 255, 255, 255, 0x3B});
  testing::ExpectRefusedWithReason(DecodeGif, {
      {"signature only", Prefix(good, 6)},
      {"cut in the screen descriptor", Prefix(good, 10)},
      {"cut in the image data", Prefix(good, good.size() / 2)},
      {"garbled image data", garbled},
      {"no image", noImage},
  });
  // Ten bytes already contain width and height, at offsets 6 to 9, yet the descriptor runs to byte
  // 13 and the probe must refuse a partial one.
  EXPECT_FALSE(ProbeGif(Prefix(good, 10)).ok());
}

// Sizes are stored low byte first: 24852 is 0x6114, written as 0x14, 0x61. The gif must hold at
// least ten bytes, as the length is not checked.
Bytes WithScreen(Bytes gif, std::uint16_t width, std::uint16_t height) {
  gif[6] = static_cast<std::uint8_t>(width), gif[7] = static_cast<std::uint8_t>(width >> 8);
  gif[8] = static_cast<std::uint8_t>(height), gif[9] = static_cast<std::uint8_t>(height >> 8);
  return gif;
}

// A logical screen larger than the file's data could ever paint costs no
// canvas of its size: the picture is what the first frame reaches, or the
// frame alone when even that is beyond the data.
TEST(GifCodec, ScreensBeyondWhatTheDataCanPaintShrinkToTheFrame) {
  const Bytes offset = GifFixtureNamed("offset").bytes;  // 4x4 red at (3, 2) on 10x8
  // The comma opens the image descriptor, and the four bytes after it are the frame's left and
  // top. The patch below relies on this place; 30000 is 0x7530, hence 0x30 then 0x75.
  ASSERT_EQ(offset[27], ',');
  Bytes farFrame = WithScreen(offset, 65535, 65535);
  farFrame[28] = farFrame[30] = 0x30, farFrame[29] = farFrame[31] = 0x75;  // at (30000, 30000)
  // The frame ends at 3 + 4 = 7 across and 2 + 4 = 6 down, which gives 7x6. The far frame would
  // need 30004 each way, so it is kept alone and moves to (0, 0).
  const struct {
    const char* name;
    Bytes gif;
    int width, height, frameLeft, frameTop;
  } cases[] = {
      {"screen as written", offset, 10, 8, 3, 2},
      {"screen of 0 x 0", WithScreen(offset, 0, 0), 7, 6, 3, 2},
      {"screen of 65535 x 65535", WithScreen(offset, 65535, 65535), 7, 6, 3, 2},
      {"screen of 7680 x 24852", WithScreen(offset, 7680, 24852), 7, 6, 3, 2},
      {"frame at (30000, 30000) of 65535 x 65535", farFrame, 4, 4, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Probe and decoder must agree on the shrunken size, not on the one in the header.
    auto size = ProbeGif(c.gif);
    ASSERT_TRUE(size.ok()) << size.error();
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
    const Bitmap picture = DecodeOrFail(c.gif);
    ASSERT_EQ(picture.width(), c.width);
    ASSERT_EQ(picture.height(), c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const bool inFrame = x >= c.frameLeft && x < c.frameLeft + 4 && y >= c.frameTop && y < c.frameTop + 4;
        const Rgba expected = inFrame ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 0, 0};
        EXPECT_EQ(PixelAt(picture, x, y), expected) << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace vantrel::imaging
