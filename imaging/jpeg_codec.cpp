#include "imaging/format_codecs.h"

// Placeholder until the Jpeg codec lands: refuses every picture.
namespace vantrel::imaging {

Result<Bitmap> DecodeJpeg(ByteView) { return Result<Bitmap>::failure("Jpeg 解码尚未实现"); }
Result<PictureSize> ProbeJpeg(ByteView) { return Result<PictureSize>::failure("Jpeg 解码尚未实现"); }
Result<Bytes> EncodeJpeg(const Bitmap&, const EncodeOptions&) { return Result<Bytes>::failure("Jpeg 编码尚未实现"); }

}  // namespace vantrel::imaging
