#include "cli/watermark_source.h"

#include "imaging/formats/codec.h"
#include "platform/files/whole_file.h"
#include "translation/catalogue.h"

#include "platform/modules/module_loader.h"
#include "text/text_module.h"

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
  auto drawing = modules::LoadModuleTable<text::TextTable>("text", {.translate = Tr, .shouldAbandon = nullptr});
  if (!drawing) return Result<Bytes>::failure(drawing.error());
  return drawing.value()->render(watermark, withAlpha);
#else
  (void)watermark;
  (void)withAlpha;
  return Result<Bytes>::failure(Tr("此版本不含文字绘制, 请用 --image FILE"));
#endif
}

}  // namespace vantrel::cli
