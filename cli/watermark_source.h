#pragma once
#include <string>

#include "common/bytes.h"
#include "common/result.h"
#include "text/watermark_text.h"

namespace vantrel::cli {

// The picture to stamp, as BMP bytes in Bitmap's layout: 32 bits for a
// picture with alpha, 24 bits for one without.
Result<Bytes> LoadWatermarkPicture(const std::string& path);

// The watermark image of a text, drawn offscreen: the designed 688 x 264 on
// white, or withAlpha the text alone on transparency.
Result<Bytes> RenderTextWatermark(const text::WatermarkText& watermark, bool withAlpha = false);

}  // namespace vantrel::cli
