// Inside a codec module every entry point turns what its codec throws into
// the failure the run frame would have made of it: nothing is thrown out.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "imaging/formats/codec_module_guard.h"

namespace vantrel::imaging {
namespace {

Result<Bitmap> outOfMemory(ByteView) { throw std::bad_alloc(); }
Result<Bitmap> broken(ByteView) { throw std::runtime_error("the library gave up"); }
Result<Bitmap> odd(ByteView) { throw 42; }
PictureMetadata brokenMetadata(ByteView) { throw std::runtime_error("no"); }
void brokenAdd(Bytes&, const PictureMetadata&, MetadataNotes*) { throw std::runtime_error("no"); }
Result<PictureSize> sound(ByteView bytes) { return PictureSize{static_cast<std::int32_t>(bytes.size()), 1}; }

TEST(CodecModuleGuard, WhatACodecThrowsBecomesItsFailureAndNothingLeaves) {
  const Bytes bytes{1, 2, 3};
  const struct {
    Result<Bitmap> (*call)(ByteView);
    const char* reason;
  } cases[] = {{Guarded<&outOfMemory>::call, "内存不足"},
               {Guarded<&broken>::call, "the library gave up"},
               {Guarded<&odd>::call, "未知错误"}};
  for (const auto& c : cases) {
    auto result = c.call(bytes);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.reason);
  }
  EXPECT_TRUE(Guarded<&brokenMetadata>::call(bytes).empty());
  Bytes encoded;
  EXPECT_NO_THROW(Guarded<&brokenAdd>::call(encoded, PictureMetadata{}, nullptr));
  auto size = Guarded<&sound>::call(bytes);
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size->width, 3);
}

}  // namespace
}  // namespace vantrel::imaging
