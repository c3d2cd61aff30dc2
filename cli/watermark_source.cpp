#include "cli/watermark_source.h"

#include "imaging/formats/codec.h"
#include "platform/files/whole_file.h"
#include "translation/catalogue.h"

#ifdef VANTREL_HAS_TEXT
#include "text/font_names.h"
#include "text/gui_application.h"
#endif

namespace vantrel::cli {

using translation::Tr;

Result<Bytes> LoadWatermarkPicture(const std::string& path) {
  auto bytes = files::ReadWholeFile(path);
  if (!bytes) return Result<Bytes>::failure(path + ": " + bytes.error());
  auto picture = imaging::DecodePicture(bytes.value());
  if (!picture) return Result<Bytes>::failure(path + ": " + picture.error());
  // A picture with alpha is laid on by its alpha (32 bits); one without keeps
  // the colour key, white being see-through (24 bits).
  return std::move(picture).value().releaseFile();
}

Result<Bytes> RenderTextWatermark(const text::WatermarkText& watermark, bool withAlpha) {
#ifdef VANTREL_HAS_TEXT
  if (!text::EnsureGuiApplication()) return Result<Bytes>::failure(Tr("无法启动文字绘制"));
  if (!text::IsUsableFontName(watermark.fontName)) {
    std::string nearest;
    for (const std::string& family : text::NearestFontFamilies(watermark.fontName, 3))
      nearest += (nearest.empty() ? "" : ", ") + family;
    return Result<Bytes>::failure(Tr("--font 找不到字体 \"") + watermark.fontName + "\"" +
                                  (nearest.empty() ? std::string() : Tr("; 最接近的已安装字体: ") + nearest));
  }
  Bytes image = withAlpha ? text::RenderWatermarkWithAlpha(watermark) : text::RenderWatermarkImage(watermark);
  if (image.empty()) return Result<Bytes>::failure(Tr("无法绘制水印文字"));
  return image;
#else
  (void)watermark;
  (void)withAlpha;
  return Result<Bytes>::failure(Tr("此版本不含文字绘制, 请用 --image FILE"));
#endif
}

}  // namespace vantrel::cli
