#include "imaging/format_codecs.h"

// Placeholder until the Tiff codec lands: refuses every picture.
namespace vantrel::imaging {

Result<Bitmap> DecodeTiff(ByteView) { return Result<Bitmap>::failure("Tiff 解码尚未实现"); }
Result<PictureSize> ProbeTiff(ByteView) { return Result<PictureSize>::failure("Tiff 解码尚未实现"); }
Result<Bytes> EncodeTiff(const Bitmap&) { return Result<Bytes>::failure("Tiff 编码尚未实现"); }

}  // namespace vantrel::imaging
