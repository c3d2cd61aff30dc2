#include "pickers/watermark_text_renderer.h"

#include "pickers/picker_window.h"
#include "ui_watermark_text_renderer.h"

namespace vantrel::pickers {

WatermarkTextRenderer::WatermarkTextRenderer(const text::WatermarkText& watermark,
                                             std::function<void(Bytes)> keepImage, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::WatermarkTextRenderer>()), keepImage_(std::move(keepImage)) {
  ui_->setupUi(this);
  SetUpPickerWindow(this);
  ui_->透明标签1->setWatermark(watermark);
}

WatermarkTextRenderer::~WatermarkTextRenderer() = default;

void WatermarkTextRenderer::done(int result) {
  if (!kept_) {
    kept_ = true;
    if (keepImage_) keepImage_(ui_->透明标签1->watermarkImage());
  }
  QDialog::done(result);
}

void OpenWatermarkTextRenderer(QWidget* parent, const text::WatermarkText& watermark,
                               std::function<void(Bytes)> keepImage) {
  WatermarkTextRenderer renderer(watermark, std::move(keepImage), parent);
  renderer.exec();
}

}  // namespace vantrel::pickers
