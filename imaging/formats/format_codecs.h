#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/formats/codec_types.h"

// One decoder and one encoder per format; codec.cpp picks by content.
namespace vantrel::imaging {

Result<Bitmap> DecodeBmp(ByteView bytes);
Result<Bitmap> DecodeJpeg(ByteView bytes);
Result<Bitmap> DecodePng(ByteView bytes);
Result<Bitmap> DecodeTiff(ByteView bytes);
Result<Bitmap> DecodeGif(ByteView bytes);

Result<PictureSize> ProbeBmp(ByteView bytes);
Result<PictureSize> ProbeJpeg(ByteView bytes);
Result<PictureSize> ProbePng(ByteView bytes);
Result<PictureSize> ProbeTiff(ByteView bytes);
Result<PictureSize> ProbeGif(ByteView bytes);

// BMP output is always 24 bits per pixel; alpha is flattened onto white.
Result<Bytes> EncodeBmp(const Bitmap& bitmap);
Result<Bytes> EncodeJpeg(const Bitmap& bitmap, const EncodeOptions& options);
Result<Bytes> EncodePng(const Bitmap& bitmap);
Result<Bytes> EncodeTiff(const Bitmap& bitmap);
Result<Bytes> EncodeGif(const Bitmap& bitmap);

}  // namespace vantrel::imaging
