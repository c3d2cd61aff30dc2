#include "imaging/format_codecs.h"

// Placeholder until the Png codec lands: refuses every picture.
namespace vantrel::imaging {

Result<Bitmap> DecodePng(ByteView) { return Result<Bitmap>::failure("Png 解码尚未实现"); }
Result<PictureSize> ProbePng(ByteView) { return Result<PictureSize>::failure("Png 解码尚未实现"); }
Result<Bytes> EncodePng(const Bitmap&) { return Result<Bytes>::failure("Png 编码尚未实现"); }

}  // namespace vantrel::imaging
