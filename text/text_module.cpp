/*
 * Draws a watermark's text for a caller outside the module and hands back the picture's bytes or a
 * reason for the failure. The table at the end exposes one function, a noexcept wrapper that runs
 * the real work and turns each exception into a failure result. The work starts the Qt application
 * first, then checks the font name, then draws.
 */
#include "text/text_module.h"

#include <exception>
#include <new>

#include "platform/modules/module_entry.h"
#include "text/font_names.h"
#include "text/gui_application.h"
#include "translation/catalogue.h"

namespace vantrel::text {
namespace {

using translation::Tr;

Result<Bytes> render(const WatermarkText& watermark, bool withAlpha) {
  if (!EnsureGuiApplication()) return Result<Bytes>::failure(Tr("无法启动文字绘制"));
  if (!IsUsableFontName(watermark.fontName)) {
    std::string nearest;
    for (const std::string& family : NearestFontFamilies(watermark.fontName, 3))
      nearest += (nearest.empty() ? "" : ", ") + family;
    return Result<Bytes>::failure(Tr("--font 找不到字体 \"") + watermark.fontName + "\"" +
                                  (nearest.empty() ? std::string() : Tr("; 最接近的已安装字体: ") + nearest));
  }
  // Empty bytes are how both drawing functions report failure; with alpha, a text of spaces alone
  // also ends here, since it covers no pixel.
  Bytes image = withAlpha ? RenderWatermarkWithAlpha(watermark) : RenderWatermarkImage(watermark);
  if (image.empty()) return Result<Bytes>::failure(Tr("无法绘制水印文字"));
  return image;
}

// No exception leaves the module.
Result<Bytes> guardedRender(const WatermarkText& watermark, bool withAlpha) noexcept {
  try {
    return render(watermark, withAlpha);
  } catch (const std::bad_alloc&) {
    return Result<Bytes>::failure(Tr("内存不足"));
  } catch (const std::exception& e) {
    return Result<Bytes>::failure(e.what());
  } catch (...) {
    return Result<Bytes>::failure(Tr("未知错误"));
  }
}

constexpr TextTable kText{guardedRender};

void start(const modules::ModuleHost& host) { modules::StartModuleTexts(host); }

}  // namespace
}  // namespace vantrel::text

VANTREL_MODULE(vantrel::text::kText, vantrel::text::start)
