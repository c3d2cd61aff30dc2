#include "imaging/format_codecs.h"

// Placeholder until the Bmp codec lands: refuses every picture.
namespace vantrel::imaging {

Result<Bitmap> DecodeBmp(ByteView) { return Result<Bitmap>::failure("Bmp 解码尚未实现"); }
Result<PictureSize> ProbeBmp(ByteView) { return Result<PictureSize>::failure("Bmp 解码尚未实现"); }
Result<Bytes> EncodeBmp(const Bitmap&) { return Result<Bytes>::failure("Bmp 编码尚未实现"); }

}  // namespace vantrel::imaging
