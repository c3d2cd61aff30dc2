/*
 * Shows a watermark in a modal dialog and passes the label's image to a callback as the dialog
 * finishes.
 */
#include "pickers/watermark_text_renderer.h"

#include "pickers/picker_window.h"
#include "pickers/watermark_label.h"

namespace vantrel::pickers {

WatermarkTextRenderer::WatermarkTextRenderer(const text::WatermarkText& watermark,
                                             std::function<void(Bytes)> keepImage, QWidget* parent)
    : QDialog(parent), c_(BuildWatermarkTextRenderer(*this)), keepImage_(std::move(keepImage)) {
  SetUpPickerWindow(this);
  c_.watermark->setWatermark(watermark);
}

WatermarkTextRenderer::~WatermarkTextRenderer() = default;

// In Qt, accepting, rejecting and closing a visible dialog all come through done(). kept_ is set
// before the callback runs, so a second call, even one made from inside keepImage_, does not
// deliver the image again.
void WatermarkTextRenderer::done(int result) {
  if (!kept_) {
    kept_ = true;
    if (keepImage_) keepImage_(c_.watermark->watermarkImage());
  }
  QDialog::done(result);
}

void OpenWatermarkTextRenderer(QWidget* parent, const text::WatermarkText& watermark,
                               std::function<void(Bytes)> keepImage) {
  WatermarkTextRenderer renderer(watermark, std::move(keepImage), parent);
  renderer.exec();
}

}  // namespace vantrel::pickers
