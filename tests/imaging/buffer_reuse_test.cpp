#include <gtest/gtest.h>

#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/buffer_reuse.h"

namespace vantrel::imaging {
namespace {

TEST(BufferReuse, AThreadInAScopeGetsItsBuffersBackBestFitting) {
  const BufferReuse reuse;
  const std::uint8_t* smallData = nullptr;
  const std::uint8_t* largeData = nullptr;
  {
    const KeptBuffer small(TakeBuffer(1 << 20));
    const KeptBuffer large(TakeBuffer(4 << 20));
    smallData = small.bytes().data();
    largeData = large.bytes().data();
  }  // both go back here

  const Bytes forTwo = TakeBuffer(2 << 20);  // only the large one has room
  EXPECT_EQ(forTwo.data(), largeData);
  EXPECT_EQ(forTwo.size(), std::size_t{2} << 20);
  const Bytes room = TakeRoom(600 << 10);  // the small one is enough
  EXPECT_EQ(room.data(), smallData);
  EXPECT_TRUE(room.empty());
  EXPECT_GE(room.capacity(), std::size_t{600} << 10);
}

// A source file a little larger than the last one, read before the picture
// is decoded, must not take the buffer the decoded picture will need.
TEST(BufferReuse, ASmallNeedLeavesAKeptBufferOfMoreThanTwiceItsSize) {
  const BufferReuse reuse;
  const std::uint8_t* pictureData = nullptr;
  {
    const KeptBuffer source(TakeBuffer(1 << 20));
    const KeptBuffer picture(TakeBuffer(12 << 20));
    pictureData = picture.bytes().data();
  }
  const KeptBuffer largerSource(TakeBuffer((1 << 20) + (300 << 10)));
  EXPECT_NE(largerSource.bytes().data(), pictureData);
  const KeptBuffer picture(TakeBuffer(12 << 20));
  EXPECT_EQ(picture.bytes().data(), pictureData);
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

TEST(BufferReuse, AKeptBufferGoesBackOnceFromWhereverItWasMovedTo) {
  const BufferReuse reuse;
  const std::uint8_t* data = nullptr;
  KeptBuffer holder;
  {
    KeptBuffer first(TakeBuffer(1 << 20));
    data = first.bytes().data();
    KeptBuffer second = std::move(first);
    EXPECT_TRUE(first.bytes().empty());
    holder = std::move(second);
  }  // nothing of it went back: the holder has it
  const Bytes meanwhile = TakeBuffer(1 << 20);
  EXPECT_NE(meanwhile.data(), data);
  holder = KeptBuffer(TakeBuffer(300 << 10));  // the bytes held until now go back
  EXPECT_EQ(TakeBuffer(1 << 20).data(), data);
  // Handed on, the bytes are no longer the pool's.
  Bytes handed = std::move(holder).release();
  EXPECT_EQ(handed.size(), std::size_t{300} << 10);
  EXPECT_TRUE(holder.bytes().empty());
}

TEST(BufferReuse, ACopiedPictureIsWholeAndItsOwn) {
  Bitmap original = Bitmap::create(5, 3, 4).value();
  original.row(1)[2] = 77;
  original.metadata().icc = {1, 2, 3};
  original.metadata().notes = {"note"};
  Bitmap copy = original;
  Bitmap assigned;
  assigned = original;
  for (const Bitmap* made : {&copy, &assigned}) {
    EXPECT_EQ(made->width(), 5);
    EXPECT_EQ(made->height(), 3);
    EXPECT_EQ(made->channels(), 4);
    EXPECT_EQ(made->stride(), original.stride());
    EXPECT_EQ(made->file(), original.file());
    EXPECT_NE(made->pixels(), original.pixels());
    EXPECT_EQ(made->metadata().icc, original.metadata().icc);
    EXPECT_EQ(made->metadata().notes, original.metadata().notes);
  }
  copy.row(1)[2] = 5;
  EXPECT_EQ(original.row(1)[2], 77);
}

}  // namespace
}  // namespace vantrel::imaging
