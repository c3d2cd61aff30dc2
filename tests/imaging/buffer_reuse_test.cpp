#include <gtest/gtest.h>

#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/buffer_reuse.h"

namespace vantrel::imaging {
namespace {

TEST(BufferReuse, AThreadInAScopeGetsItsBuffersBackBestFitting) {
  const BufferReuse reuse;
  Bytes small = TakeBuffer(1 << 20);
  Bytes large = TakeBuffer(4 << 20);
  const std::uint8_t* smallData = small.data();
  const std::uint8_t* largeData = large.data();
  GiveBuffer(std::move(small));
  GiveBuffer(std::move(large));

  const Bytes forTwo = TakeBuffer(2 << 20);  // only the large one has room
  EXPECT_EQ(forTwo.data(), largeData);
  EXPECT_EQ(forTwo.size(), std::size_t{2} << 20);
  const Bytes room = TakeRoom(600 << 10);  // the small one is enough
  EXPECT_EQ(room.data(), smallData);
  EXPECT_TRUE(room.empty());
  EXPECT_GE(room.capacity(), std::size_t{600} << 10);
}

void fill(Bitmap& picture, std::uint8_t value) {
  std::fill(picture.pixels(), picture.pixels() + picture.pixelBytes(), value);
}

TEST(BufferReuse, ReusedPicturesCarryNothingOfTheLastOne) {
  const BufferReuse reuse;
  // 1001 pixels of 3 bytes: one byte of padding a row, big enough to be kept.
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "createForOverwrite" : "create");
    const std::uint8_t* oldPixels = nullptr;
    {
      auto old = Bitmap::create(1001, 400, 3);
      ASSERT_TRUE(old.ok());
      fill(old.value(), 0xAB);
      oldPixels = old->pixels();
    }
    auto made = overwrite ? Bitmap::createForOverwrite(1001, 400, 3) : Bitmap::create(1001, 400, 3);
    ASSERT_TRUE(made.ok());
    const Bitmap& picture = made.value();
    EXPECT_EQ(picture.pixels(), oldPixels);
    EXPECT_EQ(picture.file()[0], 'B');
    EXPECT_EQ(picture.file().size(), Bitmap::kHeaderSize + picture.pixelBytes());
    for (std::int32_t i = 0; i < picture.height(); ++i) {
      EXPECT_EQ(picture.storedRow(i)[3003], 0) << "padding of row " << i;
      if (!overwrite) {
        EXPECT_EQ(picture.storedRow(i)[1500], 0) << "pixel of row " << i;
      }
    }
  }
}

}  // namespace
}  // namespace vantrel::imaging
