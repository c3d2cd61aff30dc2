#pragma once
#include <string>

#include "common/bytes.h"
#include "common/result.h"
#include "text/watermark_text.h"

namespace vantrel::cli {

// The picture to stamp, as 24-bit BMP bytes: any picture we decode, laid over white.
Result<Bytes> LoadWatermarkPicture(const std::string& path);

// The watermark image of a text, drawn offscreen.
Result<Bytes> RenderTextWatermark(const text::WatermarkText& watermark);

}  // namespace vantrel::cli
