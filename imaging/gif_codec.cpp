#include "imaging/format_codecs.h"

// Placeholder until the Gif codec lands: refuses every picture.
namespace vantrel::imaging {

Result<Bitmap> DecodeGif(ByteView) { return Result<Bitmap>::failure("Gif 解码尚未实现"); }
Result<PictureSize> ProbeGif(ByteView) { return Result<PictureSize>::failure("Gif 解码尚未实现"); }
Result<Bytes> EncodeGif(const Bitmap&) { return Result<Bytes>::failure("Gif 编码尚未实现"); }

}  // namespace vantrel::imaging
