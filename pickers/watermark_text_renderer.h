#pragma once
#include <functional>
#include <memory>

#include <QDialog>

#include "common/bytes.h"
#include "pickers/picker_forms.h"
#include "text/watermark_text.h"

namespace vantrel::pickers {

// The window that shows the watermark text on a white board; closing it
// hands the watermark image, exactly what the label shows, to keepImage.
class WatermarkTextRenderer : public QDialog {
  Q_OBJECT

 public:
  WatermarkTextRenderer(const text::WatermarkText& watermark, std::function<void(Bytes)> keepImage,
                        QWidget* parent = nullptr);
  ~WatermarkTextRenderer() override;

 public slots:
  void done(int result) override;

 private:
  TextRendererControls c_;
  std::function<void(Bytes)> keepImage_;
  bool kept_ = false;
};

// Opens the renderer modally; returns when it has closed.
void OpenWatermarkTextRenderer(QWidget* parent, const text::WatermarkText& watermark,
                               std::function<void(Bytes)> keepImage);

}  // namespace vantrel::pickers
