#pragma once
#include <cstdint>
#include <string>

#include "common/bytes.h"

namespace vantrel::text {

inline constexpr int kWatermarkWidth = 688;
inline constexpr int kWatermarkHeight = 264;

struct WatermarkText {
  std::string text;                 // UTF-8
  std::string fontName = "宋体";
  int pointSize = 12;
  std::uint32_t colour = 0x000000FF;  // Windows layout 0x00BBGGRR (this is red)
};

// Gives the Windows names of the Chinese faces (such as "宋体" and "黑体"),
// which no font configuration knows, the installed Noto CJK faces. Call once a
// QGuiApplication exists; calling again does nothing.
void MapChineseFaceNames();

// Whether the text drawing maps a font name (a Windows name of a Chinese face,
// such as "宋体" or "黑体") to an installed face.
bool IsMappedFontName(const std::string& name);

// Draws the text, anchored at the top-left corner, on pure white into the
// 688 x 264 watermark image and returns it as a 24-bit bottom-up BMP file.
// Needs a QGuiApplication (the offscreen platform is fine).
Bytes RenderWatermarkImage(const WatermarkText& watermark);

// The same text anti-aliased on transparency, cut to the pixels it covers,
// as a 32-bit picture in Bitmap's layout with straight alpha, for blending.
// Empty when there is nothing to draw.
Bytes RenderWatermarkWithAlpha(const WatermarkText& watermark);

}  // namespace vantrel::text
